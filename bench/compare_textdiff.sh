#!/usr/bin/env bash
# Times patch_make + patch_apply of a one-line change in a generated outline
# document of about 1 MB, here (bench/textdiff_bench, Release build) and in
# Debian's python3-diff-match-patch, on the same document and the same
# change, and prints how many times faster ours is.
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
python3 "$root/bench/generate_outline.py" --lines "$lines" --seed 1 --output "$work/document.txt"

"$build_dir/bench/textdiff_bench" --document="$work/document.txt" \
  --benchmark_filter='^BM_PatchMakeAndApplyDocument$' --benchmark_repetitions=7 \
  --benchmark_format=json >"$work/ours.json"

"$reference_python" - "$work/document.txt" "$work/ours.json" <<'EOF'
import json
import sys
import time

from diff_match_patch import diff_match_patch

with open(sys.argv[1], encoding="utf-8", newline="") as file:
    before = file.read()
# The change textdiff_bench makes: "edited " typed three characters into the
# first line that starts after the middle.
line = before.find("\n", len(before) // 2) + 1
after = before[: line + 3] + "edited " + before[line + 3 :]

# The best of several runs on each side: on a shared machine the slower runs
# measure the machine more than the code.
dmp = diff_match_patch()
times = []
for _ in range(21):
    start = time.perf_counter()
    patches = dmp.patch_make(before, after)
    applied, _ = dmp.patch_apply(patches, before)
    times.append(time.perf_counter() - start)
    if applied != after:
        sys.exit("the reference's patch did not apply")
reference = min(times)

with open(sys.argv[2]) as file:
    results = json.load(file)["benchmarks"]
scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}
ours = min(result["real_time"] * scale[result["time_unit"]] for result in results if result["run_type"] == "iteration")

print(f"patch_make + patch_apply, one-line change in {len(before) / 1e6:.2f} M characters (best runs):")
print(f"  python3-diff-match-patch {reference * 1e3:8.3f} ms")
print(f"  ours                     {ours * 1e3:8.3f} ms")
print(f"  ours is {reference / ours:.1f}x faster (target: at least 10x)")
EOF
