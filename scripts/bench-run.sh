# Sourced by scripts/bench.sh (and by scripts/bench-filter-check.sh, which
# runs it over stand-in programs): runs every benchmark program of a folder
# and judges each run.
#
# run_benchmarks FOLDER [ARGUMENTS...] runs each executable bench_* of the
# folder with the arguments, printing its output, and sets `failed` to the
# programs that failed: those that ended nonzero after measuring, or that
# printed no figure. A program whose benchmarks the filter
# (--benchmark_filter) left out entirely is not run for nothing: it is named
# as matching none and not judged, so a filter can pick part of the suite.
# When no program matched at all, that is the failure, and so is a filter
# that is not a regular expression (named once, the other programs not
# run). Answers 0 when nothing failed.

# Google Benchmark names how its own library was compiled; the system's
# package says DEBUG, which concerns the harness, not the code measured.
debug_line='Library was built as DEBUG'
# A figure is a line of the benchmark library's table: a name, then a time
# with its unit.
figure_line='^[A-Za-z_][^ ]* +[0-9.]+ (ns|us|ms|s) '
# What the library prints when the filter matches none of a program's
# benchmarks (the program may then end 0, or 1 when its own main says so).
no_match_line='Failed to match any benchmarks'
# What it prints, and then ends 0 without measuring, when the filter is not
# a regular expression it can read: every program would say the same.
bad_filter_line='Could not compile benchmark re'

run_benchmarks() {
  local folder=$1 program name status output matched=0 programs=0
  shift
  failed=()
  output=$(mktemp "${TMPDIR:-/tmp}/storage_bench_output.XXXXXX")
  for program in "$folder"/bench_*; do
    [ -x "$program" ] || continue
    programs=$((programs + 1))
    name=$(basename "$program")
    echo
    echo "== $name"
    set +e
    "$program" "$@" 2>&1 | grep -v -F "$debug_line" | tee "$output"
    status=${PIPESTATUS[0]}
    set -e
    if grep -q "$bad_filter_line" "$output"; then
      echo
      echo "!! the filter is not a regular expression the benchmarks can read ($(grep -m 1 "$bad_filter_line" "$output" |
        sed 's/^[^:]*: *//')); no program was judged: $*"
      failed=("the filter (not a regular expression)")
      rm -f "$output"
      return 1
    fi
    if grep -q "$no_match_line" "$output" && ! grep -Eq "$figure_line" "$output"; then
      echo "-- $name: the filter matched none of its benchmarks; not judged"
      continue
    fi
    matched=$((matched + 1))
    if [ "$status" != 0 ]; then
      echo "!! $name failed (exit status $status)"
      failed+=("$name")
    elif ! grep -Eq "$figure_line" "$output"; then
      echo "!! $name measured nothing"
      failed+=("$name (nothing measured)")
    fi
  done
  rm -f "$output"
  if [ "$programs" = 0 ]; then
    echo "no benchmarks yet"
  elif [ "$matched" = 0 ]; then
    echo
    echo "!! no benchmark of the $programs programs matched the arguments: $*"
    failed+=("every program (no benchmark matched)")
  fi
  [ ${#failed[@]} = 0 ]
}
