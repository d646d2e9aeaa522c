#!/usr/bin/env bash
# Builds the fuzz preset (clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer, every library instrumented for coverage) and
# runs fuzz targets on their seed corpora.
#
#   scripts/fuzz.sh [TARGET...] [--seconds N] [--runs N] [--parallel N]
#
# With no TARGET every target of the tree runs (build/fuzz/fuzz_targets.txt
# lists them). Each target stops after --seconds N (default 60) or --runs N
# executions, whichever comes first;
# --parallel N runs N targets at a time (one core each). What a run finds is
# kept in fuzz-corpus/<target>/ (not in git), so runs build on each other;
# the seeds in the sources are never changed. A crash leaves its input in
# fuzz-corpus/crashes/<target>/; replay it with
#   build/fuzz/.../<target> fuzz-corpus/crashes/<target>/crash-...
# (the path of the target is printed with the crash). One line per target:
# executions, coverage (edges and features), corpus size, crashes.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$here"

seconds=60
runs=
parallel=1
targets=()
usage() {
  sed -n '2,18p' "$0" | sed 's/^# \{0,1\}//'
  exit "${1:-0}"
}
while [[ $# -gt 0 ]]; do
  case $1 in
  --seconds) seconds=${2:?--seconds needs a number}; shift 2 ;;
  --runs) runs=${2:?--runs needs a number}; shift 2 ;;
  --parallel) parallel=${2:?--parallel needs a number}; shift 2 ;;
  -h | --help) usage 0 ;;
  -*) echo "fuzz.sh: unknown option $1" >&2; usage 2 ;;
  *) targets+=("$1"); shift ;;
  esac
done

cmake --preset fuzz >/dev/null
list=build/fuzz/fuzz_targets.txt
declare -A program seeds
while IFS=$'\t' read -r name path corpus; do
  [[ -n $name ]] || continue
  program[$name]=$path
  seeds[$name]=$corpus
done <"$list"
if [[ ${#targets[@]} -eq 0 ]]; then
  mapfile -t targets < <(cut -f1 "$list" | sort)
fi
for t in "${targets[@]}"; do
  [[ -n ${program[$t]:-} ]] || { echo "fuzz.sh: no fuzz target $t (see $list)" >&2; exit 2; }
done
cmake --build --preset fuzz --target "${targets[@]}"

work=$here/fuzz-corpus
export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$here/scripts/lsan.supp:print_suppressions=0}
export SDL_AUDIODRIVER=dummy

# Runs one target and prints its line.
run() {
  local t=$1 bin=${program[$1]} seed=${seeds[$1]}
  local corpus=$work/$t crashes=$work/crashes/$t log=$work/logs/$t.log
  mkdir -p "$corpus" "$crashes" "$work/logs"
  local bound=(-max_total_time="$seconds")
  [[ -n $runs ]] && bound+=(-runs="$runs")
  local dirs=("$corpus")
  [[ -n $seed && -d $seed ]] && dirs+=("$seed")
  local status=0
  (cd "$work/logs" && "$bin" "${bound[@]}" -print_final_stats=1 -artifact_prefix="$crashes/" \
    -rss_limit_mb=2048 -timeout=30 "${dirs[@]}") >"$log" 2>&1 || status=$?
  local execs cov ft found
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
  ft=$(grep -o 'ft: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
  found=$(find "$crashes" -type f | wc -l)
  printf '%-28s %12s runs  cov %6s  ft %7s  corpus %6s  crashes %s%s\n' "$t" "${execs:-?}" "${cov:-?}" \
    "${ft:-?}" "$(find "$corpus" -type f | wc -l)" "$found" \
    "$([[ $status -ne 0 ]] && echo "  (exit $status; log $log; replay: $bin <input in $crashes>)")"
}

active=0
for t in "${targets[@]}"; do
  run "$t" &
  active=$((active + 1))
  if [[ $active -ge $parallel ]]; then
    wait -n || true
    active=$((active - 1))
  fi
done
wait
