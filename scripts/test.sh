#!/usr/bin/env bash
# Installs what is missing, configures the sanitizer test build, builds it and
# runs every test, printing the time of each phase.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/phases.sh

build=${BUILD_DIR:-build/test}
jobs=${JOBS:-$(nproc)}
# Most test time is spent waiting on the simulated controllers' polls, so
# twice as many tests as cores run at once.
test_jobs=${TEST_JOBS:-$((jobs * 2))}

phase install bash scripts/install-deps.sh
phase configure cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSTOR_SANITIZE=ON -DSTOR_TESTS=ON \
  -DSTOR_DEBUG_LINES_ONLY="${STOR_DEBUG_LINES_ONLY:-OFF}"
phase build cmake --build "$build" -j "$jobs"
phase test ctest --test-dir "$build" -j "$test_jobs" --output-on-failure "$@"
