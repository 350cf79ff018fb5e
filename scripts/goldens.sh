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
names=()
for entry in "${programs[@]}"; do
  read -r test dir <<<"$entry"
  mkdir -p "$dir"
  cmake --build "$build" -j "$jobs" --target "$test" >/dev/null
  # The first run writes the texts; it fails wherever they changed.
  STOR_GOLDEN_OUT="$PWD/$dir" ctest --test-dir "$build" -R "^${test}\$" >/dev/null || true
  names+=("$test")
done
regex="^($(IFS='|'; echo "${names[*]}"))\$"
ctest --test-dir "$build" -R "$regex" --output-on-failure
