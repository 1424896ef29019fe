// Merging the file's changes into the open outline: what the user typed since
// the base is never merged away.

#include <gtest/gtest.h>

#include "document/disk_merge.hpp"
#include "lib/textdiff/testing/merge_cases.hpp"
#include "platform/foundation/text.hpp"

namespace document {
namespace {

TEST(DiskMerge, KeepsWhatTheUserTypedWhateverTheFileDid) {
    struct Case {
        const char* name;
        std::u16string base, disk, outline;
        DiskMerge expected;
    } cases[] = {
        {"file unchanged", u"a\nb\n", u"a\nb\n", u"a\nbx\n", {u"a\nbx\n", false, false}},
        {"nothing typed", u"a\nb\n", u"a\nc\n", u"a\nb\n", {u"a\nc\n", true, false}},
        {"other lines on both sides", u"Errands:\n\t- Post the letter\n\t- Buy milk\n",
         u"Errands:\n\t- Post the letter\n\t- Buy milk\n\t- Call Ann\n",
         u"Errands:\n\t- Post the letter today\n\t- Buy milk\n",
         {u"Errands:\n\t- Post the letter today\n\t- Buy milk\n\t- Call Ann\n", true, false}},
        // The patch deletes the line with the typing in it and says it applied.
        {"the file deleted the line being typed in", u"Errands:\n\t- Post the letter\n\t- Buy milk\n",
         u"Errands:\n\t- Post the letter\n", u"Errands:\n\t- Post the letter\n\t- Buy milk and eggs\n",
         {u"Errands:\n\t- Post the letter\n\t- Buy milk and eggs\n", true, true}},
        {"both edited one line", u"- Buy milk\n", u"- Buy oat milk\n", u"- Buy milk @today\n",
         {u"- Buy milk @today\n", true, true}},
        // The outline ends its last line with a line feed, which the file's last line lacks.
        {"a line added after a last line without a line feed", u"- call Ann", u"- call Ann\n- buy milk",
         u"- call Ann\n", {u"- call Ann\n- buy milk", true, false}},
        {"the same, with the last line typed in", u"hello\nmore", u"hello\nmore\nthird", u"hello\nmore!\n",
         {u"hello\nmore!\nthird\n", true, false}},
    };
    for (const Case& c : cases) {
        const DiskMerge merge = mergeDiskChanges(c.base, c.disk, c.outline);
        EXPECT_EQ(platform::utf8(merge.text), platform::utf8(c.expected.text)) << c.name;
        EXPECT_EQ(merge.changed, c.expected.changed) << c.name;
        EXPECT_EQ(merge.conflicted, c.expected.conflicted) << c.name;
    }
}

// The disk merge's policy on the shared cases: the file's changes go into the outline, and on a
// conflict the outline keeps its text whole.
TEST(DiskMerge, TheSharedCasesWithTheOutlineKeptOnAConflict) {
    using Outcome = textdiff::ThreeWayMerge::Outcome;
    for (const textdiff::testing::MergeCase& c : textdiff::testing::mergeCases()) {
        const DiskMerge merge = mergeDiskChanges(c.base, c.edited, c.target);
        const std::u16string& expected = c.outcome == Outcome::Conflict ? c.target : c.merged;
        EXPECT_EQ(platform::utf8(merge.text), platform::utf8(expected)) << c.name;
        EXPECT_TRUE(merge.changed) << c.name;
        EXPECT_EQ(merge.conflicted, c.outcome != Outcome::Merged) << c.name;
    }
}

}  // namespace
}  // namespace document
