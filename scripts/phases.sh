# Sourced by the build scripts: runs one phase and prints how long it took,
# keeping the phase's exit status so that a failure still stops the script.
#
#   phase <name> <command> [args...]

phase() {
  local name=$1 start=$SECONDS status=0
  shift
  "$@" || status=$?
  if [ "$status" -eq 0 ]; then
    echo "-- phase ${name}: $((SECONDS - start)) s"
  else
    echo "-- phase ${name}: $((SECONDS - start)) s, failed (status ${status})"
  fi
  return "$status"
}
