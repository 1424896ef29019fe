#pragma once
// The cases every three-way merge of ours must agree on: the shared merge
// itself and each caller's policy (the sync's download, the open document's
// disk merge) run them. In each, the changes that took `base` to `edited` are
// merged into `target`.

#include <span>
#include <string>

#include "lib/textdiff/three_way_merge.hpp"

namespace textdiff::testing {

struct MergeCase {
    const char* name;
    std::u16string base, edited, target;
    std::u16string merged;   // the text on a clean or partial merge; a conflict gives the target
    ThreeWayMerge::Outcome outcome;
};

inline std::span<const MergeCase> mergeCases() {
    using Outcome = ThreeWayMerge::Outcome;
    static const MergeCase cases[] = {
        {"disjoint lines", u"one\ntwo\nthree\n", u"ONE\ntwo\nthree\n", u"one\ntwo\nTHREE\n", u"ONE\ntwo\nTHREE\n",
         Outcome::Merged},
        {"a line added beside an edit", u"Errands:\n\t- Post the letter\n\t- Buy milk\n",
         u"Errands:\n\t- Post the letter\n\t- Buy milk\n\t- Call Ann\n",
         u"Errands:\n\t- Post the letter today\n\t- Buy milk\n",
         u"Errands:\n\t- Post the letter today\n\t- Buy milk\n\t- Call Ann\n", Outcome::Merged},
        {"the same line edited on both sides", u"- Buy milk\n", u"- Buy oat milk\n", u"- Buy milk @today\n",
         u"- Buy milk @today\n", Outcome::Conflict},
        // The patch deletes the edited line and says it applied.
        {"a delete against an edit", u"Errands:\n\t- Post the letter\n\t- Buy milk\n", u"Errands:\n\t- Post the letter\n",
         u"Errands:\n\t- Post the letter\n\t- Buy milk and eggs\n", u"Errands:\n\t- Post the letter\n\t- Buy milk and eggs\n",
         Outcome::Conflict},
        // Placed by its context alone, the patch would land beside the wrong "token1".
        {"lines that occur twice", u"token1\n", u"token5\ntoken1\ntoken4\n", u"token2\ntoken1\ntoken3\n",
         u"token2\ntoken1\ntoken3\n", Outcome::Conflict},
        {"an empty base", u"", u"- new\n", u"- other\n", u"- new\n- other\n", Outcome::Merged},
        {"the target is the base", u"x\n", u"x\ny\n", u"x\n", u"x\ny\n", Outcome::Merged},
        {"lines ended by CR LF", u"a\r\nb\r\nc\r\n", u"A\r\nb\r\nc\r\n", u"a\r\nb\r\nc\r\nd\r\n", u"A\r\nb\r\nc\r\nd\r\n",
         Outcome::Merged},
    };
    return cases;
}

}  // namespace textdiff::testing
