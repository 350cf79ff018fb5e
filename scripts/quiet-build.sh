# Sourced by the scripts that build quietly: the build's output goes to the
# log file $log, shown only when a step fails. $built names the build in
# the messages ("The demo's build").

# Runs one build step into the log; a failing step shows the log's tail and
# ends the script.
quietly() {
  if ! "$@" >>"$log" 2>&1; then
    # A log that cannot be written is named as such, not as a failed build.
    if ! { echo >>"$log"; } 2>/dev/null; then
      echo "$built stopped: its log $log cannot be written (is the disk full or read-only?)"
      exit 1
    fi
    echo "$built failed; the last lines of its log ($log):"
    tail -n 30 "$log"
    exit 1
  fi
}

# The quiet log would hide the compiler's warnings; their count is named.
name_build_warnings() {
  local warnings
  warnings=$(grep -c 'warning:' "$log" || true)
  [ "$warnings" = 0 ] || echo "$built printed $warnings warning line(s) (\"warning:\" in $log)"
}
