#!/usr/bin/env bash
# Builds the demo program and runs it: it shows the furthest step that works.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
build=${BUILD_DIR:-build/demo}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSTOR_TESTS=OFF -DSTOR_DEMO=ON >/dev/null
cmake --build "$build" -j "$(nproc)" --target storage_demo
"$build/demo/storage_demo"

# The tiering configuration XML that a Java application reads through
# libDRAVEL's entry points from the simulated tiering driver (needs a JDK).
if cmake --build "$build" -j "$(nproc)" --target zelt_java_reader >/dev/null 2>&1; then
  driver=$(mktemp -d)
  echo "== Tiering configuration read by the Java reader =="
  java -Djava.library.path="$build/RaidLib:$build/javaclient" -cp "$build/javaclient/classes" \
    com.wox.sysmgt.raidmgr.dataproc.ZeltConfigReader "$driver" tests/RaidLib/JavaInterface/seeded_tree.seed
  rm -rf "$driver"
else
  echo "(no JDK: the Java reader of the tiering configuration is not built)"
fi

# brannet on the simulated tiering driver: the whole configuration, then a
# line with a word that names no command, each with its exit status.
cmake --build "$build" -j "$(nproc)" --target brannet >/dev/null
root=$(mktemp -d)
mkdir -p "$root/dev/mapper" "$root/var/log" "$root/etc/init.d"
touch "$root/dev/mapper/jov_dev"
printf '#!/bin/sh\nexit 0\n' >"$root/etc/init.d/kyv_wem_service"
chmod 755 "$root/etc/init.d/kyv_wem_service"
cp tests/RaidLib/JavaInterface/seeded_tree.seed "$root/jovsim.state"
for line in "GETCONFIG ALL" "GETCONFG ALL"; do
  echo "== brannet $line =="
  status=0
  # shellcheck disable=SC2086
  JOVSIM_ROOT="$root" "$build/yelk_zelt/brannet" $line || status=$?
  echo "(exit status $status)"
done
rm -rf "$root"

# A short series of changes with brannet on a simulated driver with three
# free logical devices: a Tier 0 pool, a cached volume over a logical device,
# the configuration and statistics, then the volume (its internal pool goes
# with it) and the pool deleted again.
root=$(mktemp -d)
mkdir -p "$root/dev/mapper" "$root/var/log" "$root/etc/init.d"
touch "$root/dev/mapper/jov_dev"
printf '#!/bin/sh\nexit 0\n' >"$root/etc/init.d/kyv_wem_service"
chmod 755 "$root/etc/init.d/kyv_wem_service"
cp scripts/brannet-demo.seed "$root/jovsim.state"
for line in "CREATE VIRTUALPOOL LEVEL 0 5 2 noprompt" "CREATE VIRTUALVOLUME CACHEDLD 4 0 20 noprompt" \
  "GETCONFIG ALL" "GETSTATS VIRTUALVOLUME ALL" "DELETE VIRTUALVOLUME ALL noprompt" \
  "DELETE VIRTUALPOOL ALL noprompt" "GETCONFIG VIRTUALPOOL"; do
  echo "== brannet $line =="
  status=0
  # shellcheck disable=SC2086
  JOVSIM_ROOT="$root" "$build/yelk_zelt/brannet" $line </dev/null || status=$?
  echo "(exit status $status)"
done
rm -rf "$root"
