#!/usr/bin/env bash
# Checks that a failed demo step makes scripts/demo.sh end nonzero, naming
# the step, while the steps after it still run and no temporary folder stays
# behind. Each fault is one run of the demo:
#   - step 4: the run folder holds a directory where the server's
#     configuration is written, so that write fails as on a full or
#     read-only disk;
#   - step 6: a directory stands where brannet's outputs are written;
#   - steps 5 and 6: the tiering driver's seed holds a line the simulated
#     driver refuses;
#   - step 6: brannet fails (the seed's tiering product is not enabled).
#   bash scripts/demo-failure-check.sh
# (BUILD_DIR and JOBS go to demo.sh; with its build already made, the check
# takes as long as four runs of the demo.)
set -euo pipefail
cd "$(dirname "$0")/.."
work=$(mktemp -d /tmp/storage_demo_failure.XXXXXX)
bad_seed="$work/refused.seed"
{ cat scripts/brannet-demo.seed; echo 'device number=9 name="sdz" capacity=twelve'; } >"$bad_seed"
disabled_seed="$work/disabled.seed"
sed 's/enabled=1/enabled=0/' scripts/brannet-demo.seed >"$disabled_seed"

problems=()
# One run: a name, the closing line's failed steps (a pattern), what the
# screen must also show (a pattern or empty), then the preparation of the
# run folder and the seed.
run_case() {
  local name=$1 closing=$2 shown=$3 in_the_way=$4 seed=$5
  local files="$work/$name" temporary="$work/$name.tmp" status=0
  mkdir -p "$files" "$temporary"
  [ -z "$in_the_way" ] || mkdir "$files/$in_the_way"
  DEMO_FILES="$files" DEMO_TIERING_SEED="$seed" TMPDIR="$temporary" bash scripts/demo.sh >"$files.screen" 2>&1 ||
    status=$?
  local said=()
  [ "$status" != 0 ] || said+=("demo.sh ended with status 0")
  grep -Eq "^demo: failed: .*$closing" "$files.screen" || said+=("the closing line does not name $closing")
  [ -z "$shown" ] || grep -Eq "$shown" "$files.screen" || said+=("the screen does not show \"$shown\"")
  grep -q '^== 10\. ' "$files.screen" || said+=("the steps after the failed one did not run")
  [ -z "$(ls -A "$temporary")" ] || said+=("temporary folders left: $(ls -A "$temporary" | tr '\n' ' ')")
  if [ ${#said[@]} != 0 ]; then
    printf -v text '%s; ' "${said[@]}"
    problems+=("$name: ${text%; } (screen: $files.screen)")
  else
    echo "demo failure check: $name: demo.sh ended with status $status: $(grep '^demo: failed: ' "$files.screen")"
  fi
}

run_case step4 'storage_demo \(steps 1-4\) \(exit status 1\)' "cannot write .*/server-config.xml" server-config.xml \
  scripts/brannet-demo.seed
run_case step6-folder 'brannet \(step 6\) \(exit status 1\)' "cannot write .*/brannet.txt" brannet.txt \
  scripts/brannet-demo.seed
run_case refused-seed 'the Java reader \(step 5\) \(exit status [0-9]+\).*brannet \(step 6\)' \
  "the Java reader failed" "" "$bad_seed"
run_case brannet-fails 'brannet \(step 6\) \(exit status 1\)' "exit status 2: vandrell Plus requires Series Q9" "" \
  "$disabled_seed"

if [ ${#problems[@]} != 0 ]; then
  printf 'demo failure check: FAILED: %s\n' "${problems[@]}"
  exit 1
fi
echo "demo failure check: passed (every fault named on the closing line, steps 7-10 run, no folder left; screens: $work)"
