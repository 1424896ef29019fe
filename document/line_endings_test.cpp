/*
 * Runs both functions over tables of short texts, including the empty text, a lone break and texts
 * that mix kinds of break.
 */
#include "document/line_endings.hpp"

#include <gtest/gtest.h>

#include "platform/foundation/text.hpp"

namespace document {
namespace {

TEST(LineEndings, TheEndingIsTheTextsLastLineBreak) {
    struct Case {
        std::u16string text, ending;
    } cases[] = {
        {u"", u"\n"},           {u"a", u"\n"},         {u"a\n", u"\n"},    {u"\n", u"\n"},
        {u"a\r\n", u"\r\n"},    {u"a\r", u"\r"},       {u"\r", u"\r"},     {u"a\u2029", u"\u2029"},
        {u"a\r\nb\n", u"\n"},   {u"a\nb\r\n", u"\r\n"},
    };
    // The text is streamed as UTF-8 so that a failure tells which row broke.
    for (const Case& c : cases) EXPECT_EQ(lineEndingOfText(c.text), c.ending) << platform::utf8(c.text);
}

// The row "a\r\r\nb" expects "a\r\nb": one pass takes one carriage return out of a pair and does
// not go over its own result.
TEST(LineEndings, EveryCarriageReturnLineFeedBecomesALineFeedWhereverItStands) {
    struct Case {
        std::u16string text, normalized;
    } cases[] = {
        {u"a\r\nb\r\n", u"a\nb\n"},
        // Not only when the text ends in one.
        {u"a\r\nb\nc", u"a\nb\nc"},
        {u"a\r\r\nb", u"a\r\nb"},
        // Lone carriage returns stay.
        {u"a\rb\r", u"a\rb\r"},
        {u"", u""},
    };
    for (Case& c : cases) {
        std::u16string text = c.text;
        normalizeCarriageReturnLineFeeds(text);
        EXPECT_EQ(text, c.normalized);
    }
}

}  // namespace
}  // namespace document
