#!/usr/bin/env bash
# Builds the benchmarks optimised (the build log goes to a file, shown only
# when the build fails) and runs every one, printing its figures. A
# benchmark that fails, or that measured nothing (no benchmark matched its
# filter, or it printed no figure), does not stop the others; the script
# then ends nonzero, naming each. Arguments go to every benchmark.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build/bench}
jobs=${JOBS:-$(nproc)}
log=$(mktemp /tmp/storage_bench_build.XXXXXX.log)

built="The benchmarks' build"
source scripts/quiet-build.sh

started=$SECONDS
echo "Building the benchmarks (build log: $log) ..."
quietly bash scripts/install-deps.sh
quietly cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSTOR_TESTS=OFF -DSTOR_FUZZ=OFF -DSTOR_BENCH=ON
quietly cmake --build "$build" -j "$jobs"
name_build_warnings

# Google Benchmark names how its own library was compiled; the system's
# package says DEBUG, which concerns the harness, not the code measured.
debug_line='Library was built as DEBUG'
echo "Each program's figures follow. The benchmark library's line \"***WARNING*** $debug_line. Timings may be"
echo "affected.\" is left out below: it describes the system's Google Benchmark package (the harness), while the"
echo "code measured is built as Release."
failed=()
found=0
output=$(mktemp /tmp/storage_bench_output.XXXXXX)
trap 'rm -f "$output"' EXIT
# A figure is a line of the benchmark library's table: a name, then a time
# with its unit.
figure_line='^[A-Za-z_][^ ]* +[0-9.]+ (ns|us|ms|s) '
for b in "$build"/bench/bench_*; do
  [ -x "$b" ] || continue
  found=1
  echo
  echo "== $(basename "$b")"
  set +e
  "$b" "$@" 2>&1 | grep -v -F "$debug_line" | tee "$output"
  status=${PIPESTATUS[0]}
  set -e
  if [ "$status" != 0 ]; then
    echo "!! $(basename "$b") failed (exit status $status)"
    failed+=("$(basename "$b")")
  elif grep -q 'Failed to match any benchmarks' "$output" || ! grep -Eq "$figure_line" "$output"; then
    echo "!! $(basename "$b") measured nothing"
    failed+=("$(basename "$b") (nothing measured)")
  fi
done
[ "$found" = 1 ] || echo "no benchmarks yet"
echo
echo "bench: $(((SECONDS - started) / 60)) min $(((SECONDS - started) % 60)) s, build included"
if [ ${#failed[@]} != 0 ]; then
  echo "bench: failed: ${failed[*]}"
  exit 1
fi
