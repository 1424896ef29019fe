#include "platform/graphics/text_layout.hpp"

#include <gtest/gtest.h>

#include "platform/graphics/fixed_metrics_engine.hpp"
#include "platform/testing/graphics/graphics_test_support.hpp"

namespace platform {
namespace {

// Size 10 on the fixed engine: 5 points per unit, lines 12.5 high.
TextStyle style10(LineBreak lineBreak = LineBreak::WordWrap, int maxLines = 0, Alignment alignment = Alignment::Left) {
    TextStyle s;
    s.font = Font::system(10);
    s.lineBreak = lineBreak;
    s.maxLines = maxLines;
    s.alignment = alignment;
    return s;
}

std::vector<std::u16string> drawnLines(const TextLayout& layout) {
    std::vector<std::u16string> out;
    for (const auto& line : layout.lines()) out.push_back(line.displayText);
    return out;
}

class TextLayoutTest : public GraphicsTest {};

TEST_F(TextLayoutTest, BreaksLinesByWordsThenByCharacters) {
    struct Case {
        std::u16string text;
        double width;
        LineBreak lineBreak;
        int maxLines;
        std::vector<std::u16string> lines;
    } cases[] = {
        {u"", 100, LineBreak::WordWrap, 0, {u""}},
        {u"\n", 100, LineBreak::WordWrap, 0, {u""}},   // a final terminator opens no line
        {u"ab\n\ncd", 100, LineBreak::WordWrap, 0, {u"ab", u"", u"cd"}},
        {u"ab\r\ncd", 100, LineBreak::WordWrap, 0, {u"ab", u"cd"}},
        {u"hello world", 50, LineBreak::WordWrap, 0, {u"hello ", u"world"}},
        {u"hello world", 54, LineBreak::WordWrap, 0, {u"hello ", u"world"}},
        {u"hello world", 55, LineBreak::WordWrap, 0, {u"hello world"}},
        {u"hello world", 40, LineBreak::WordWrap, 0, {u"hello ", u"world"}},   // fallback per word
        {u"abcdefghij", 20, LineBreak::WordWrap, 0, {u"abcd", u"efgh", u"ij"}},
        {u"ab cdefghij", 20, LineBreak::WordWrap, 0, {u"ab ", u"cdef", u"ghij"}},
        {u"ab cd", 20, LineBreak::CharWrap, 0, {u"ab c", u"d"}},
        {u"hello world", INFINITY, LineBreak::WordWrap, 0, {u"hello world"}},
        {u"ab", 0, LineBreak::WordWrap, 0, {u"a", u"b"}},   // nothing fits: one grapheme a line, no empty tail
        {u"ab", 3, LineBreak::CharWrap, 0, {u"a", u"b"}},
        {u"ab", -10, LineBreak::WordWrap, 0, {u"a", u"b"}},
        {u"ab", NAN, LineBreak::WordWrap, 0, {u"a", u"b"}},
        {u"hello world", 30, LineBreak::TruncateTail, 0, {u"hello\u2026"}},
        {u"hello world", 30, LineBreak::Clip, 0, {u"hello "}},
        {u"one two three", 40, LineBreak::TruncateTail, 2, {u"one two ", u"three"}},
        {u"one two three four", 40, LineBreak::TruncateTail, 2, {u"one two ", u"three f\u2026"}},
        {u"one two three four", 40, LineBreak::WordWrap, 1, {u"one two "}},
    };
    FixedMetricsEngine engine;
    for (const auto& c : cases) {
        TextLayout layout(c.text, style10(c.lineBreak, c.maxLines), c.width, engine);
        EXPECT_EQ(drawnLines(layout), c.lines) << std::string(c.text.begin(), c.text.end()) << " at " << c.width;
        // Measuring alone gives the height of what was laid out.
        EXPECT_EQ(TextLayout::heightOf(c.text, style10(c.lineBreak, c.maxLines), c.width, engine), layout.size().height)
            << std::string(c.text.begin(), c.text.end()) << " at " << c.width;
        if (std::isfinite(c.width) && c.width >= 5) {   // one grapheme may be wider than the line
            for (const auto& line : layout.lines()) EXPECT_LE(line.rect.size.width, c.width);
        }
    }
}

TEST_F(TextLayoutTest, SizeIsFractionalFromTheLineOrigin) {
    TextLayout empty(u"", style10());
    EXPECT_EQ(empty.size(), (Size{0, 12.5}));
    TextLayout two(u"hello world", style10(), 50);
    EXPECT_EQ(two.size(), (Size{25, 25}));   // trailing spaces do not count
    EXPECT_EQ(measureLine(u"abc", Font::system(10)), (Size{15, 12.5}));
    EXPECT_EQ(Font::system(10).lineHeight(), 12.5);
    EXPECT_EQ(Font::system(10).ascender(), 10);
    EXPECT_EQ(Font::system(10).descender(), -2.5);
}

TEST_F(TextLayoutTest, AlignmentOffsetsEachLine) {
    TextLayout centred(u"ab\nabcd", style10(LineBreak::WordWrap, 0, Alignment::Center), 40);
    EXPECT_EQ(centred.lines()[0].rect, Rect(15, 0, 10, 12.5));
    EXPECT_EQ(centred.lines()[1].rect, Rect(10, 12.5, 20, 12.5));
    EXPECT_EQ(centred.lines()[1].baseline, 22.5);
    TextLayout right(u"ab", style10(LineBreak::WordWrap, 0, Alignment::Right), 40);
    EXPECT_EQ(right.caretRect(0).origin.x, 30);
}

TEST_F(TextLayoutTest, CaretsHitTestingAndSelection) {
    TextLayout layout(u"hello world", style10(), 50);
    EXPECT_EQ(layout.caretRect(0), Rect(0, 0, 2, 12.5));
    EXPECT_EQ(layout.caretRect(3), Rect(15, 0, 2, 12.5));
    EXPECT_EQ(layout.caretRect(6), Rect(0, 12.5, 2, 12.5));   // a wrap position starts the next line
    EXPECT_EQ(layout.caretRect(11), Rect(25, 12.5, 2, 12.5));
    EXPECT_EQ(layout.closestPosition({12, 3}), 2u);
    EXPECT_EQ(layout.closestPosition({13, 3}), 3u);
    EXPECT_EQ(layout.closestPosition({400, 20}), 11u);
    EXPECT_EQ(layout.closestPosition({-5, -40}), 0u);
    auto rects = layout.selectionRects({3, 5});
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_EQ(rects[0], Rect(15, 0, 15, 12.5));
    EXPECT_EQ(rects[1], Rect(0, 12.5, 10, 12.5));
    EXPECT_TRUE(layout.selectionRects({3, 0}).empty());
}

TEST_F(TextLayoutTest, CaretStepsNeverSplitAGrapheme) {
    // "a", an emoji (a surrogate pair) and "e" with a combining accent.
    std::u16string text = u"a\U0001F600e\u0301b";
    TextLayout layout(text, style10());
    EXPECT_EQ(layout.nextCaretPosition(0), 1u);
    EXPECT_EQ(layout.nextCaretPosition(1), 3u);
    EXPECT_EQ(layout.nextCaretPosition(3), 5u);
    EXPECT_EQ(layout.previousCaretPosition(5), 3u);
    EXPECT_EQ(layout.previousCaretPosition(3), 1u);
    EXPECT_EQ(layout.nextCaretPosition(6), 6u);
    EXPECT_EQ(layout.previousCaretPosition(0), 0u);
}

TEST_F(TextLayoutTest, FittingLengthTakesWholeLinesAndAtLeastOne) {
    TextLayout layout(u"aaaa bbbb cccc", style10(), 25);
    ASSERT_EQ(layout.lineCount(), 3u);
    EXPECT_EQ(layout.fittingLength(0, 25), 10u);    // two lines
    EXPECT_EQ(layout.fittingLength(0, 24.9), 5u);   // one line
    EXPECT_EQ(layout.fittingLength(0, 1), 5u);      // never less than a line
    EXPECT_EQ(layout.fittingLength(5, 100), 9u);    // the rest
    EXPECT_EQ(layout.fittingLength(14, 100), 0u);

    // From a line start or from inside a line, the answer is what a fresh
    // layout of the rest gives.
    TextLayout longer(u"aaaa bbbb cccc\n\ndd eeeeeeeeeeeeeeeeee ff\ngg", style10(), 25);
    for (std::size_t start = 0; start < longer.text().size(); ++start) {
        TextLayout rest(longer.text().substr(start), style10(), 25);
        for (double height : {10.0, 30.0, 1000.0}) {
            std::size_t fit = std::max<std::size_t>(1, static_cast<std::size_t>(height / rest.lineHeight()));
            std::size_t expected = fit >= rest.lineCount() ? rest.text().size() : rest.lines()[fit].start;
            EXPECT_EQ(longer.fittingLength(start, height), expected) << start << " " << height;
        }
    }
}

}  // namespace
}  // namespace platform
