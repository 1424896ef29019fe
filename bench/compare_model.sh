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
# given against its work alone.
#
# Each process is timed twice: in processor time (user and system, from the
# kernel's account of the process), which other work on a busy machine does
# not stretch, and in wall time. Every figure is the median of the runs (a
# ratio: the median of the runs' ratios). The target is a round trip of at
# most 12 times the processor time of wc -l. It is nearer where the kernel
# clears fresh pages fast (13 times on one machine) than where clearing
# them is slow (a virtual machine whose host takes back the memory a
# process frees, about 30 times): past it the script says "target not met",
# and it fails past 45 times, more than any machine it was measured on took,
# which is a regression rather than the machine. Beside it the script times
# the round trip's floor (model_round_trip --floor): the same read, decoding
# and write with a string of its own for every line, which any model that
# keeps each line apart does; where the floor itself takes over 12 times,
# the machine cannot meet the target and the script says so. The round trip should also
# take less processor time than the Python read-and-split's work after its
# start-up; where it does not, the script says "target not met" too (on the
# machine of 30 times, it took twice that work). It also says whether the
# kernel gave the program's allocator the huge pages it asks for: on small
# pages the kernel's first-touch faults are most of the round trip's time.
#
#     bench/compare_model.sh [BUILD_DIR] [RUNS] [--ratios-only]
#
# BUILD_DIR, an optimised build, defaults to build-bench/ (the Release build
# compare_textdiff.sh makes too), configured and built when needed; RUNS, the
# pairs timed, to 11. --ratios-only leaves out the model's benchmark.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-bench}
runs=${2:-11}
ratios_only=${3:-}
if [[ $# -eq 0 ]]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$build" --target model_round_trip model_bench >/dev/null
fi
programs=("$build/bench/model_round_trip")
[[ "$ratios_only" == --ratios-only ]] || programs+=("$build/bench/model_bench")
for program in "${programs[@]}"; do
  [[ -x "$program" ]] || { echo "compare_model: no $program; build the bench targets first" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
interpreter=/usr/bin/python3
[[ -x "$interpreter" ]] || { echo "compare_model: no $interpreter (scripts/install-deps installs it)" >&2; exit 1; }
lengths=(100000)
[[ "$ratios_only" == --ratios-only ]] || lengths=(1000 10000 100000)
for lines in "${lengths[@]}"; do
  "$interpreter" "$root/bench/generate_outline.py" --lines "$lines" --seed 1 --output "$work/outline-$lines.txt"
done
file=$work/outline-100000.txt

"$build/bench/model_round_trip" "$file" "$work/written.txt"
cmp -s "$file" "$work/written.txt" || { echo "compare_model: the file was not written back as it was read" >&2; exit 1; }

# Times the processes in turn, from the kernel's account of each (wait4);
# the interpreter that times them is not in their figures. Exits 1 past
# the limit of a regression.
"$interpreter" - "$build/bench/model_round_trip" "$file" "$work/written.txt" "$interpreter" "$runs" <<'EOF'
import os
import statistics
import subprocess
import sys
import time

program, file, written, interpreter, runs = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4], int(sys.argv[5])
commands = {
    "model": [program, file, written],
    "floor": [program, "--floor", file, written],
    "wc": ["wc", "-l", file],
    "python": [interpreter, "-c", r'import sys; open(sys.argv[1], encoding="utf-8").read().split("\n")', file],
    "start": [interpreter, "-c", "import sys"],
}


def vmstat(name):
    try:
        with open("/proc/vmstat") as stats:
            for line in stats:
                key, value = line.split()
                if key == name:
                    return int(value)
    except OSError:
        pass
    return None


def timed(command):
    start = time.perf_counter()
    process = subprocess.Popen(command, stdout=subprocess.DEVNULL)
    _, status, usage = os.wait4(process.pid, 0)
    wall = time.perf_counter() - start
    if status != 0:
        sys.exit(f"compare_model: {command[0]} failed")
    return {"wall": wall, "cpu": usage.ru_utime + usage.ru_stime, "peak": usage.ru_maxrss * 1024}


fallbacks = vmstat("thp_fault_fallback")
times = {name: [] for name in commands}
for _ in range(runs):
    for name, command in commands.items():
        times[name].append(timed(command))
fallbacks = None if fallbacks is None else vmstat("thp_fault_fallback") - fallbacks


def median(name, field):
    return statistics.median(run[field] for run in times[name])


def ratio(name, other, field):
    return statistics.median(a[field] / b[field] for a, b in zip(times[name], times[other]))


def ms(seconds):
    return f"{seconds * 1e3:7.1f} ms"


size = os.path.getsize(file)
print(f"document: 100000 lines, {size} bytes (bench/generate_outline.py --seed 1); medians of {runs} runs, each")
print("in processor time (user + system) and in wall time:")
print(f"read + parse + write back, whole process: {ms(median('model', 'cpu'))} processor, {ms(median('model', 'wall'))} wall")
print(f"  wc -l of the same file:                 {ms(median('wc', 'cpu'))} processor, {ms(median('wc', 'wall'))} wall: "
      f"ratio {ratio('model', 'wc', 'cpu'):.1f} processor (target <= 12), {ratio('model', 'wc', 'wall'):.1f} wall")
print(f"  its floor, the same read and write with a string for each line: {ms(median('floor', 'cpu'))} processor, "
      f"{ratio('floor', 'wc', 'cpu'):.1f} x wc -l; the round trip {ratio('model', 'floor', 'cpu'):.2f} x the floor")
print(f"  {interpreter} read-and-split of it:   {ms(median('python', 'cpu'))} processor, {ms(median('python', 'wall'))} wall: "
      f"ratio {ratio('model', 'python', 'cpu'):.2f} processor, {ratio('model', 'python', 'wall'):.2f} wall")
work = median("python", "cpu") - median("start", "cpu")
print(f"    its start-up alone: {ms(median('start', 'cpu'))} processor; its work after start-up: {ms(work)}: "
      f"ratio {median('model', 'cpu') / work if work > 0 else 0:.2f} (target < 1)")
peak = median("model", "peak")
print(f"  peak memory of that process: {peak / 2**20:.1f} MB, {peak / size:.1f} x the file")
try:
    with open("/sys/kernel/mm/transparent_hugepage/enabled") as setting:
        mode = setting.read().split("[")[1].split("]")[0]
except (OSError, IndexError):
    mode = "unknown"
granted = "" if fallbacks is None else (", all granted" if fallbacks == 0 else f", {fallbacks} refused on the machine meanwhile (small pages instead)")
print(f"  the kernel's transparent huge pages: {mode}{granted}")
if ratio("model", "wc", "cpu") > 45:
    print("compare_model: the round trip takes over 45 times the processor time of wc -l", file=sys.stderr)
    sys.exit(1)
if ratio("model", "wc", "cpu") > 12:
    print("compare_model: target not met: the round trip takes over 12 times the processor time of wc -l"
          + (f" (its floor takes {ratio('floor', 'wc', 'cpu'):.1f} times on this machine)" if ratio("floor", "wc", "cpu") > 12 else ""))
if work > 0 and median("model", "cpu") >= work:
    print("compare_model: target not met: the round trip takes longer than the Python read-and-split's work")
EOF

[[ "$ratios_only" == --ratios-only ]] && exit 0
echo
RELLUMO_BENCH_OUTLINES=$work "$build/bench/model_bench" \
  --benchmark_filter='endOfEditing|firstCommit|readParseWrite|readAndSplit|loadedDocumentMemory'
