#pragma once
// The three-way merge both the sync's download and the open document's disk
// merge make: the changes that took `base` to `edited` are made as text
// patches and applied to `target`. Patches are placed fuzzily, so the result
// is checked by whole lines: it may drop only lines the edits removed and add
// only lines they added. Each caller decides what a conflict keeps.

#include <string>
#include <string_view>

namespace textdiff {

struct ThreeWayMerge {
    enum class Outcome {
        Merged,     // every change placed, no line of the target lost
        Partial,    // some change could not be placed and is left out of `text`
        Conflict,   // the merge would drop or make up a line (one both sides edited, say): `text` is the target
    };
    std::u16string text;
    Outcome outcome = Outcome::Merged;

    bool clean() const { return outcome == Outcome::Merged; }
};

ThreeWayMerge threeWayMerge(std::u16string_view base, std::u16string_view edited, std::u16string_view target);

}  // namespace textdiff
