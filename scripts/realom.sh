#!/usr/bin/env bash
# Loads the RAID provider library (its real storage side, event manager and
# monitor over simulated controllers), the tiering provider (every shipped
# class) and the CMPI adapter's test provider into a real CIM object manager
# (sfcb) on loopback and drives them with a real CIM client (wbemcli) and
# CIM-XML requests, printing one line per check and
# "realom: N passed, N failed" last.
#
# sfcb is built once per machine into a cache folder keyed by the checksums of
# its sources (../shared/realom), the providers without sanitizers into
# build/realom. Where ../shared/realom is absent (a user's clone) it says so
# and exits 0.
#
#   REALOM_DIR          sfcb's source folder (default ../shared/realom)
#   STOR_REALOM_CACHE   the cache folder (default ~/.cache/stor-realom)
#   JOBS                build jobs (default 2 for sfcb, all cores for the provider)
#   REALOM_STOP_ROUNDS  runs the stop rows (each starts sfcb anew) this many times in a row (default 1)
#   REALOM_ONLY_STOPS   1: runs the stop rows alone, without the rest of the table
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/phases.sh

build=${REALOM_BUILD_DIR:-build/realom}
rm -f "$build/summary.txt"
realom=${REALOM_DIR:-../shared/realom}
if [ ! -f "$realom/build-sfcb.sh" ]; then
  echo "realom: skipped, no sfcb sources in $realom (the real object manager run needs ../shared/realom)"
  exit 0
fi
realom=$(cd "$realom" && pwd)
cache=${STOR_REALOM_CACHE:-${XDG_CACHE_HOME:-${HOME:-/var/tmp}/.cache}/stor-realom}
key=$(cat "$realom/sfcb-1.3.18.tar.gz" "$realom/cim-schema-2.41.tar.gz" "$realom/build-sfcb.sh" | sha256sum | cut -c1-16)
prefix="$cache/sfcb-$key"
mkdir -p "$cache" "$build"

# One sfcbd per installation: its semaphores are keyed by the binary's path.
# Runs on one machine (another clone, CI) wait for each other here.
lock="$cache/sfcb-$key.lock"
exec 9>"$lock"
if ! flock -n 9; then
  echo "realom: waiting for another run on this machine to release $lock"
  if ! flock -w 1800 9; then
    echo "realom: $lock still held after 30 minutes; giving up"
    exit 1
  fi
fi

build_sfcb() {
  if [ -f "$prefix/.complete" ]; then
    echo "sfcb: reusing $prefix"
    return 0
  fi
  rm -rf "$prefix"
  bash "$realom/build-sfcb.sh" "$prefix" "${JOBS:-2}"
  touch "$prefix/.complete"
}

# The client, which the sfcb build installs; a kept cache may outlive it.
install_client() {
  command -v wbemcli >/dev/null && return 0
  apt-get update -o DPkg::Lock::Timeout=300 >/dev/null
  DEBIAN_FRONTEND=noninteractive apt-get install -y -o DPkg::Lock::Timeout=600 sblim-wbemcli >/dev/null
}

phase sfcb build_sfcb
phase client install_client
phase "provider configure" cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DSTOR_SANITIZE=OFF -DSTOR_TESTS=ON -DSTOR_FUZZ=OFF -DSTOR_DEBUG_LINES_ONLY="${STOR_DEBUG_LINES_ONLY:-OFF}"
phase "provider build" cmake --build "$build" -j "${JOBS:-$(nproc)}" \
  --target cmpi_test_provider rezsim_preload realom_basic_auth ostrimar_realom_provider \
  kalvorin_realom_provider realom_own_instance

# The provider and the authentication exit, where sfcb is told to look.
providers="$(cd "$build" && pwd)/tests/CIM_Providers/adapter"
# The tiering provider's build for the real object manager.
tiering_providers="$(cd "$build" && pwd)/tests/CIM_Providers/tvx/library"
# The RAID provider library.
raid_providers="$(cd "$build" && pwd)/tests/CIM_Providers/kalvorin/realom"
# The simulated tiering driver's library, through which the checks push
# driver events.
tiering_driver="$(cd "$build" && pwd)/sim/jov/libjovioctl.so"
# The controller simulator, preloaded into sfcb for the storage provider.
simulator="$(cd "$build" && pwd)/sim/librezsim_preload.so"

# sfcbd exits at start when any process's executable path contains "sfcbd"
# (a system sfcb, another clone's run). Preloaded, this library makes that
# check see only this installation's daemon; the checks start such a process
# beside the run's to show it.
own_instance="$providers/librealomowninstance.so"
echo "sfcb: the daemon runs with $(basename "$own_instance") preloaded: another sfcbd on the machine does not stop it"

# The checks stop sfcb themselves on SIGTERM or SIGINT; a signal to this
# script is handed on to them.
run_checks() {
  python3 tests/CIM_Providers/adapter/realom/realom_checks.py --prefix "$prefix" \
    --providers "$providers" --tiering-providers "$tiering_providers" \
    --tiering-driver "$tiering_driver" --raid-providers "$raid_providers" --simulator-preload "$simulator" \
    --own-instance-preload "$own_instance" --run-dir "$build/run" --summary "$build/summary.txt" &
  checks_pid=$!
  trap 'kill -TERM "$checks_pid" 2>/dev/null' INT TERM
  local status=0
  wait "$checks_pid" || status=$?
  # A trapped signal ends the first wait early; the checks still stop sfcb.
  if [ "$status" -gt 128 ]; then
    status=0
    wait "$checks_pid" || status=$?
  fi
  trap - INT TERM
  return "$status"
}

status=0
phase checks run_checks || status=$?
# The closing line last, after the phase line.
cat "$build/summary.txt" 2>/dev/null || echo "realom: 0 passed, 1 failed"
exit "$status"
