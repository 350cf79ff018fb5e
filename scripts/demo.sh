#!/usr/bin/env bash
# Builds the demo quietly (the build log goes to a file, shown only when the
# build fails) and runs it: an administrator's session with the RAID library
# on simulated controllers, then the tiering configuration read by a Java
# application, brannet on the simulated tiering driver, the tiering
# provider run by the test object manager, the RAID monitor watching a
# drive fail, the RAID provider answering a CIM client and listing its
# drives and software identities. The files of the run (configurations, logs, full outputs) go to
# one folder, named at the top: a new one under TMPDIR (or /tmp), or
# DEMO_FILES when set.
# DEMO_TIERING_SEED names the simulated tiering driver's seed (by default
# scripts/brannet-demo.seed), DEMO_NLS_CATALOGUE the monitor's message
# catalogue (by default the one in the source tree). Every file the demo
# reads is checked by the step that reads it, and every file a step writes
# after it (there and not empty). The script ends nonzero when a step failed, naming
# each; an interrupt (ctrl-C) or SIGTERM ends the running step with what it
# started and removes every temporary folder of the run
# (scripts/demo-failure-check.sh shows both).
set -euo pipefail
# The files the caller names are read from the caller's folder, before the
# script moves to the source tree.
caller=$PWD
from_caller() {
  case $1 in
    "" | /*) echo "$1" ;;
    *) echo "$caller/$1" ;;
  esac
}
seed=$(from_caller "${DEMO_TIERING_SEED:-}")
catalogue=$(from_caller "${DEMO_NLS_CATALOGUE:-}")
base_tmp=$(from_caller "${TMPDIR:-/tmp}")
named_files=$(from_caller "${DEMO_FILES:-}")
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build/demo}
jobs=${JOBS:-$(nproc)}
seed=${seed:-scripts/brannet-demo.seed}
catalogue=${catalogue:-CIM_Providers/monitor/RaidNLS.properties}

say_stop() {
  echo "demo: $*"
  exit 1
}

# What the run owns, for the cleanup however it ends: the process group of
# the step that runs now, the run's scratch folder (every temporary folder
# of the steps and their programs is made in it), and the run folder when
# the run made it (removed only when the run is interrupted).
job=
run_tmp=
own_files=
interrupted=
current=
end_job() {
  [ -n "$job" ] || return 0
  # SIGTERM first: brannet and the providers' hosts end the scripts they
  # started in groups of their own; what still runs after that is killed.
  kill -TERM -- "-$job" 2>/dev/null || true
  local tries=0
  while kill -0 -- "-$job" 2>/dev/null && [ "$tries" -lt 50 ]; do
    sleep 0.1
    tries=$((tries + 1))
  done
  kill -KILL -- "-$job" 2>/dev/null || true
  wait "$job" 2>/dev/null || true
  job=
}
cleanup() {
  end_job
  [ -z "$run_tmp" ] || rm -rf "$run_tmp"
  [ -z "$interrupted" ] || [ -z "$own_files" ] || rm -rf "$own_files"
}
# The screen, for a word said while a build step's output goes to its log.
exec 3>&1
interrupt() {
  interrupted=1
  {
    echo
    echo "demo: interrupted${current:+ in $current}; the step's processes and the run's temporary folders are removed"
  } >&3
  exit "$1"
}
trap cleanup EXIT
trap 'interrupt 130' INT
trap 'interrupt 143' TERM
trap 'interrupt 129' HUP

if [ -n "$named_files" ]; then
  files=$named_files
  [ ! -e "$files" ] || [ -d "$files" ] || say_stop "the run folder $files (DEMO_FILES) is a file: name a folder"
  mkdir -p -- "$files" 2>/dev/null ||
    say_stop "cannot make the run folder $files (DEMO_FILES): check that its parent folder exists and that you may write there"
else
  files=$(mktemp -d "$base_tmp/storage_demo_files.XXXXXX" 2>/dev/null) ||
    say_stop "cannot make a run folder under $base_tmp: check that it exists and that you may write there, or name one with DEMO_FILES"
  own_files=$files
fi
log="$files/build.log"
# A reused DEMO_FILES folder holds this run's build log only, as its other files.
{ echo "The demo's build, $(date)" >"$log"; } 2>/dev/null ||
  say_stop "cannot write the build log $log: the run folder $files is read-only or its disk is full"

# This run's scratch folder, made before the build so that a TMPDIR that
# cannot take it stops the run at once: the steps and their programs make
# their temporary folders under TMPDIR, which points here once the build
# is done.
run_tmp=$(mktemp -d "$base_tmp/storage_demo_run.XXXXXX" 2>/dev/null) ||
  say_stop "cannot make a scratch folder under $base_tmp: check that it exists and that you may write there"

# Each build command and each step runs as a job of its own (its own
# process group), so that an interrupt or SIGTERM to this script ends it at
# once with everything it started, instead of waiting for it to end.
set -m
as_job() {
  "$@" </dev/null &
  job=$!
  local status=0
  wait "$job" || status=$?
  job=
  return "$status"
}
# A step's job inherits errexit from this script, which would end it at the
# first command whose failure it expects and checks itself.
without_errexit() {
  set +e
  "$@"
}

built="The demo's build"
source scripts/quiet-build.sh

echo "Building the demo (build log: $log) ..."
current="the build"
# Two demos started at once share the build folder: one builds while the
# other waits, as two builds in one folder would spoil each other's files.
mkdir -p -- "$build" 2>/dev/null && { exec 9>>"$build/.demo-build.lock"; } 2>/dev/null ||
  say_stop "cannot make or write the build folder $build: check that you may write there, or name another with BUILD_DIR"
if ! flock -n 9; then
  echo "Another demo is building in $build; this one waits for it ..."
  as_job flock 9
fi
# In the foreground: sudo may ask for a password on the terminal.
quietly bash scripts/install-deps.sh
quietly as_job cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSTOR_TESTS=OFF -DSTOR_DEMO=ON
quietly as_job cmake --build "$build" -j "$jobs" --target storage_demo brannet ostrimar_demo Ostrimar monitor_demo \
  kalvorin_demo kalvorin_drives_demo kalvorin_demo_provider
java_reader=1
as_job cmake --build "$build" -j "$jobs" --target zelt_java_reader >>"$log" 2>&1 || java_reader=0
flock -u 9
exec 9>&-
current=
name_build_warnings

export TMPDIR=$run_tmp

# Every step runs; one that fails is named at the end, and the script then
# exits nonzero. A step runs as a job of its own (its own process group, so
# that an interrupt ends it with everything it started) with errexit off, so
# that a command whose failure the step expects (a grep that finds nothing
# in a refused command's output) does not end it silently: each step checks
# its commands itself and answers nonzero when one failed.
failed=()
step_failed=
step() {
  local name=$1 status=0
  shift
  current=$name
  as_job without_errexit "$@" || status=$?
  current=
  step_failed=
  [ "$status" = 0 ] || { failed+=("$name (exit status $status)"); step_failed=1; }
}

# Runs the rest of the line once the file it reads is there and holds
# something; otherwise says which file is missing.
with_input() {
  local what=$1 file=$2
  shift 2
  if [ ! -s "$file" ] || [ ! -r "$file" ]; then
    echo "  cannot read $what $file (missing or empty)"
    return 1
  fi
  "$@"
}

# The files a step wrote: each must be there and hold something (a full or
# read-only disk leaves them missing or empty). A step that failed has named
# its own cause already.
wrote() {
  local name=$1 file missing=()
  shift
  [ -z "$step_failed" ] || return 0
  for file in "$@"; do
    [ -s "$file" ] || missing+=("${file##*/}")
  done
  [ ${#missing[@]} = 0 ] && return 0
  echo "  $name wrote nothing to ${missing[*]} in $files (missing or empty: is the disk full or read-only?)"
  failed+=("$name (nothing written to ${missing[*]})")
}

step "storage_demo (steps 1-4)" "$build/demo/storage_demo" "$files"

# A directory standing for a host with the simulated tiering driver, its
# device node, log folder and policy-engine service script, seeded with
# the seed.
tiering_host() {
  local root
  root=$(mktemp -d) || return 1
  mkdir -p "$root/dev/mapper" "$root/var/log" "$root/etc/init.d" "$root/usr/Brevlan" &&
    touch "$root/dev/mapper/jov_dev" &&
    printf '#!/bin/sh\nexit 0\n' >"$root/etc/init.d/kyv_wem_service" &&
    chmod 755 "$root/etc/init.d/kyv_wem_service" &&
    cp "$seed" "$root/jovsim.state" || { rm -rf "$root"; return 1; }
  echo "$root"
}

# Step 5: the Java reader's document, and its elements counted by their
# start tags (not end tags, declarations or lines).
java_reader_step() {
  local driver status=0 elements
  driver=$(mktemp -d) || return 1
  java -Djava.library.path="$build/RaidLib:$build/javaclient" -cp "$build/javaclient/classes" \
    com.wox.sysmgt.raidmgr.dataproc.ZeltConfigReader "$driver" "$seed" >"$files/tiering-java.xml" 2>&1 || status=$?
  rm -rf "$driver"
  if [ "$status" != 0 ]; then
    echo "  the Java reader failed (exit status $status); its output: $files/tiering-java.xml"
    return "$status"
  fi
  elements=$(grep -o '<[A-Za-z_]' "$files/tiering-java.xml" | wc -l)
  echo "  $elements XML elements, structure only (element names without names or sizes, every index 0): $files/tiering-java.xml"
  [ "$elements" != 0 ] || { echo "  the Java reader wrote no element"; return 1; }
}

# Step 6: each brannet command with its exit status on one line, its output
# in full in brannet.txt; answers nonzero when a command failed or the
# outputs could not be written.
brannet_step() {
  local root line status said failures=0
  root=$(tiering_host) || { echo "  the tiering host could not be made under $TMPDIR"; return 1; }
  : >"$files/brannet.txt" || { echo "  cannot write $files/brannet.txt"; return 1; }
  for line in "GETCONFIG ALL" "CREATE VIRTUALPOOL LEVEL 0 5 2 noprompt" "CREATE VIRTUALVOLUME CACHEDLD 4 0 20 noprompt" \
    "GETCONFIG VIRTUALVOLUME" "DELETE VIRTUALVOLUME ALL noprompt" "DELETE VIRTUALPOOL ALL noprompt"; do
    status=0
    # shellcheck disable=SC2086
    JOVSIM_ROOT="$root" "$build/yelk_zelt/brannet" $line </dev/null >"$root/brannet.out" 2>&1 || status=$?
    [ "$status" = 0 ] || failures=$((failures + 1))
    { echo "\$ brannet $line"; cat "$root/brannet.out"; echo "(exit status $status)"; } >>"$files/brannet.txt" ||
      { echo "  cannot write $files/brannet.txt"; return 1; }
    said=
    case $line in
      # The report's first four "name : value" lines, on one line.
      GETCONFIG*) said=$(grep ' : ' "$root/brannet.out" | head -n 4 | sed -e 's/^[[:space:]]*//' -e 's/[[:space:]]*:[[:space:]]*/: /' |
        paste -sd ';' - | sed 's/;/; /g') ;;
    esac
    # Otherwise (and for a report that printed none) its last line.
    [ -n "$said" ] || said=$(grep -v '^[[:space:]]*$' "$root/brannet.out" | tail -n 1 | sed 's/^[[:space:]]*//')
    echo "  \$ brannet $line  -> exit status $status: $said"
  done
  rm -rf "$root"
  echo "  every brannet output in full: $files/brannet.txt"
  [ "$failures" = 0 ] || { echo "  $failures brannet command(s) failed"; return 1; }
}

