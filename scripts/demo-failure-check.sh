#!/usr/bin/env bash
# Checks that a failed demo step makes scripts/demo.sh end nonzero, naming
# the step, while the steps after it still run. The fault: the run folder
# already holds a directory where step 4 writes the server's configuration,
# so that write fails as it would on a full or read-only disk.
#   bash scripts/demo-failure-check.sh
# (BUILD_DIR and JOBS go to demo.sh; with its build already made, the check
# takes as long as one run of the demo.)
set -euo pipefail
cd "$(dirname "$0")/.."
files=$(mktemp -d /tmp/storage_demo_failure.XXXXXX)
mkdir "$files/server-config.xml"
screen="$files/screen.txt"

status=0
DEMO_FILES="$files" bash scripts/demo.sh >"$screen" 2>&1 || status=$?

problems=()
[ "$status" != 0 ] || problems+=("demo.sh ended with status 0")
grep -q "cannot write $files/server-config.xml" "$screen" || problems+=("step 4 did not report the failed write")
grep -q '^demo: failed: storage_demo (steps 1-4) (exit status 1)$' "$screen" ||
  problems+=("the closing line does not name the failed step")
grep -q '^== 10\. ' "$screen" || problems+=("the steps after the failed one did not run")

if [ ${#problems[@]} != 0 ]; then
  printf -v said '%s; ' "${problems[@]}"
  echo "demo failure check: FAILED: ${said%; }. The demo's screen: $screen"
  exit 1
fi
echo "demo failure check: passed (demo.sh ended with status $status, naming storage_demo (steps 1-4); screen: $screen)"
