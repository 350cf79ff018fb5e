#!/usr/bin/env bash
# Builds the demo quietly (the build log goes to a file, shown only when the
# build fails) and runs it: an administrator's session with the RAID library
# on simulated controllers, then the tiering configuration read by a Java
# application, brannet on the simulated tiering driver, the tiering
# provider run by the test object manager, the RAID monitor watching a
# drive fail, the RAID provider answering a CIM client and listing its
# drives and software identities. The files of the run (configurations, logs, full outputs) go to
# one folder, named at the top: a new one under /tmp, or DEMO_FILES when set.
# The script ends nonzero when a step failed (scripts/demo-failure-check.sh
# shows it).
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

quietly() {
  if ! "$@" >>"$log" 2>&1; then
    echo "The demo's build failed; the last lines of its log ($log):"
    tail -n 30 "$log"
    exit 1
  fi
}

echo "Building the demo (build log: $log) ..."
quietly bash scripts/install-deps.sh
quietly cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSTOR_TESTS=OFF -DSTOR_DEMO=ON
quietly cmake --build "$build" -j "$jobs" --target storage_demo brannet ostrimar_demo Ostrimar monitor_demo \
  kalvorin_demo kalvorin_drives_demo kalvorin_test_provider
java_reader=1
cmake --build "$build" -j "$jobs" --target zelt_java_reader >>"$log" 2>&1 || java_reader=0

# Every step runs; one that fails is named at the end, and the script then
# exits nonzero.
failed=()
step() {
  local name=$1
  shift
  "$@" || failed+=("$name (exit status $?)")
}

step "storage_demo (steps 1-4)" "$build/demo/storage_demo" "$files"

# A directory standing for a host with the simulated tiering driver, its
# device node, log folder and policy-engine service script, seeded with `seed`.
tiering_host() {
  local root seed=$1
  root=$(mktemp -d)
  mkdir -p "$root/dev/mapper" "$root/var/log" "$root/etc/init.d" "$root/usr/Brevlan"
  touch "$root/dev/mapper/jov_dev"
  printf '#!/bin/sh\nexit 0\n' >"$root/etc/init.d/kyv_wem_service"
  chmod 755 "$root/etc/init.d/kyv_wem_service"
  cp "$seed" "$root/jovsim.state"
  echo "$root"
}

echo
echo "== 5. The tiering configuration read by a Java application"
if [ "$java_reader" = 1 ]; then
  driver=$(mktemp -d)
  step "the Java reader (step 5)" java -Djava.library.path="$build/RaidLib:$build/javaclient" \
    -cp "$build/javaclient/classes" com.wox.sysmgt.raidmgr.dataproc.ZeltConfigReader "$driver" \
    scripts/brannet-demo.seed >"$files/tiering-java.xml" 2>&1
  rm -rf "$driver"
  # Elements are counted by their start tags (not end tags, declarations or lines).
  elements=$(grep -o '<[A-Za-z_]' "$files/tiering-java.xml" | wc -l)
  echo "  $elements XML elements, structure only (element names without names or sizes, every index 0): $files/tiering-java.xml"
else
  echo "  skipped: no JDK here, so the Java reader was not built (see $log)"
fi

echo
echo "== 6. brannet on the simulated tiering driver (three free logical devices)"
root=$(tiering_host scripts/brannet-demo.seed)
for line in "GETCONFIG ALL" "CREATE VIRTUALPOOL LEVEL 0 5 2 noprompt" "CREATE VIRTUALVOLUME CACHEDLD 4 0 20 noprompt" \
  "GETCONFIG VIRTUALVOLUME" "DELETE VIRTUALVOLUME ALL noprompt" "DELETE VIRTUALPOOL ALL noprompt"; do
  status=0
  # shellcheck disable=SC2086
  JOVSIM_ROOT="$root" "$build/yelk_zelt/brannet" $line </dev/null >"$files/brannet.out" 2>&1 || status=$?
  { echo "\$ brannet $line"; cat "$files/brannet.out"; echo "(exit status $status)"; } >>"$files/brannet.txt"
  case $line in
    # The report's first four "name : value" lines, on one line.
    GETCONFIG*) said=$(grep ' : ' "$files/brannet.out" | head -n 4 | sed -e 's/^[[:space:]]*//' -e 's/[[:space:]]*:[[:space:]]*/: /' |
      paste -sd ';' - | sed 's/;/; /g') ;;
    *) said=$(grep -v '^[[:space:]]*$' "$files/brannet.out" | tail -n 1 | sed 's/^[[:space:]]*//') ;;
  esac
  echo "  \$ brannet $line  -> exit status $status: $said"
done
rm -f "$files/brannet.out"
rm -rf "$root"
echo "  every brannet output in full: $files/brannet.txt"

echo
echo "== 7. The tiering provider (libOstrimar.so) run by the test object manager"
root=$(tiering_host scripts/brannet-demo.seed)
printf '20A=Pool {0} level changed to {1}\n' >"$root/usr/Brevlan/TVXEvents.properties"
printf 'root:x:0:0:root:/root:/bin/sh\n' >"$root/etc/passwd"
touch "$root/var/log/TVX.txt"
step "ostrimar_demo (step 7)" "$build/demo/ostrimar_demo" "$build/CIM_Providers/tvx/libOstrimar.so" "$root" "$files/ostrimar-objects.txt"
cp "$root/var/log/TVX.txt" "$files/ostrimar.log" 2>/dev/null || true
rm -rf "$root"
echo "  the provider's log: $files/ostrimar.log; every object in full: $files/ostrimar-objects.txt"

echo
echo "== 8. The RAID monitor watching the lab machine while a drive fails"
step "monitor_demo (step 8)" "$build/demo/monitor_demo" "$files"

echo
echo "== 9. The RAID provider answering a CIM client: storage, ports, a verify and its job, a failed drive, hardware"
step "kalvorin_demo (step 9)" "$build/demo/kalvorin_demo" "$build/demo/libkalvorin_test_provider.so" "$files"

echo
echo "== 10. The RAID provider's drives and software identities, as a CIM client lists them"
step "kalvorin_drives_demo (step 10)" "$build/demo/kalvorin_drives_demo" "$build/demo/libkalvorin_test_provider.so" "$files"

if [ ${#failed[@]} != 0 ]; then
  echo
  echo "demo: failed: ${failed[*]}"
  exit 1
fi
