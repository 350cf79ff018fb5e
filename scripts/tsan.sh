#!/usr/bin/env bash
# Builds the tests labelled "tsan" (the lock, log and thread tests) with
# ThreadSanitizer instead of the address and undefined behaviour sanitizers,
# and runs them, printing the time of each phase. Only the programs those
# tests run are built, with what they link. Extra arguments go to ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/phases.sh

build=${BUILD_DIR:-build/tsan}
jobs=${JOBS:-$(nproc)}
# Most test time is spent waiting on the simulated controllers' polls, so
# twice as many tests as cores run at once.
test_jobs=${TEST_JOBS:-$((jobs * 2))}
flags="-fsanitize=thread -fno-omit-frame-pointer"

phase install bash scripts/install-deps.sh
phase configure cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSTOR_SANITIZE=OFF -DSTOR_TESTS=ON \
  -DSTOR_DEBUG_LINES_ONLY="${STOR_DEBUG_LINES_ONLY:-OFF}" \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread -DCMAKE_SHARED_LINKER_FLAGS=-fsanitize=thread
programs=$(cmake -DBUILD_DIR="$build" -DLABEL=tsan -P cmake/LabelTargets.cmake)
mapfile -t programs <<<"$programs"
phase build cmake --build "$build" -j "$jobs" --target "${programs[@]}"
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
  phase test ctest --test-dir "$build" -j "$test_jobs" -L '^tsan$' --output-on-failure "$@"
