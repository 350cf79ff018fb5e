#!/usr/bin/env bash
# Builds the demo program and runs it: it shows the furthest step that works.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
build=${BUILD_DIR:-build/demo}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSTOR_TESTS=OFF -DSTOR_DEMO=ON >/dev/null
cmake --build "$build" -j "$(nproc)" --target storage_demo
"$build/demo/storage_demo"
