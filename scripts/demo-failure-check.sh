#!/usr/bin/env bash
# Checks that scripts/demo.sh fails loudly and leaves nothing behind. Each
# case is one run of the demo (not run in CI; with the demo's build already
# made it takes some twenty minutes):
#   - step 4: the run folder holds a directory where the server's
#     configuration is written, so that write fails as on a full or
#     read-only disk;
#   - step 6: a directory stands where brannet's outputs are written;
#   - steps 5 and 6: the tiering driver's seed holds a line the simulated
#     driver refuses;
#   - step 6: brannet fails (the seed's tiering product is not enabled);
#   - steps 8 to 10: the monitor's message catalogue is missing;
#   - the run folder cannot be made (its parent is a file), is a file named
#     relative to the folder the demo is started from, or TMPDIR is missing
#     (each stops before the build);
#   - the run folder is full (a 100 KiB tmpfs, when this process may mount
#     one) or read-only (when not run as root);
#   - an interrupt (SIGINT to the demo's process group, as ctrl-C sends it)
#     in each step: the demo ends with 130, and no process of the run and
#     no temporary folder stays.
# A failed step must be named on the closing line with the steps after it
# still run, and no temporary folder may stay behind.
#   bash scripts/demo-failure-check.sh [CASE...]
# runs every case, or the named ones (step4, step6-folder, refused-seed,
# brannet-fails, missing-catalogue, unmakeable-folder, full,
# read-only-folder, interrupt-lab_steps, interrupt-step4 ... interrupt-step10).
# (BUILD_DIR and JOBS go to demo.sh.)
set -euo pipefail
cd "$(dirname "$0")/.."
work=$(mktemp -d /tmp/storage_demo_failure.XXXXXX)
bad_seed="$work/refused.seed"
{ cat scripts/brannet-demo.seed; echo 'device number=9 name="sdz" capacity=twelve'; } >"$bad_seed"
disabled_seed="$work/disabled.seed"
sed 's/enabled=1/enabled=0/' scripts/brannet-demo.seed >"$disabled_seed"
catalogue=CIM_Providers/monitor/RaidNLS.properties

