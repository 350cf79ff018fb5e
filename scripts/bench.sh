#!/usr/bin/env bash
# Builds the benchmarks optimised (the build log goes to a file, shown only
# when the build fails) and runs every one, printing its figures. Arguments
# go to every benchmark: with a filter (--benchmark_filter=REGEX) only the
# matching benchmarks run and are judged, and a program none of whose
# benchmarks matched is named and left out. A benchmark that fails, or that
# measured nothing, does not stop the others; the script then ends nonzero,
# naming each, and so does a filter that matched no benchmark at all
# (scripts/bench-run.sh judges; scripts/bench-filter-check.sh shows it).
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

source scripts/bench-run.sh
echo "Each program's figures follow. The benchmark library's line \"***WARNING*** $debug_line. Timings may be"
echo "affected.\" is left out below: it describes the system's Google Benchmark package (the harness), while the"
echo "code measured is built as Release."
run_benchmarks "$build/bench" "$@" || true
echo
echo "bench: $(((SECONDS - started) / 60)) min $(((SECONDS - started) % 60)) s, build included"
if [ ${#failed[@]} != 0 ]; then
  echo "bench: failed: ${failed[*]}"
  exit 1
fi
