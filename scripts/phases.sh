# Sourced by the build scripts: runs one phase and prints how long it took and
# how much disk is left, keeping the phase's exit status so that a failure
# still stops the script. A build or test that fails on a full disk is then
# named as such in the log.
#
#   phase <name> <command> [args...]

# Free megabytes on the file system holding a folder.
free_mb() {
  df -Pm "$1" 2>/dev/null | awk 'NR == 2 { print $4 }'
}

# "N MB free", for the working folder and, when it is elsewhere, for the
# folder where the compilers and tests write their temporary files.
disk_free() {
  local tmp=${TMPDIR:-/tmp} text
  text="$(free_mb .) MB free"
  if [ "$(stat -c %d . 2>/dev/null)" != "$(stat -c %d "$tmp" 2>/dev/null)" ]; then
    text="$text, $(free_mb "$tmp") MB free in $tmp"
  fi
  echo "$text"
}

phase() {
  local name=$1 start=$SECONDS status=0
  shift
  "$@" || status=$?
  if [ "$status" -eq 0 ]; then
    echo "-- phase ${name}: $((SECONDS - start)) s; $(disk_free)"
  else
    echo "-- phase ${name}: $((SECONDS - start)) s, failed (status ${status}); $(disk_free)"
  fi
  return "$status"
}
