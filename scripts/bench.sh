#!/usr/bin/env bash
# Builds the benchmarks optimised and runs each, printing its figures.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
build=${BUILD_DIR:-build/bench}
jobs=${JOBS:-$(nproc)}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSTOR_TESTS=OFF -DSTOR_FUZZ=OFF -DSTOR_BENCH=ON >/dev/null
cmake --build "$build" -j "$jobs"
found=0
for b in "$build"/bench/bench_*; do
  [ -x "$b" ] || continue
  found=1
  echo "== $(basename "$b")"
  "$b" "$@"
done
[ "$found" = 1 ] || echo "no benchmarks yet"
