#include "model/compact_text.hpp"

#include <gtest/gtest.h>

#include "model/tree.hpp"
#include "platform/foundation/text.hpp"
#include "platform/testing/test_context.hpp"

namespace model {
namespace {

// Texts at both widths: the narrow form must hand back every character below
// U+0100 as it was, and a wider one keeps the whole text wide.
struct Case {
    std::u16string text;
    bool narrow;
};
const Case cases[] = {
    {u"", true},
    {u"plain ascii @done", true},
    {u"caf\u00e9 na\u00efve \u00ff\u0001\u007f\u0080", true},
    {u"price \u20ac 5 and caf\u00e9", false},
    {u"emoji \U0001F600 after", false},
    {u"\u0100", false},
};

TEST(CompactText, HandsBackWhatItWasGivenAtEitherWidth) {
    for (const Case& c : cases) {
        SCOPED_TRACE(platform::utf8(c.text));
        CompactText text(c.text);
        EXPECT_EQ(text.isNarrow(), c.narrow);
        EXPECT_EQ(text.size(), c.text.size());
        EXPECT_EQ(text.empty(), c.text.empty());
        EXPECT_EQ(text.str(), c.text);
        EXPECT_TRUE(text == c.text);
        EXPECT_FALSE(text == c.text + u"x");
        for (std::size_t i = 0; i < c.text.size(); ++i) EXPECT_EQ(text[i], c.text[i]);

        // Pieces append after what the string holds.
        for (std::size_t from = 0; from <= c.text.size(); ++from) {
            std::u16string out = u"<";
            text.appendTo(out, from, c.text.size() - from);
            EXPECT_EQ(out, u"<" + c.text.substr(from));
        }
        EXPECT_EQ(text.contains(u'@'), c.text.find(u'@') != std::u16string::npos);
        // A wide character is never in a narrow text, even where its low byte is.
        EXPECT_EQ(text.contains(u'\u0140'), c.text.find(u'\u0140') != std::u16string::npos);
    }
}

TEST(CompactText, TakesATextThatLiesInItselfAndChangesWidth) {
    CompactText text(u"caf\u00e9 \u20ac");
    ASSERT_FALSE(text.isNarrow());
    const std::u16string wide = text.str();
    // A view of its own characters (possible while it is wide).
    CompactText copy(wide);
    text.assign(std::u16string_view(wide).substr(0, 4));
    EXPECT_TRUE(text.isNarrow());
    EXPECT_EQ(text.str(), u"caf\u00e9");
    text.assign(u"\u20ac");
    EXPECT_FALSE(text.isNarrow());
    EXPECT_EQ(text.str(), u"\u20ac");
    text.assign(u"");
    EXPECT_TRUE(text.empty());
    EXPECT_EQ(text.str(), u"");
}

class CompactLines : public platform::TestContext {};

// Every kind of line, at both widths, reads into the same content and writes
// back the same line.
TEST_F(CompactLines, OfEitherWidthReadAndWriteBackAsTheyWere) {
    const std::u16string text =
        u"Caf\u00e9:\n"
        u"\t- \u20ac price @due(\u00e9t\u00e9)\n"
        u"\tnote \U0001F600\n"
        u"Projekt \u00fc: @tag(\u2603)\n"
        u"- @done\n"
        u"\n";
    Tree tree(text);
    EXPECT_EQ(tree.textContent(), text);
    Section* project = tree.firstSection();
    EXPECT_EQ(project->content(), u"Caf\u00e9");
    Section* task = project->firstChild();
    EXPECT_EQ(task->content(), u"\u20ac price @due(\u00e9t\u00e9)");
    EXPECT_EQ(task->tagWithOnlyName(u"due")->value(), u"\u00e9t\u00e9");
    task->setContent(u"plain again");
    EXPECT_EQ(task->content(), u"plain again");
    task->replaceContentInRange({0, 5}, u"\u2603");
    EXPECT_EQ(task->content(), u"\u2603 again");
    EXPECT_EQ(tree.textContent().substr(0, 18), u"Caf\u00e9:\n\t- \u2603 again\n\t");
}

}  // namespace
}  // namespace model