chosen=("$@")
# Whether a case runs: every case without arguments, else the named ones.
wanted() {
  [ ${#chosen[@]} = 0 ] && return 0
  local name
  for name in "${chosen[@]}"; do [ "$name" = "$1" ] && return 0; done
  return 1
}

problems=()
passed() { echo "demo failure check: $1"; }
problem() { problems+=("$1"); }

# The processes of a run: every process whose environment holds the run's
# TMPDIR (the demo exports its scratch folder there, under the case's own).
run_processes() {
  local temporary=$1 environ
  for environ in /proc/[0-9]*/environ; do
    { tr '\0' '\n' <"$environ"; } 2>/dev/null | grep -q "^TMPDIR=$temporary" && echo "${environ//[^0-9]/}"
  done
  return 0
}

left_behind() {
  local temporary=$1 said=()
  [ -z "$(ls -A "$temporary")" ] || said+=("temporary folders left: $(ls -A "$temporary" | tr '\n' ' ')")
  local processes
  processes=$(run_processes "$temporary" | tr '\n' ' ')
  [ -z "$processes" ] || said+=("processes left: $processes")
  [ ${#said[@]} = 0 ] || printf '%s; ' "${said[@]}"
}

# Reports a case: what it found wrong, with what the run left in its TMPDIR
# added, or the line that shows it passed.
#   report_case NAME SCREEN TEMPORARY PASSED-LINE [PROBLEM...]
report_case() {
  local name=$1 screen=$2 temporary=$3 success=$4 left text
  shift 4
  local said=("$@")
  left=$(left_behind "$temporary")
  [ -z "$left" ] || said+=("$left")
  if [ ${#said[@]} != 0 ]; then
    printf -v text '%s; ' "${said[@]}"
    problem "$name: ${text%; } (screen: $screen)"
  else
    passed "$name: $success"
  fi
}

# One run: a name, the closing line's failed steps (a pattern), what the
# screen must also show (a pattern or empty), then the preparation of the
# run folder, the seed and the catalogue.
run_case() {
  local name=$1 closing=$2 shown=$3 in_the_way=$4 seed=$5 nls=${6:-$catalogue}
  wanted "$name" || return 0
  local files="$work/$name" temporary="$work/$name.tmp" status=0
  mkdir -p "$files" "$temporary"
  [ -z "$in_the_way" ] || mkdir "$files/$in_the_way"
  DEMO_FILES="$files" DEMO_TIERING_SEED="$seed" DEMO_NLS_CATALOGUE="$nls" TMPDIR="$temporary" \
    bash scripts/demo.sh >"$files.screen" 2>&1 || status=$?
  local said=()
  [ "$status" != 0 ] || said+=("demo.sh ended with status 0")
  grep -Eq "^demo: failed: .*$closing" "$files.screen" || said+=("the closing line does not name $closing")
  [ -z "$shown" ] || grep -Eq "$shown" "$files.screen" || said+=("the screen does not show \"$shown\"")
  grep -q '^== 10\. ' "$files.screen" || said+=("the steps after the failed one did not run")
  report_case "$name" "$files.screen" "$temporary" \
    "demo.sh ended with status $status: $(grep '^demo: failed: ' "$files.screen")" ${said[@]+"${said[@]}"}
}

# A run that stops before its steps: a name, the run folder, the line the
# screen must show, and optionally the folder the demo is started from and
# its TMPDIR; the status must be nonzero and nothing may stay. A run that
# stops at once must not build first.
stop_case() {
  local name=$1 files=$2 shown=$3 from=${4:-$PWD} temporary=${5:-$work/$1.tmp}
  wanted "$name" || return 0
  local screen="$work/$name.screen" status=0 demo=$PWD/scripts/demo.sh
  mkdir -p "$work/$name.tmp"
  (cd "$from" && DEMO_FILES="$files" TMPDIR="$temporary" bash "$demo") >"$screen" 2>&1 || status=$?
  local said=()
  [ "$status" != 0 ] || said+=("demo.sh ended with status 0")
  grep -Eq "$shown" "$screen" || said+=("the screen does not show \"$shown\"")
  ! grep -q '^Building the demo' "$screen" || said+=("the demo built before it stopped")
  report_case "$name" "$screen" "$work/$name.tmp" \
    "demo.sh ended with status $status: $(grep -E "$shown" "$screen" | head -n 1)" ${said[@]+"${said[@]}"}
}

# An interrupt: the demo runs as a job of its own (as from a terminal) until
# `ready` answers true, then its process group gets SIGINT, as ctrl-C sends
# it. It must end with 130 and leave nothing.
set -m
interrupt_case() {
  local name=$1 ready=$2
  wanted "$name" || return 0
  local files="$work/$name" temporary="$work/$name.tmp" status=0 waited=0
  mkdir -p "$files" "$temporary"
  DEMO_FILES="$files" TMPDIR="$temporary" bash scripts/demo.sh >"$files.screen" 2>&1 </dev/null &
  local demo=$!
  while ! "$ready" "$files.screen" "$temporary" && kill -0 "$demo" 2>/dev/null && [ "$waited" -lt 6000 ]; do
    sleep 0.1
    waited=$((waited + 1))
  done
  if ! kill -0 "$demo" 2>/dev/null; then
    wait "$demo" || true
    problem "$name: the demo ended before the step began (screen: $files.screen)"
    return
  fi
  kill -INT -- "-$demo"
  wait "$demo" || status=$?
  local said=()
  [ "$status" = 130 ] || said+=("demo.sh ended with status $status, not 130")
  grep -q '^demo: interrupted' "$files.screen" || said+=("the screen does not say it was interrupted")
  report_case "$name" "$files.screen" "$temporary" \
    "$(grep '^demo: interrupted' "$files.screen")" ${said[@]+"${said[@]}"}
}
# When each step runs: steps 1 to 4 are one program, seen by the scratch
# folders it makes (the lab machine's for steps 1 to 3, the server's for
# step 4); the others by their headings.
scratch_of() { compgen -G "$2/storage_demo_run.*/storage_demo_$1.*" >/dev/null; }
in_lab_steps() { scratch_of lab "$2"; }
in_step4() { scratch_of server "$2"; }
heading_shown() { grep -q "^== $1\. " "$2"; }
for step in 5 6 7 8 9 10; do eval "in_step$step() { heading_shown $step \"\$1\"; }"; done

run_case step4 'storage_demo \(steps 1-4\) \(exit status 1\)' "cannot write .*/server-config.xml" server-config.xml \
  scripts/brannet-demo.seed
run_case step6-folder 'brannet \(step 6\) \(exit status 1\)' "cannot write .*/brannet.txt" brannet.txt \
  scripts/brannet-demo.seed
run_case refused-seed 'the Java reader \(step 5\) \(exit status [0-9]+\).*brannet \(step 6\)' \
  "the Java reader failed" "" "$bad_seed"
run_case brannet-fails 'brannet \(step 6\) \(exit status 1\)' "exit status 2: vandrell Plus requires Series Q9" "" \
  "$disabled_seed"
run_case missing-catalogue 'monitor_demo \(step 8\).*kalvorin_demo \(step 9\).*kalvorin_drives_demo \(step 10\)' \
  "cannot read the monitor's message catalogue $work/missing.properties" "" scripts/brannet-demo.seed \
  "$work/missing.properties"

: >"$work/a-file"
stop_case unmakeable-folder "$work/a-file/run" "^demo: cannot make the run folder $work/a-file/run"
# A folder named relative to where the demo is started from, not to the
# source tree.
stop_case folder-is-a-file a-file "^demo: the run folder $work/a-file \(DEMO_FILES\) is a file" "$work"
stop_case missing-tmpdir "$work/missing-tmpdir" "^demo: cannot make a scratch folder under $work/no-such-folder" \
  "$PWD" "$work/no-such-folder"

full="$work/full"
mkdir -p "$full"
if ! wanted full && ! wanted read-only-folder; then
  :
elif mount -t tmpfs -o size=100k tmpfs "$full" 2>/dev/null; then
  # The build log fits; the steps' files do not: whichever step meets the
  # full disk first is named.
  run_case full '' "nothing written to|cannot write" "" scripts/brannet-demo.seed
  umount "$full" 2>/dev/null || true
elif [ "$(id -u)" != 0 ]; then
  chmod a-w "$full"
  stop_case read-only-folder "$full" "^demo: cannot write the build log $full/build.log"
else
  passed "full-folder: skipped (no tmpfs can be mounted here, and root writes to any folder)"
fi

for step in lab_steps step4 step5 step6 step7 step8 step9 step10; do
  interrupt_case "interrupt-$step" "in_$step"
done

if [ ${#problems[@]} != 0 ]; then
  printf 'demo failure check: FAILED: %s\n' "${problems[@]}"
  exit 1
fi
echo "demo failure check: passed (every fault named, every interrupt clean, nothing left; screens: $work)"