echo
echo "== 5. The tiering configuration read by a Java application"
if [ "$java_reader" = 1 ]; then
  step "the Java reader (step 5)" with_input "the tiering driver's seed" "$seed" java_reader_step
  wrote "the Java reader (step 5)" "$files/tiering-java.xml"
else
  echo "  skipped: no JDK here, so the Java reader was not built (see $log)"
fi

echo
echo "== 6. brannet on the simulated tiering driver (three free logical devices)"
step "brannet (step 6)" with_input "the tiering driver's seed" "$seed" brannet_step
wrote "brannet (step 6)" "$files/brannet.txt"

echo
echo "== 7. The tiering provider (libOstrimar.so) run by the test object manager"
ostrimar_step() {
  local root status=0
  root=$(tiering_host) || { echo "  the tiering host could not be made under $TMPDIR"; return 1; }
  printf '20A=Pool {0} level changed to {1}\n' >"$root/usr/Brevlan/TVXEvents.properties" &&
    printf 'root:x:0:0:root:/root:/bin/sh\n' >"$root/etc/passwd" && touch "$root/var/log/TVX.txt" || return 1
  "$build/demo/ostrimar_demo" "$build/CIM_Providers/tvx/libOstrimar.so" "$root" "$files/ostrimar-objects.txt" ||
    status=$?
  if ! cp "$root/var/log/TVX.txt" "$files/ostrimar.log" 2>/dev/null; then
    echo "  cannot copy the provider's log to $files/ostrimar.log"
    [ "$status" != 0 ] || status=1
  fi
  rm -rf "$root"
  return "$status"
}
step "ostrimar_demo (step 7)" with_input "the tiering driver's seed" "$seed" ostrimar_step
wrote "ostrimar_demo (step 7)" "$files/ostrimar-objects.txt" "$files/ostrimar.log"
echo "  the provider's log: $files/ostrimar.log; every object in full: $files/ostrimar-objects.txt"

