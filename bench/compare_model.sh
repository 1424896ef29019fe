#!/usr/bin/env bash
# Sets the outline model beside outside tools, on the same documents of
# bench/generate_outline.py: opening and saving a 100k-line file as one
# process (bench/model_round_trip) against `wc -l` and against a Python
# read-and-split of the same file, each run in turn so that a drift of the
# machine's speed moves all of them; then the model's benchmark, which prints
# its own ratios (the first and later ends of editing, opening and saving
# against reading and splitting, memory against the file's size). Python is
# the system's, /usr/bin/python3 (a version manager's shim in PATH adds its
# own start-up), and its start-up is timed apart, so that the ratio is also
# given against its work alone. Every figure is the median of the runs; the
# script fails when the round trip takes more than 20 times what wc -l takes.
#
#     bench/compare_model.sh [BUILD_DIR] [RUNS]
#
# BUILD_DIR, an optimised build, defaults to build-bench/ (the Release build
# compare_textdiff.sh makes too), configured and built when needed; RUNS, the
# pairs timed, to 11.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-bench}
runs=${2:-11}
if [[ $# -eq 0 ]]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$build" --target model_round_trip model_bench >/dev/null
fi
for program in "$build/bench/model_round_trip" "$build/bench/model_bench"; do
  [[ -x "$program" ]] || { echo "compare_model: no $program; build the bench targets first" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
interpreter=/usr/bin/python3
[[ -x "$interpreter" ]] || { echo "compare_model: no $interpreter (scripts/install-deps installs it)" >&2; exit 1; }
for lines in 1000 10000 100000; do
  "$interpreter" "$root/bench/generate_outline.py" --lines "$lines" --seed 1 --output "$work/outline-$lines.txt"
done
file=$work/outline-100000.txt

# Wall seconds of one run of a command, its output discarded. The clock is
# the shell's own: a clock program would add its start-up to every timing.
seconds() {
  local start end
  start=$EPOCHREALTIME
  "$@" >/dev/null
  end=$EPOCHREALTIME
  awk -v s="$start" -v e="$end" 'BEGIN { printf "%.6f\n", e - s }'
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.6f\n", a / b }'; }
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

"$build/bench/model_round_trip" "$file" "$work/written.txt"
cmp -s "$file" "$work/written.txt" || { echo "compare_model: the file was not written back as it was read" >&2; exit 1; }

: >"$work/model" >"$work/wc" >"$work/python" >"$work/start" >"$work/by_wc" >"$work/by_python"
for ((i = 0; i < runs; i++)); do
  model=$(seconds "$build/bench/model_round_trip" "$file" "$work/written.txt")
  wc=$(seconds wc -l "$file")
  python=$(seconds "$interpreter" -c 'import sys; open(sys.argv[1], encoding="utf-8").read().split("\n")' "$file")
  start=$(seconds "$interpreter" -c 'import sys')
  echo "$model" >>"$work/model"
  echo "$wc" >>"$work/wc"
  echo "$python" >>"$work/python"
  echo "$start" >>"$work/start"
  ratio "$model" "$wc" >>"$work/by_wc"
  ratio "$model" "$python" >>"$work/by_python"
done

bytes=$(stat -c %s "$file")
printf 'document: 100000 lines, %s bytes (bench/generate_outline.py --seed 1)\n' "$bytes"
printf 'read + parse + write back, whole process: %.1f ms (median of %d)\n' "$(median <"$work/model" | awk '{ print $1 * 1000 }')" "$runs"
printf '  wc -l of the same file:                 %.1f ms: ratio %.1f (target <= 20)\n' \
  "$(median <"$work/wc" | awk '{ print $1 * 1000 }')" "$(median <"$work/by_wc")"
python_ms=$(median <"$work/python" | awk '{ print $1 * 1000 }')
start_ms=$(median <"$work/start" | awk '{ print $1 * 1000 }')
model_ms=$(median <"$work/model" | awk '{ print $1 * 1000 }')
printf '  %s read-and-split of it:   %.1f ms: ratio %.2f\n' "$interpreter" "$python_ms" "$(median <"$work/by_python")"
printf '    its start-up alone: %.1f ms; its work after start-up: %.1f ms: ratio %.2f (target < 1)\n' \
  "$start_ms" "$(awk -v p="$python_ms" -v s="$start_ms" 'BEGIN { print p - s }')" \
  "$(awk -v m="$model_ms" -v p="$python_ms" -v s="$start_ms" 'BEGIN { printf "%.6f", (p > s) ? m / (p - s) : 0 }')"
if [[ -x /usr/bin/time ]]; then
  peak=$(/usr/bin/time -f %M "$build/bench/model_round_trip" "$file" "$work/written.txt" 2>&1 >/dev/null | tail -1)
  printf '  peak memory of that process: %.1f MB, %.1f x the file\n' "$(ratio "$peak" 1024)" "$(ratio "$((peak * 1024))" "$bytes")"
fi
echo
RELLUMO_BENCH_OUTLINES=$work "$build/bench/model_bench" \
  --benchmark_filter='endOfEditing|firstCommit|readParseWrite|readAndSplit|loadedDocumentMemory'
# The round trip's target decides the outcome.
awk -v r="$(median <"$work/by_wc")" 'BEGIN { exit !(r <= 20) }' || { echo "compare_model: the round trip is over 20 times wc -l" >&2; exit 1; }
