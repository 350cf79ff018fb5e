#!/usr/bin/env bash
# Checks how scripts/bench.sh judges a run (scripts/bench-run.sh) without
# building the benchmarks: stand-in programs print what Google Benchmark
# prints (a table line per benchmark that matches the filter, "Failed to
# match any benchmarks" when none does, "Could not compile benchmark re"
# for a filter that is not a regular expression, ending 0 as the library's own main
# does or 1 as the programs with their own main do), and each case checks
# the verdict.
#   bash scripts/bench-filter-check.sh
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/bench-run.sh
work=$(mktemp -d /tmp/storage_bench_filter.XXXXXX)
trap 'rm -rf "$work"' EXIT

# A stand-in named bench_NAME with benchmarks BENCHMARKS (separated by
# blanks) that ends STATUS after measuring and NO_MATCH_STATUS when the
# filter matched none of them.
stand_in() {
  local name=$1 benchmarks=$2 status=$3 no_match_status=$4
  cat >"$work/bench_$name" <<STANDIN
#!/usr/bin/env bash
filter=.
for argument in "\$@"; do
  case \$argument in --benchmark_filter=*) filter=\${argument#--benchmark_filter=} ;; esac
done
[[ x =~ \$filter ]]
if [ \$? = 2 ]; then
  echo "Could not compile benchmark re: the pattern \$filter is not valid" >&2
  exit 0
fi
matched=0
for benchmark in $benchmarks; do
  if [[ \$benchmark =~ \$filter ]]; then
    printf '%-30s %8s ms %8s ms %8s\n' "\$benchmark" 12.5 12.1 40
    matched=1
  fi
done
if [ "\$matched" = 0 ]; then
  echo "Failed to match any benchmarks against regex: \$filter" >&2
  exit $no_match_status
fi
exit $status
STANDIN
  chmod +x "$work/bench_$name"
}
stand_in plain "BM_XmlWriterWriteTree BM_SimpleXmlParserAllEvents" 0 0
stand_in own_main "BM_ConfigRead BM_TreeRead" 0 1
stand_in another "BM_CacheFill" 0 1

problems=()
# One case: its name, the arguments, the status run_benchmarks must answer
# (0 or nonzero), and a pattern its output must show.
judged() {
  local name=$1 arguments=$2 expected=$3 shown=$4 status=0 screen
  screen="$work/${name// /-}.screen"
  # shellcheck disable=SC2086
  run_benchmarks "$work" $arguments >"$screen" 2>&1 || status=$?
  if [ "$expected" = 0 ] && [ "$status" != 0 ]; then
    problems+=("$name: answered $status, failed: ${failed[*]}")
  elif [ "$expected" != 0 ] && [ "$status" = 0 ]; then
    problems+=("$name: answered 0")
  elif ! grep -Eq "$shown" "$screen"; then
    problems+=("$name: the output does not show \"$shown\": $(cat "$screen")")
  else
    echo "bench filter check: $name: answered $status, as expected"
  fi
}

judged "one benchmark matched" "--benchmark_filter=^BM_TreeRead$" 0 \
  "bench_plain: the filter matched none of its benchmarks; not judged"
judged "one benchmark matched, its figure shown" "--benchmark_filter=^BM_TreeRead$" 0 "^BM_TreeRead +12.5 ms"
judged "no filter" "" 0 "^BM_CacheFill"
judged "nothing matched" "--benchmark_filter=NOMATCH" 1 \
  "no benchmark of the 3 programs matched the arguments: --benchmark_filter=NOMATCH"
judged "a filter that is not a regular expression" "--benchmark_filter=Tree(" 1 \
  "the filter is not a regular expression the benchmarks can read"
stand_in another "BM_CacheFill" 3 1
judged "a matched program that fails" "--benchmark_filter=Cache|Tree" 1 "bench_another failed \(exit status 3\)"
stand_in another "BM_CacheFill" 0 1
printf '#!/usr/bin/env bash\necho "no table"\n' >"$work/bench_silent"
chmod +x "$work/bench_silent"
judged "a program that prints no figure" "" 1 "bench_silent measured nothing"

if [ ${#problems[@]} != 0 ]; then
  printf 'bench filter check: FAILED: %s\n' "${problems[@]}"
  exit 1
fi
echo "bench filter check: passed"
