/*
 * Checks the counts on a small outline that mixes projects, tasks and notes, done and open, and
 * then the message made from them. A second test sets a count by hand to look at number grouping,
 * and counts an empty tree.
 */
#include "document/document_statistics.hpp"

#include <gtest/gtest.h>

#include "model/tree.hpp"
#include "platform/foundation/text.hpp"
#include "platform/testing/test_context.hpp"

namespace document {
namespace {

using DocumentStatisticsTest = platform::TestContext;

TEST_F(DocumentStatisticsTest, CountsTheWholeDocumentAndWritesTheMessage) {
    // Sweep is open although its project Home is done, so 3 completed tasks of 5 (Mow, Report and
    // Call) also shows that a project's @done does not pass to its items.
    model::Tree tree(
        u"Home: @done\n"
        u"\t- Mow @done\n"
        u"\t- Sweep @today\n"
        u"Work:\n"
        u"\t- Report @done\n"
        u"\t- Call @done\n"
        u"\t- Mail\n"
        u"\tSee www.example.com or call 555-123-4567\n"
        u"\tOld link http://old.example.com @done\n");
    const DocumentStatistics counts = DocumentStatistics::of(tree, 3, {u"done", u"", u"high", u"today"});
    EXPECT_EQ(counts.projects, 2u);
    EXPECT_EQ(counts.completedProjects, 1u);
    EXPECT_EQ(counts.tasks, 5u);
    EXPECT_EQ(counts.completedTasks, 3u);
    // The link and the phone number of the open note; the done note's link does not count.
    EXPECT_EQ(counts.links, 2u);
    // done and today from the document, high from the defaults, the empty piece skipped.
    EXPECT_EQ(counts.tags, 3u);
    EXPECT_EQ(counts.savedFilters, 3u);
    // Nine lines make nine paragraphs; the line end after the last one starts no tenth.
    EXPECT_EQ(counts.paragraphs, 9u);
    EXPECT_EQ(counts.characters, tree.textContent().size());

    const std::u16string message = counts.message();
    // rfind from position 0 can match only at the start, which makes this a prefix test. The
    // prefix stops at the bullet before the word count, a figure this test does not fix.
    EXPECT_EQ(message.rfind(u"\u2714\uFE0E1/2 Projects Completed\n\n\u2714\uFE0E3/5 Tasks Completed\n\n\u25CF", 0), 0u)
        << platform::utf8(message);
    EXPECT_NE(message.find(u"\n\n\u261B3 Tags  \u2665\uFE0E3 Saved Filters  \u21AA\uFE0E2 Links\n"), std::u16string::npos)
        << platform::utf8(message);
}

TEST_F(DocumentStatisticsTest, LargeNumbersAreGroupedAndAnEmptyDocumentCountsNothing) {
    DocumentStatistics counts;
    counts.characters = 1234567;
    // The expected number goes through the same formatter, so the test holds whichever separator
    // the locale uses.
    EXPECT_NE(counts.message().find(u"\u25CF" + platform::formatDecimalGrouped(1234567) + u" characters"),
              std::u16string::npos);

    model::Tree empty;
    const DocumentStatistics none = DocumentStatistics::of(empty, 0, {});
    // None of these counts can be negative, so a sum of zero means that each of them is zero.
    EXPECT_EQ(none.projects + none.tasks + none.words + none.characters + none.tags + none.links, 0u);
}

}  // namespace
}  // namespace document
