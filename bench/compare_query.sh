#!/usr/bin/env bash
# Times a query over every line of a generated outline of 100,000 lines, in
# process (bench/query_bench --outline, the tree already parsed, through its
# search as a document's filter runs it), against a
# whole-process `grep -c` of the nearest pattern on the same file: a tag
# ("@due" against grep -c @due), a project and not a tag ("project Inbox and
# not @done" against grep -c Inbox), a word ("review" against grep -c review).
# Both in processor time, in turn, round after round, so that a drift of a
# busy machine's speed moves both; the figures are the medians of the rounds.
# The target: each query at most 4 times grep's time; it reports "target not
# met" where a query misses it, and fails only where a query does not run.
# Beside them it prints their floor: the same search reaching every line's
# section and reading the first character of its text, which any query over
# the lines does before it tests anything.
#
#   bench/compare_query.sh [LINES] [ROUNDS] [BUILD_DIR]
#
# LINES: 100000 unless given; ROUNDS: 7. BUILD_DIR names an optimised build
# whose bench/query_bench is timed as it is; without it RELLUMO_BENCH_BUILD_DIR
# picks a Release build directory (default build-bench/), configured and
# query_bench built when needed. The test command runs it (ctest's compare_query).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
lines=${1:-100000}
rounds=${2:-7}
build_dir=${3:-}
if [[ -z "$build_dir" ]]; then
  build_dir=${RELLUMO_BENCH_BUILD_DIR:-$root/build-bench}
  [[ -f "$build_dir/CMakeCache.txt" ]] || cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$build_dir" --target query_bench >/dev/null
fi
python=/usr/bin/python3
[[ -x "$python" ]] || { echo "compare_query: no $python (scripts/install-deps installs it)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$python" "$root/bench/generate_outline.py" --lines "$lines" --seed 1 --output "$work/document.txt"

"$python" - "$build_dir/bench/query_bench" "$work/document.txt" "$rounds" "$lines" <<'PY'
import json
import resource
import statistics
import subprocess
import sys

bench, document, rounds = sys.argv[1], sys.argv[2], int(sys.argv[3])
# The queries by query_bench's names, each with the grep it is set beside.
queries = {
    "tag": ("@due", "@due"),
    "project": ("project Inbox and not @done", "Inbox"),
    "word": ("review", "review"),
}
scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}


def children_seconds():
    usage = resource.getrusage(resource.RUSAGE_CHILDREN)
    return usage.ru_utime + usage.ru_stime


def grep_seconds(pattern):
    # The median of five whole processes; grep -c exits 1 when nothing matches.
    times = []
    for _ in range(5):
        before = children_seconds()
        subprocess.run(["grep", "-c", "--", pattern, document], stdout=subprocess.DEVNULL, check=False)
        times.append(children_seconds() - before)
    return statistics.median(times)


ours, greps = {name: [] for name in queries}, {name: [] for name in queries}
# The floor: reaching every line and reading the first character of its text, against this round's greps.
walks, walkRatios = [], []
for _ in range(rounds):
    for name, (_, pattern) in queries.items():
        greps[name].append(grep_seconds(pattern))
    result = subprocess.run([bench, f"--outline={document}", "--benchmark_filter=^BM_(QueryOverFile/|WalkOverFile$)",
                             "--benchmark_min_time=0.1", "--benchmark_format=json"],
                            capture_output=True, text=True, check=True)
    for run in json.loads(result.stdout)["benchmarks"]:
        seconds = run["cpu_time"] * scale[run["time_unit"]]
        if run["name"] == "BM_WalkOverFile":
            walks.append(seconds)
            walkRatios.append(seconds / statistics.median(greps[query][-1] for query in queries))
        else:
            ours[run["name"].split("/", 1)[1]].append(seconds)

print(f"queries over a generated outline of {sys.argv[4]} lines, processor time, medians of {rounds} rounds:")
print(f"  {'query':32} {'in process':>12} {'grep -c':>10} {'ratio':>7}")
for name, (query, pattern) in queries.items():
    if len(ours[name]) != rounds:
        sys.exit(f"compare_query: query_bench did not time {name}")
    mine, theirs = statistics.median(ours[name]), statistics.median(greps[name])
    ratio = statistics.median(o / g for o, g in zip(ours[name], greps[name]) if g > 0) if theirs > 0 else 0
    verdict = "ok" if ratio <= 4 else "target not met"
    print(f"  {query:32} {mine * 1e3:9.2f} ms {theirs * 1e3:7.2f} ms {ratio:6.1f}x   {verdict} (grep -c {pattern})")
if len(walks) != rounds:
    sys.exit("compare_query: query_bench did not time the walk over the lines")
print(f"  {'floor: reaching every line':32} {statistics.median(walks) * 1e3:9.2f} ms {'':>10} {statistics.median(walkRatios):6.1f}x"
      "   (against the greps' median)")
print("target: each query at most 4 times the processor time of grep -c on the same file")
PY
