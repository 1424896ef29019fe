#!/usr/bin/env python3
"""Writes a generated outline document: projects holding tasks and notes at
several levels, some tasks tagged (with and without values), some done.

The same --lines and --seed always give the same bytes, so benchmarks and the
comparisons with outside tools in bench/ run on identical inputs.

    bench/generate_outline.py --lines 100000 [--seed 1] [--output FILE]
"""

import argparse
import random
import sys

WORDS = (
    "plan review call write draft send check order book fix update read "
    "budget meeting report garden kitchen invoice travel design notes team "
    "client server backup photos letter groceries doctor ticket slides "
    "release summer week month idea list paper phone email search"
).split()

TAGS = ("@today", "@next", "@waiting", "@flagged", "@home", "@work")
VALUED_TAGS = ("@priority({})", "@due(2027-{:02d}-15)", "@start(2026-12-{:02d})", "@context(errand {})")


def words(rng, low, high):
    return " ".join(rng.choice(WORDS) for _ in range(rng.randint(low, high)))


def tags(rng):
    chosen = []
    if rng.random() < 0.25:
        chosen.append(rng.choice(TAGS))
    if rng.random() < 0.15:
        chosen.append(rng.choice(VALUED_TAGS).format(rng.randint(1, 12)))
    return "".join(" " + tag for tag in chosen)


def generate(lines, seed):
    rng = random.Random(seed)
    out = []
    level = 0
    while len(out) < lines:
        roll = rng.random()
        if roll < 0.08 or not out:
            level = rng.randint(0, 1)
            out.append("\t" * level + words(rng, 1, 3).capitalize() + ":" + tags(rng))
            level += 1
        elif roll < 0.80:
            done = " @done(2026-11-{:02d})".format(rng.randint(1, 30)) if rng.random() < 0.2 else ""
            out.append("\t" * level + "- " + words(rng, 2, 7) + tags(rng) + done)
        else:
            out.append("\t" * (level + 1) + words(rng, 4, 14).capitalize() + ".")
    return "\n".join(out) + "\n"


def main():
    parser = argparse.ArgumentParser(description="Writes a generated outline document.")
    parser.add_argument("--lines", type=int, required=True)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--output")
    arguments = parser.parse_args()
    if arguments.lines < 1:
        parser.error("--lines must be at least 1")
    text = generate(arguments.lines, arguments.seed)
    if arguments.output:
        with open(arguments.output, "w", encoding="utf-8", newline="") as output:
            output.write(text)
    else:
        sys.stdout.write(text)


if __name__ == "__main__":
    main()
