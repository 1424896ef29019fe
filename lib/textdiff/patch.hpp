#pragma once
// One patch: the diffs of one region, context included, with where the
// region starts and how long it is in the old text (1) and the new text (2).

#include <cstddef>
#include <string>
#include <vector>

#include "lib/textdiff/diff.hpp"

namespace textdiff {

struct Patch {
    std::vector<Diff> diffs;
    std::size_t start1 = 0;
    std::size_t start2 = 0;
    std::size_t length1 = 0;
    std::size_t length2 = 0;

    // The patch that undoes this one: old and new exchanged, insertions
    // and deletions exchanged.
    Patch reverse() const;

    // The unidiff-like text of patch_toText: "@@ -382,8 +481,9 @@" and one
    // line per diff with its text percent-encoded.
    std::u16string toString() const;

    friend bool operator==(const Patch&, const Patch&) = default;
};

}  // namespace textdiff
