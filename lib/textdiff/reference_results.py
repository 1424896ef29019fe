#!/usr/bin/python3
"""Computes the reference library's results for the cases that
reference_library_test.cpp writes, one case per line, for that test to
compare with ours. Runs with Debian's python3-diff-match-patch, which only
the system interpreter sees.

Input line:  <text1> <text2> <text3> <pattern> <loc>
Output line: tab-separated fields, in the order of FIELDS below.

Texts are written as "x" and the hex of their UTF-16BE code units, so that
both sides count characters alike (the test keeps to the basic plane without
surrogates, where a code point is one code unit). Diffs are written as
comma-separated "<op><text>", op one of "-", "+", "=".
"""

import sys

from diff_match_patch import diff_match_patch

FIELDS = (
    "diff_main without line mode",
    "diff_main",
    "diff_main + diff_cleanupSemantic",
    "diff_main + diff_cleanupEfficiency",
    "patch_make as text",
    "patch_apply to text3: text",
    "patch_apply to text3: flags",
    "patch_apply to text3: padding damaged",
    "match_main of pattern in text3",
)

OPERATIONS = {diff_match_patch.DIFF_DELETE: "-", diff_match_patch.DIFF_INSERT: "+", diff_match_patch.DIFF_EQUAL: "="}


class Reference(diff_match_patch):
    """The Python edition with one fault of its own put right: its
    patch_splitMax loops over the count the list had at the start, so once a
    patch is split into pieces, the big patches after it stay whole (and the
    pieces are looked at instead). The family's other editions, and ours,
    split every patch; repeating the step until nothing changes gives their
    result, as a split piece is not split again."""

    def patch_splitMax(self, patches):
        while True:
            before = self.patch_toText(patches)
            super().patch_splitMax(patches)
            if self.patch_toText(patches) == before:
                return

    def patch_addPadding(self, patches):
        self.padding = super().patch_addPadding(patches)
        return _PaddingWatch(self.padding, self)

    def patch_apply(self, patches, text):
        self.padding_damaged = False
        applied, flags = super().patch_apply(patches, text)
        return str(applied), flags


class _PaddingWatch(str):
    """The padding, and the padded text made with it, that see the padding
    stripped off at the end of patch_apply: the one slice from the padding's
    length to minus that length. The reference strips as many characters as the padding has from
    both ends, so where one of its edits reached into the padding, it cuts
    text or leaves padding characters in. Ours keeps every edit inside the
    text; the test compares those cases apart."""

    def __new__(cls, text, watcher):
        watched = super().__new__(cls, text)
        watched.watcher = watcher
        return watched

    def __add__(self, other):
        return _PaddingWatch(str.__add__(self, other), self.watcher)

    def __getitem__(self, key):
        padding = self.watcher.padding
        if isinstance(key, slice) and padding and key.start == len(padding) and key.stop == -len(padding):
            if not (self.startswith(padding) and self.endswith(padding)):
                self.watcher.padding_damaged = True
        return _PaddingWatch(str.__getitem__(self, key), self.watcher)


def decode(field):
    if not field.startswith("x"):
        raise ValueError("not a text field: " + field[:20])
    return bytes.fromhex(field[1:]).decode("utf-16-be")


def encode(text):
    return "x" + text.encode("utf-16-be").hex()


def encode_diffs(diffs):
    return ",".join(OPERATIONS[operation] + encode(text) for operation, text in diffs)


def results(dmp, text1, text2, text3, pattern, loc):
    raw = dmp.diff_main(text1, text2, False)
    lines = dmp.diff_main(text1, text2)
    semantic = list(lines)
    dmp.diff_cleanupSemantic(semantic)
    efficiency = list(lines)
    dmp.diff_cleanupEfficiency(efficiency)
    patches = dmp.patch_make(text1, text2)
    applied, flags = dmp.patch_apply(patches, text3)
    return (
        encode_diffs(raw),
        encode_diffs(lines),
        encode_diffs(semantic),
        encode_diffs(efficiency),
        encode(dmp.patch_toText(patches)),
        encode(applied),
        "".join("1" if flag else "0" for flag in flags),
        "1" if dmp.padding_damaged else "0",
        str(dmp.match_main(text3, pattern, loc)),
    )


def main():
    dmp = Reference()
    # No deadline to reach, so that both sides give the full result; any
    # positive value keeps the half-match speed-up on.
    dmp.Diff_Timeout = 1000.0
    for line in sys.stdin:
        text1, text2, text3, pattern, loc = line.split()
        fields = results(dmp, decode(text1), decode(text2), decode(text3), decode(pattern), int(loc))
        sys.stdout.write("\t".join(fields) + "\n")


if __name__ == "__main__":
    main()
