/*
 * Checks the download's merge policy on small texts whose outcome can be worked out by hand, and
 * on the merge library's shared cases. Each test builds a MergeInput, runs threeWayMerge and
 * compares the parts of the result that matter to it. The inputs go from plain three-text merges
 * to a second merge fed with the first one's result, then to the cases decided before any merging.
 * Nothing touches a disk or server, so the tests share no state and can run in any order.
 */
#include "sync/three_way_merge.hpp"

#include <gtest/gtest.h>

#include "lib/textdiff/testing/merge_cases.hpp"

namespace syncing {
namespace {

using Local = MergeInput::Local;

// Leaves localUnchanged and withoutMergeBase false; a test that needs them sets them afterwards.
// The base is always present, so u"" means an empty base, not a missing one.
MergeInput edited(std::u16string base, std::u16string local, std::u16string server) {
    MergeInput input;
    input.local = Local::Text;
    input.base = std::move(base);
    input.localText = std::move(local);
    input.serverText = std::move(server);
    return input;
}

// One input with its expected result. An empty `copy` means that no local text may be set aside.
struct Row {
    const char* what;
    MergeInput input;
    std::u16string text;
    bool writeLocal, needsUpload;
    std::optional<std::u16string> copy;
};

TEST(ThreeWayMergeTest, MergesLocalEditsIntoTheServerText) {
    MergeInput unchanged = edited(u"one\ntwo\n", u"one\ntwo\n", u"one\nTWO\n");
    unchanged.localUnchanged = true;
    // The two flags are independent: the first compares the result with the local text, the second
    // with the server's. Disjoint edits give "ONE two THREE", which differs from both, so both are
    // true. Where the local text already holds the server's change, the result equals the local
    // text: no write, but still an upload.
    const Row rows[] = {
        {"local unchanged: the server's text, nothing to upload", unchanged, u"one\nTWO\n", true, false, {}},
        {"disjoint edits: both kept, the result goes up in the clean-up pass",
         edited(u"one\ntwo\nthree\n", u"ONE\ntwo\nthree\n", u"one\ntwo\nTHREE\n"), u"ONE\ntwo\nTHREE\n", true, true, {}},
        {"same line changed beyond repair: the server's text, the local text kept as a copy",
         edited(u"buy milk\n", u"buy oat milk\n", u"sell the old car today\n"), u"sell the old car today\n", true, false,
         u"buy oat milk\n"},
        {"local edits that cover the server's change are kept, not replaced by the download",
         edited(u"a line\nb line\n", u"a line\nB line\nc line\n", u"a line\nB line\n"), u"a line\nB line\nc line\n",
         false, true, {}},
        {"a patch that would land at a wrong place and drop server text: a copy instead",
         edited(u"token1\n", u"token5\ntoken1\ntoken4\n", u"token2\ntoken1\ntoken3\n"), u"token2\ntoken1\ntoken3\n",
         true, false, u"token5\ntoken1\ntoken4\n"},
        {"the server's text is the base itself: the local edits stand",
         edited(u"x\n", u"x\ny\n", u"x\n"), u"x\ny\n", false, true, {}},
    };
    for (const auto& row : rows) {
        MergeResult result = threeWayMerge(row.input);
        EXPECT_EQ(result.text, row.text) << row.what;
        EXPECT_EQ(result.writeLocal, row.writeLocal) << row.what;
        EXPECT_EQ(result.needsUpload, row.needsUpload) << row.what;
        EXPECT_EQ(result.conflictedCopyText, row.copy) << row.what;
        // Holds for merged rows too, where the text itself differs from the server's.
        EXPECT_EQ(result.base, row.input.serverText) << row.what;
    }
}

// The download's policy on the shared cases: the local edits go into the server's text, and on a
// conflict the server's text takes the name and the local text is kept as a copy.
TEST(ThreeWayMergeTest, TheSharedCasesWithTheServerTextKeptOnAConflict) {
    using Outcome = textdiff::ThreeWayMerge::Outcome;
    for (const textdiff::testing::MergeCase& c : textdiff::testing::mergeCases()) {
        const MergeResult result = threeWayMerge(edited(c.base, c.edited, c.target));
        EXPECT_EQ(result.text, c.outcome == Outcome::Conflict ? c.target : c.merged) << c.name;
        // Wider than the check on the text: an outcome that is neither Merged nor Conflict takes
        // the merged text and still keeps a copy.
        const std::optional<std::u16string> copy =
            c.outcome == Outcome::Merged ? std::nullopt : std::optional<std::u16string>(c.edited);
        EXPECT_EQ(result.conflictedCopyText, copy) << c.name;
        EXPECT_EQ(result.needsUpload, result.text != c.target) << c.name;
    }
}

TEST(ThreeWayMergeTest, TheServerTextStaysTheBaseUntilTheMergedTextIsUploaded) {
    // First download: the merged text waits for its upload.
    auto first = threeWayMerge(edited(u"alpha\nbeta\ngamma\n", u"alpha\nbeta local\ngamma\n", u"ALPHA\nbeta\ngamma\n"));
    // Fatal on failure, since the second merge takes this text as its local side.
    ASSERT_EQ(first.text, u"ALPHA\nbeta local\ngamma\n");
    // The server changes again before that upload lands.
    auto second = threeWayMerge(edited(first.base, first.text, u"ALPHA\nbeta\nGAMMA\n"));
    // Against the base "ALPHA, beta, gamma", "beta local" is still a local edit and GAMMA the
    // server's. Were the merged text the base, it would equal the local text, and the server's
    // text would replace "beta local".
    EXPECT_EQ(second.text, u"ALPHA\nbeta local\nGAMMA\n");
    EXPECT_TRUE(second.needsUpload);
    EXPECT_FALSE(second.conflictedCopyText);
}

TEST(ThreeWayMergeTest, ShortCircuitsAndMissingBases) {
    MergeInput bothAddedSame = edited(u"", u"same\n", u"same\n");
    // Equal texts are settled before this flag is looked at, so no copy is made.
    bothAddedSame.withoutMergeBase = true;
    MergeInput bothAddedDifferent = edited(u"", u"mine\n", u"theirs\n");
    bothAddedDifferent.withoutMergeBase = true;
    MergeInput noBase = edited(u"", u"mine\n", u"theirs\n");
    // Removes the base altogether; an empty one would send the texts on to the line merge.
    noBase.base.reset();
    MergeInput placeholder;
    placeholder.local = Local::Placeholder;
    placeholder.serverText = u"from the server\n";
    const Row rows[] = {
        {"local equals server: nothing to do", edited(u"old\n", u"new\n", u"new\n"), u"new\n", false, false, {}},
        {"base equals local: the server's text", edited(u"old\n", u"old\n", u"new\n"), u"new\n", true, false, {}},
        {"added on both sides with the same text: nothing to do", bothAddedSame, u"same\n", false, false, {}},
        {"added on both sides with different texts: the local text is kept as a copy", bothAddedDifferent,
         u"theirs\n", true, false, u"mine\n"},
        {"an edited file without a base: kept as a copy", noBase, u"theirs\n", true, false, u"mine\n"},
        {"a placeholder is simply replaced", placeholder, u"from the server\n", true, false, {}},
    };
    for (const auto& row : rows) {
        MergeResult result = threeWayMerge(row.input);
        EXPECT_EQ(result.text, row.text) << row.what;
        EXPECT_EQ(result.writeLocal, row.writeLocal) << row.what;
        EXPECT_EQ(result.needsUpload, row.needsUpload) << row.what;
        EXPECT_EQ(result.conflictedCopyText, row.copy) << row.what;
        // Only an unreadable local file sets this; readable text is kept through
        // conflictedCopyText.
        EXPECT_FALSE(result.keepLocalFileAsConflictedCopy) << row.what;
    }
}

TEST(ThreeWayMergeTest, AnUnreadableFileIsKeptAsACopyUnlessItIsUnchanged) {
    MergeInput input;
    input.local = Local::Unreadable;
    input.serverText = u"server\n";
    EXPECT_TRUE(threeWayMerge(input).keepLocalFileAsConflictedCopy);
    // The same input with an unchanged date: the file is then just the server's old version, so it
    // is replaced without a copy.
    input.localUnchanged = true;
    auto result = threeWayMerge(input);
    EXPECT_FALSE(result.keepLocalFileAsConflictedCopy);
    EXPECT_TRUE(result.writeLocal);
    EXPECT_EQ(result.text, u"server\n");
}

}  // namespace
}  // namespace syncing