echo
echo "== 8. The RAID monitor watching the lab machine while a drive fails"
step "monitor_demo (step 8)" with_input "the monitor's message catalogue" "$catalogue" \
  "$build/demo/monitor_demo" "$files" "$catalogue"
wrote "monitor_demo (step 8)" "$files/monitor-NRMREZEvents.log"

echo
echo "== 9. The RAID provider answering a CIM client: storage, ports, a verify and its job, a failed drive, hardware"
step "kalvorin_demo (step 9)" with_input "the monitor's message catalogue" "$catalogue" \
  "$build/demo/kalvorin_demo" "$build/demo/libkalvorin_demo_provider.so" "$files" "$catalogue"
wrote "kalvorin_demo (step 9)" "$files/kalvorin-classes.txt" "$files/kalvorin-indication.txt"

echo
echo "== 10. The RAID provider's drives and software identities, as a CIM client lists them"
step "kalvorin_drives_demo (step 10)" with_input "the monitor's message catalogue" "$catalogue" \
  "$build/demo/kalvorin_drives_demo" "$build/demo/libkalvorin_demo_provider.so" "$files" "$catalogue"
wrote "kalvorin_drives_demo (step 10)" "$files/kalvorin-drives.txt"

if [ ${#failed[@]} != 0 ]; then
  echo
  printf -v said '%s; ' "${failed[@]}"
  echo "demo: failed: ${said%; }"
  exit 1
fi
