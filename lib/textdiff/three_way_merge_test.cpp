/*
 * Checks the merge against a shared table of cases, comparing both text and outcome, and then the
 * case of an edit that cannot be placed.
 */
#include "lib/textdiff/three_way_merge.hpp"

#include <gtest/gtest.h>

#include "lib/textdiff/testing/merge_cases.hpp"
#include "lib/textdiff/testing/test_printers.hpp"

namespace textdiff {
namespace {

TEST(ThreeWayMerge, MergesOnlyWhatTheEditsChanged) {
    for (const testing::MergeCase& c : testing::mergeCases()) {
        const ThreeWayMerge merge = threeWayMerge(c.base, c.edited, c.target);
        // Compared in printable form, so a mismatch shows control and non-ASCII characters as
        // escapes.
        EXPECT_EQ(printable(merge.text), printable(c.merged)) << c.name;
        EXPECT_EQ(merge.outcome, c.outcome) << c.name;
    }
}

TEST(ThreeWayMerge, AChangeThatFindsNoPlaceIsLeftOut) {
    // The target shares nothing with the base: the edit has no context to land on.
    const std::u16string base = u"The quick brown fox jumps over the lazy dog\n";
    const std::u16string edited = u"The quick brown cat jumps over the lazy dog\n";
    const std::u16string target = u"Entirely different words here, nothing alike at all\n";
    const ThreeWayMerge merge = threeWayMerge(base, edited, target);
    // Partial rather than Conflict: with its only edit left out, the target loses no line and
    // gains none.
    EXPECT_EQ(merge.outcome, ThreeWayMerge::Outcome::Partial);
    EXPECT_EQ(merge.text, target);
}

}  // namespace
}  // namespace textdiff
