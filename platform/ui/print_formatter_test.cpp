#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/foundation/text.hpp"
#include "platform/graphics/graphics_environment.hpp"
#include "platform/graphics/recording_context.hpp"
#include "platform/testing/graphics/stub_rich_text_engine.hpp"
#include "platform/testing/ui/ui_test_context.hpp"
#include "platform/ui/markup_text_print_formatter.hpp"
#include "platform/ui/simple_text_print_formatter.hpp"

namespace platform {
namespace {

class PrintFormatterTest : public UiTestContext {
protected:
    static constexpr Size kPaper{200, 150};

    static std::u16string numberedLines(int count) {
        std::u16string text;
        for (int i = 1; i <= count; ++i) text += u"line " + u16(std::to_string(i)) + u"\n";
        return text;
    }
    static std::vector<std::u16string> texts(PrintFormatter& formatter, int page) {
        RecordingContext context;
        formatter.drawPage(page, context, kPaper);
        std::vector<std::u16string> out;
        for (const TextOp& op : context.opsOf<TextOp>()) out.push_back(op.text);
        return out;
    }
};

TEST_F(PrintFormatterTest, SimpleTextFillsPagesWithWholeLinesInsideTheInsets) {
    // Fixed metrics: 10-point lines are 12.5 points high, so 8 fit in 100.
    SimpleTextPrintFormatter formatter(numberedLines(20));
    formatter.setFont(Font::system(10));
    formatter.setContentInsets({25, 20, 25, 20});
    EXPECT_EQ(formatter.contentRect(kPaper), (Rect{{20, 25}, {160, 100}}));
    ASSERT_EQ(formatter.pageCount(kPaper), 3);
    EXPECT_EQ(utf8(texts(formatter, 0).at(0)), "line 1\nline 2\nline 3\nline 4\nline 5\nline 6\nline 7\nline 8");
    EXPECT_EQ(utf8(texts(formatter, 2).at(0)), "line 17\nline 18\nline 19\nline 20");

    RecordingContext context;
    formatter.drawPage(1, context, kPaper);
    ASSERT_EQ(context.opsOf<TextOp>().size(), 1u);
    EXPECT_EQ(context.opsOf<TextOp>()[0].origin, (Point{20, 25}));
    EXPECT_TRUE(texts(formatter, 3).empty());

    // A narrower maximum wraps lines; the pages follow.
    formatter.setMaximumContentWidth(20);
    EXPECT_EQ(formatter.contentRect(kPaper).size.width, 20);
    EXPECT_GT(formatter.pageCount(kPaper), 3);
}

TEST_F(PrintFormatterTest, StartPageEmptyTextAndHugeFontsStillMakeProgress) {
    SimpleTextPrintFormatter formatter(u"");
    EXPECT_EQ(formatter.pageCount(kPaper), 1);
    formatter.setStartPage(2);
    EXPECT_EQ(formatter.pageCount(kPaper), 3);

    formatter.setText(numberedLines(3));
    formatter.setFont(Font::system(400));   // taller than the paper
    formatter.setStartPage(1);
    // Wrapped at the paper's width, a line is a character or two, one line to a page.
    const int pages = formatter.pageCount(kPaper);
    EXPECT_GT(pages, 4);
    EXPECT_TRUE(texts(formatter, 0).empty());
    std::u16string printed;
    for (int page = 1; page < pages; ++page) {
        auto onPage = texts(formatter, page);
        ASSERT_EQ(onPage.size(), 1u) << page;
        printed += onPage[0];
    }
    EXPECT_EQ(utf8(printed), "line 1line 2line 3");
}

TEST_F(PrintFormatterTest, ATenThousandLineTextIsPagedInOnePass) {
    SimpleTextPrintFormatter formatter(numberedLines(10000));
    formatter.setFont(Font::system(10));
    const Size letter{612, 792};
    formatter.setContentInsets({72, 72, 72, 72});
    // 648 / 12.5 = 51 lines a page.
    EXPECT_EQ(formatter.pageCount(letter), 197);
}

TEST_F(PrintFormatterTest, MarkupIsLaidOutByTheRichTextEngineAndPagedByLines) {
    auto engine = std::make_shared<StubRichTextEngine>();
    GraphicsEnvironment::current().setRichTextEngine(engine);
    MarkupTextPrintFormatter formatter(u"<h1>Help</h1>\n<p>one</p>\n<p>two</p>\n<p>three</p>\n<p>four</p>\n<p>five</p>");
    formatter.setContentInsets({25, 20, 25, 20});
    ASSERT_EQ(formatter.pageCount(kPaper), 2);   // five 20-point lines to a 100-point page
    EXPECT_EQ(engine->requests.back().width, 160);
    EXPECT_EQ(texts(formatter, 0), (std::vector<std::u16string>{u"Help", u"one", u"two", u"three", u"four"}));
    EXPECT_EQ(texts(formatter, 1), (std::vector<std::u16string>{u"five"}));

    // Laid out once for all its pages, again when the markup changes.
    EXPECT_EQ(engine->requests.size(), 1u);
    formatter.setMarkupText(u"<p>only</p>");
    EXPECT_EQ(formatter.pageCount(kPaper), 1);
    EXPECT_EQ(engine->requests.size(), 2u);

    GraphicsEnvironment::current().setRichTextEngine(nullptr);
    formatter.setMarkupText(u"<p>x</p>");
    EXPECT_EQ(formatter.pageCount(kPaper), 1);
    EXPECT_TRUE(texts(formatter, 0).empty());
}

}  // namespace
}  // namespace platform
