#!/usr/bin/env bash
# Times patch_make + patch_apply, and patch_apply alone, of one-line changes
# in a generated outline document of about 1 MB, here (bench/textdiff_bench,
# Release build) and in Debian's python3-diff-match-patch (run by the system's
# /usr/bin/python3), on the same texts, and prints how many times faster ours
# is: the medians of repeated runs on each side. The changes ("edited " typed
# three characters into a line): in the first line, in the first line after
# the middle, in the last line, and in a middle line whose neighbours occur
# again far away (the lines around it copied to the start), so that the
# patch's context grows as far as it can. Fails when a change's make and
# apply is less than ten times faster.
#
#   bench/compare_textdiff.sh [LINES]     (default 25000 lines, about 1 MB)
#
# RELLUMO_BENCH_BUILD_DIR picks the Release build directory (default
# build-bench/); it is configured and textdiff_bench built when needed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${RELLUMO_BENCH_BUILD_DIR:-$root/build-bench}
lines=${1:-25000}
# Only the system interpreter sees Debian's Python packages.
reference_python=/usr/bin/python3

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build_dir" --target textdiff_bench >/dev/null

# The generator writes ASCII only, so both sides count the same characters.
"$reference_python" "$root/bench/generate_outline.py" --lines "$lines" --seed 1 --output "$work/document.txt"
mkdir "$work/shapes"

# The changed texts, and the reference's medians.
"$reference_python" - "$work/document.txt" "$work/shapes" "$work/reference.json" <<'EOF'
import json
import statistics
import sys
import time

from diff_match_patch import diff_match_patch

with open(sys.argv[1], encoding="utf-8", newline="") as file:
    document = file.read()


def edited(text, line_start):
    return text[: line_start + 3] + "edited " + text[line_start + 3 :]


def middle_line(text):
    return text.find("\n", len(text) // 2) + 1


lines = document.splitlines(keepends=True)
middle = document.count("\n", 0, middle_line(document))
repeated = "".join(lines[:1] + lines[middle - 10 : middle + 11] + lines[1:])
repeated_line = len("".join(lines[:1] + lines[middle - 10 : middle + 11] + lines[1:middle]))
shapes = {
    "1-start": (document, edited(document, 0)),
    "2-middle": (document, edited(document, middle_line(document))),
    "3-end": (document, edited(document, document.rfind("\n", 0, len(document) - 1) + 1)),
    "4-repeated-neighbours": (repeated, edited(repeated, repeated_line)),
}

dmp = diff_match_patch()
reference = {}
for name, (before, after) in shapes.items():
    for suffix, text in (("before", before), ("after", after)):
        with open(f"{sys.argv[2]}/{name}.{suffix}", "w", encoding="utf-8", newline="") as file:
            file.write(text)
    both, alone = [], []
    for _ in range(31):
        start = time.perf_counter()
        patches = dmp.patch_make(before, after)
        made = time.perf_counter()
        applied, _ = dmp.patch_apply(patches, before)
        both.append(time.perf_counter() - start)
        alone.append(time.perf_counter() - made)
        if applied != after:
            sys.exit(f"the reference's patch of {name} did not apply")
    reference[name] = {"both": statistics.median(both), "apply": statistics.median(alone)}
with open(sys.argv[3], "w") as file:
    json.dump(reference, file)
EOF

"$build_dir/bench/textdiff_bench" --shapes="$work/shapes" --benchmark_filter='^BM_Patch(MakeAndApply|Apply)/' \
  --benchmark_repetitions=15 --benchmark_report_aggregates_only=true --benchmark_format=json >"$work/ours.json"

"$reference_python" - "$work/reference.json" "$work/ours.json" "$(wc -c <"$work/document.txt")" <<'EOF'
import json
import sys

with open(sys.argv[1]) as file:
    reference = json.load(file)
with open(sys.argv[2]) as file:
    results = json.load(file)["benchmarks"]
scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}
ours = {}
for result in results:
    if result.get("aggregate_name") == "median":
        kind, name = result["run_name"].split("/", 1)
        ours[(kind, name)] = result["real_time"] * scale[result["time_unit"]]

print(f"one-line changes in {int(sys.argv[3]) / 1e6:.2f} MB, medians; python3-diff-match-patch against ours:")
print(f"  {'change':24} {'make + apply':>28} {'apply alone':>28}")
missed = []
for name, times in reference.items():
    both, alone = ours[("BM_PatchMakeAndApply", name)], ours[("BM_PatchApply", name)]
    print(f"  {name[2:]:24} {times['both'] * 1e3:7.3f} / {both * 1e3:6.3f} ms {times['both'] / both:5.1f}x"
          f"   {times['apply'] * 1e3:7.3f} / {alone * 1e3:6.3f} ms {times['apply'] / alone:5.1f}x")
    if times["both"] / both < 10:
        missed.append(name[2:])
print("target: make + apply at least 10x faster on every change" + (f"; missed on {', '.join(missed)}" if missed else ": met"))
sys.exit(1 if missed else 0)
EOF
