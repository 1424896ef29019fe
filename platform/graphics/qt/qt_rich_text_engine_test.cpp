/*
 * Tests what the engine makes of real HTML: text, fonts, links, markers, head content and
 * wrapping. The fixture lays pages out in a 12-point system font at a width of 300 unless told
 * otherwise, and finds runs by their exact text. The last test also follows the lines through
 * paginate and drawLines, which rely on the order and run indexes the engine gives them.
 */
#include "platform/graphics/qt/qt_rich_text_engine.hpp"

#include <gtest/gtest.h>

#include "platform/foundation/text.hpp"
#include "platform/graphics/recording_context.hpp"
#include "platform/testing/graphics/graphics_test_support.hpp"

namespace platform {
namespace {

class QtRichTextEngineTest : public GraphicsTest {
protected:
    RichTextLayout layOut(std::u16string_view html, double width = 300) {
        return engine.layOutHTML(html, RichTextDefaults{Font::system(12), Color::white(0)}, width);
    }
    // Returns the first run whose whole text matches, or null. The pointer goes into the layout's
    // own runs, so the layout must outlive it; text split by wrapping or a style change is not
    // found.
    const RichTextRun* runWithText(const RichTextLayout& layout, std::u16string_view text) {
        for (const RichTextRun& run : layout.runs)
            if (run.text == text) return &run;
        return nullptr;
    }
    QtRichTextEngine engine;
};

TEST_F(QtRichTextEngineTest, HeadingsListsLinksAndEmphasisKeepTheirTextAndStyles) {
    RichTextLayout layout = layOut(
        u"<h1>Tips &amp; Tricks</h1>\n<p>Some <em>slanted</em>, <strong>bold</strong> and <code>@done</code> "
        u"with a <a href=\"https://example.com/\">link</a>.</p>\n<ul>\n<li>first</li>\n<li>second</li>\n</ul>\n"
        u"<ol>\n<li>one</li>\n<li>two</li>\n</ol>");
    // Markers belong to the plain text, and blocks are parted by a single line break, whatever
    // white space the source had.
    EXPECT_EQ(utf8(layout.plainText),
              "Tips & Tricks\nSome slanted, bold and @done with a link.\n\u2022 first\n\u2022 second\n1. one\n2. two");

    const RichTextRun* heading = runWithText(layout, u"Tips & Tricks");
    // The blank at the end belongs to the run, which stops where the emphasis starts; blanks are
    // trimmed in plainText, not in runs.
    const RichTextRun* body = runWithText(layout, u"Some ");
    ASSERT_TRUE(heading && body);
    EXPECT_GT(heading->style.font.pointSize(), body->style.font.pointSize());
    EXPECT_GE(heading->style.font.face().weight, 600);
    ASSERT_TRUE(runWithText(layout, u"slanted"));
    EXPECT_TRUE(runWithText(layout, u"slanted")->style.font.face().italic);
    // Compared with a bound because the nearest installed face may be semibold rather than bold.
    EXPECT_GE(runWithText(layout, u"bold")->style.font.face().weight, 600);
    const RichTextRun* link = runWithText(layout, u"link");
    ASSERT_TRUE(link);
    EXPECT_TRUE(link->style.underline);
    ASSERT_EQ(layout.links.size(), 1u);
    EXPECT_EQ(layout.links[0].href, "https://example.com/");
    // The middle of the recorded area must hit the link, while a point in the heading at the top
    // left must not.
    EXPECT_EQ(layout.linkAt({layout.links[0].rect.midX(), layout.links[0].rect.midY()}), "https://example.com/");
    EXPECT_FALSE(layout.linkAt({1, 1}));

    // The list markers stand left of their items' text.
    const RichTextRun* bullet = nullptr;
    // Runs on to the last bullet, the one beside “second”, so the two positions compared below
    // share a line.
    for (const RichTextRun& run : layout.runs)
        if (run.text == u"\u2022") bullet = &run;
    ASSERT_TRUE(bullet);
    EXPECT_LT(bullet->baselineOrigin.x, runWithText(layout, u"second")->baselineOrigin.x);
}

TEST_F(QtRichTextEngineTest, HeadContentIsNeverLaidOutWhereverItStands) {
    const std::u16string page =
        u"<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>Help &amp; more</title>\n"
        u"<style type=\"text/css\">\nbody { font-size: 20px; }\n</style>\n</head>\n<body>\n<p>Body text</p>\n</body>\n</html>";
    RichTextLayout plain = layOut(page);
    EXPECT_EQ(utf8(plain.plainText), "Body text");
    EXPECT_EQ(utf8(plain.title), "Help & more");
    // The style sheet still applies.
    ASSERT_TRUE(runWithText(plain, u"Body text"));
    // 20px reads as 20 points because the layout works at 72 dpi.
    EXPECT_EQ(runWithText(plain, u"Body text")->style.font.pointSize(), 20);

    // A whole page wrapped in another page's body, as the dark pages are.
    RichTextLayout wrapped = layOut(u"<html>\n<head>\n<style type=\"text/css\">\nbody {color:#FFFFFF;}\n</style>\n</head>\n<body>" +
                                    page + u"<script>alert(1)</script></body>\n</html>");
    // The inner title and the script's text must both be gone, although they stand inside the
    // outer body.
    EXPECT_EQ(utf8(wrapped.plainText), "Body text");
    ASSERT_TRUE(runWithText(wrapped, u"Body text"));
    // The outer sheet sets the color and the inner one doesn't, so white shows that both sheets
    // are joined rather than the last one replacing the first.
    EXPECT_EQ(runWithText(wrapped, u"Body text")->style.color, Color::rgba(1, 1, 1));
}

TEST_F(QtRichTextEngineTest, WrapsAtTheWidthAndPagesByWholeLines) {
    std::u16string html;
    for (int i = 0; i < 40; ++i) html += u"<p>Paragraph " + u16(std::to_string(i)) + u" with words enough to wrap twice</p>";
    RichTextLayout layout = layOut(html, 120);
    EXPECT_EQ(layout.size.width, 120);
    // More than 80 lines from 40 paragraphs means that they average over two lines each, so
    // wrapping took place.
    ASSERT_GT(layout.lines.size(), 80u);
    // Checks where runs start, not where they end.
    for (const RichTextRun& run : layout.runs) EXPECT_LE(run.baselineOrigin.x, 120);
    for (std::size_t i = 1; i < layout.lines.size(); ++i) EXPECT_GE(layout.lines[i].top, layout.lines[i - 1].top);

    auto pages = layout.paginate(200);
    ASSERT_GT(pages.size(), 1u);
    // Each page must start where the one before ended, so no line is lost or drawn twice; the
    // check after the loop proves that the last page reaches the last line.
    std::size_t next = 0;
    for (auto [first, count] : pages) {
        EXPECT_EQ(first, next);
        EXPECT_GE(count, 1u);
        // Height from the top of the page's first line to the bottom of its last.
        const double used = layout.lines[first + count - 1].top + layout.lines[first + count - 1].height -
                            layout.lines[first].top;
        EXPECT_LE(used, 200);
        next = first + count;
    }
    EXPECT_EQ(next, layout.lines.size());
    // A page shorter than a line still takes one.
    EXPECT_EQ(layout.paginate(1).size(), layout.lines.size());

    // Drawing a page draws only its lines, from the origin down.
    RecordingContext context;
    layout.drawLines(context, {10, 20}, pages[1].first, pages[1].second);
    auto texts = context.opsOf<TextOp>();
    ASSERT_FALSE(texts.empty());
    // The page's first line moves to y = 20, so baselines fall below that; one point is allowed
    // for rounding.
    for (const TextOp& op : texts) EXPECT_GE(op.origin.y, 20 - 1);
    // Page 1 is the second page, so its first text shows that the lines before it were left out.
    EXPECT_EQ(texts.front().text, layout.runs[layout.lines[pages[1].first].firstRun].text);
}

}  // namespace
}  // namespace platform
