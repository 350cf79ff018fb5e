#!/usr/bin/env bash
# Rewrites the reviewed texts that show live instances over the simulated
# controllers (the controller-builder dumps and the class walks) from a run of
# their tests in a built tree, then runs those tests again against the new
# texts. Review the change with `git diff` before committing it.
#   bash scripts/goldens.sh [build directory, default build/test]
# A build directory not yet configured is configured as scripts/test.sh does
# it; only the six test programs below are built.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/test}"
jobs=${JOBS:-$(nproc)}
if [ ! -f "$build/CMakeCache.txt" ]; then
  echo "goldens: $build is not configured yet; configuring it as scripts/test.sh does (installing what is missing first)"
  bash scripts/install-deps.sh >/dev/null
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSTOR_SANITIZE=ON -DSTOR_TESTS=ON \
    -DSTOR_DEBUG_LINES_ONLY="${STOR_DEBUG_LINES_ONLY:-OFF}" >/dev/null
fi
programs=(
  "provider_builder_tests tests/CIM_Providers/access/builders/golden"
  "kalvorin_drive_walk_tests tests/CIM_Providers/hhr/golden/drives"
  "kalvorin_port_walk_tests tests/CIM_Providers/kalvorin/golden"
  "kalvorin_block_walk_tests tests/CIM_Providers/kalvorin/golden/block_services"
  "kalvorin_extent_walk_tests tests/CIM_Providers/kalvorin/golden/extents"
  "kalvorin_sparing_walk_tests tests/CIM_Providers/kalvorin/golden/sparing"
)
# Each program's build and run is announced, with the build's progress
# lines (a cold build takes many minutes).
names=()
count=0
build_log=$(mktemp /tmp/goldens_build.XXXXXX.log)
for entry in "${programs[@]}"; do
  read -r test dir <<<"$entry"
  count=$((count + 1))
  mkdir -p "$dir"
  echo "goldens: building $test ($count of ${#programs[@]}) ..."
  status=0
  cmake --build "$build" -j "$jobs" --target "$test" 2>&1 | tee "$build_log" |
    awk '/^\[[0-9]+\/[0-9]+\]/ { printf "\r  %s", $1; fflush() } END { if (NR) print "" }' || status=$?
  if [ "$status" != 0 ]; then
    echo "goldens: the build of $test failed; the last lines of its log ($build_log):"
    tail -n 30 "$build_log"
    exit 1
  fi
  echo "goldens: writing the texts of $test into $dir"
  # The first run writes the texts; it fails wherever they changed.
  STOR_GOLDEN_OUT="$PWD/$dir" ctest --test-dir "$build" -R "^${test}\$" >/dev/null || true
  names+=("$test")
done
echo "goldens: running the six programs against the new texts"
regex="^($(IFS='|'; echo "${names[*]}"))\$"
ctest --test-dir "$build" -R "$regex" --output-on-failure
