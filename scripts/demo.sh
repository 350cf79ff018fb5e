#!/usr/bin/env bash
# Builds the demo quietly (the build log goes to a file, shown only when the
# build fails) and runs it: an administrator's session with the RAID library
# on simulated controllers, then the tiering configuration read by a Java
# application, brannet on the simulated tiering driver, the tiering
# provider run by the test object manager, the RAID monitor watching a
# drive fail, the RAID provider answering a CIM client and listing its
# drives and software identities. The files of the run (configurations, logs, full outputs) go to
# one folder, named at the top: a new one under /tmp, or DEMO_FILES when set.
# DEMO_TIERING_SEED names the simulated tiering driver's seed (by default
# scripts/brannet-demo.seed). The script ends nonzero when a step failed,
# naming each (scripts/demo-failure-check.sh shows it).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build/demo}
jobs=${JOBS:-$(nproc)}
if [ -n "${DEMO_FILES:-}" ]; then
  files=$DEMO_FILES
  mkdir -p "$files"
else
  files=$(mktemp -d /tmp/storage_demo_files.XXXXXX)
fi
log="$files/build.log"
# A reused DEMO_FILES folder holds this run's build log only, as its other files.
: >"$log"

built="The demo's build"
source scripts/quiet-build.sh

echo "Building the demo (build log: $log) ..."
quietly bash scripts/install-deps.sh
quietly cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSTOR_TESTS=OFF -DSTOR_DEMO=ON
quietly cmake --build "$build" -j "$jobs" --target storage_demo brannet ostrimar_demo Ostrimar monitor_demo \
  kalvorin_demo kalvorin_drives_demo kalvorin_demo_provider
java_reader=1
cmake --build "$build" -j "$jobs" --target zelt_java_reader >>"$log" 2>&1 || java_reader=0
name_build_warnings

# Every step runs; one that fails is named at the end, and the script then
# exits nonzero. A step's own commands run with errexit off (bash ignores it
# inside a function called from `||`), so each step checks its commands
# itself and answers nonzero when one failed.
failed=()
step() {
  local name=$1 status=0
  shift
  "$@" || status=$?
  [ "$status" = 0 ] || failed+=("$name (exit status $status)")
}

# Every temporary folder is removed when the script ends, however it ends.
temporary=()
trap 'rm -rf "${temporary[@]}"' EXIT

# The simulated tiering driver's seed for steps 5 to 7.
seed=${DEMO_TIERING_SEED:-scripts/brannet-demo.seed}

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
  temporary+=("$driver")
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
  root=$(tiering_host) || { echo "  the tiering host could not be made"; return 1; }
  temporary+=("$root")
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
  step "the Java reader (step 5)" java_reader_step
else
  echo "  skipped: no JDK here, so the Java reader was not built (see $log)"
fi

echo
echo "== 6. brannet on the simulated tiering driver (three free logical devices)"
step "brannet (step 6)" brannet_step

echo
echo "== 7. The tiering provider (libOstrimar.so) run by the test object manager"
ostrimar_step() {
  local root status=0
  root=$(tiering_host) || { echo "  the tiering host could not be made"; return 1; }
  temporary+=("$root")
  printf '20A=Pool {0} level changed to {1}\n' >"$root/usr/Brevlan/TVXEvents.properties" &&
    printf 'root:x:0:0:root:/root:/bin/sh\n' >"$root/etc/passwd" && touch "$root/var/log/TVX.txt" || return 1
  "$build/demo/ostrimar_demo" "$build/CIM_Providers/tvx/libOstrimar.so" "$root" "$files/ostrimar-objects.txt" ||
    status=$?
  cp "$root/var/log/TVX.txt" "$files/ostrimar.log" 2>/dev/null || true
  rm -rf "$root"
  return "$status"
}
step "ostrimar_demo (step 7)" ostrimar_step
echo "  the provider's log: $files/ostrimar.log; every object in full: $files/ostrimar-objects.txt"

echo
echo "== 8. The RAID monitor watching the lab machine while a drive fails"
step "monitor_demo (step 8)" "$build/demo/monitor_demo" "$files"

echo
echo "== 9. The RAID provider answering a CIM client: storage, ports, a verify and its job, a failed drive, hardware"
step "kalvorin_demo (step 9)" "$build/demo/kalvorin_demo" "$build/demo/libkalvorin_demo_provider.so" "$files"

echo
echo "== 10. The RAID provider's drives and software identities, as a CIM client lists them"
step "kalvorin_drives_demo (step 10)" "$build/demo/kalvorin_drives_demo" "$build/demo/libkalvorin_demo_provider.so" "$files"

if [ ${#failed[@]} != 0 ]; then
  echo
  printf -v said '%s; ' "${failed[@]}"
  echo "demo: failed: ${said%; }"
  exit 1
fi
