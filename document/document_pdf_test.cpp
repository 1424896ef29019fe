/*
 * Lays texts out as PDF pages through a recording backend and checks where pages break, what is
 * drawn at which point, and that drawing can be spread out. The fixture installs the backend
 * before a test body runs; `write` then creates and finishes a PDF in one go, and the tests read
 * back its recorded pages. A page's number is drawn before its body, so the first text of a page
 * is "Page n" and the second, where there is one, the body.
 */
#include "document/document_pdf.hpp"

#include <gtest/gtest.h>

#include "platform/foundation/text.hpp"
#include "platform/graphics/graphics_environment.hpp"
#include "platform/testing/graphics/graphics_test_support.hpp"
#include "platform/testing/graphics/recording_pdf_backend.hpp"

namespace document {
namespace {

class DocumentPdfTest : public platform::GraphicsTest {
protected:
    // `pdfs` is declared further down, but its initializer still runs before this body, so the
    // backend is set here and not null.
    DocumentPdfTest() { platform::GraphicsEnvironment::current().setPdfBackend(pdfs); }

    // Fixed metrics: 12-point text has 15-point lines, 43 to a frame, 78 units wide.
    const platform::RecordedPdf& write(std::u16string text) {
        auto pdf = DocumentPdf::create(std::move(text), containerRoot() + "/out.pdf", platform::Font::system(10));
        EXPECT_TRUE(pdf);
        EXPECT_TRUE(pdf->finish());
        return pdfs->last();
    }
    // Both ends are included and each line has its line end, so neighbouring ranges join without a
    // gap: lines(1, 43) + lines(44, 86) + lines(87, 100) equals lines(1, 100).
    static std::u16string lines(int from, int to) {
        std::u16string text;
        for (int i = from; i <= to; ++i) text += u"line " + platform::u16(std::to_string(i)) + u"\n";
        return text;
    }

    std::shared_ptr<platform::RecordingPdfBackend> pdfs = std::make_shared<platform::RecordingPdfBackend>();
};

TEST_F(DocumentPdfTest, EachPageHoldsAFrameOfTextAndItsNumberCentredInTheBottomMargin) {
    const platform::RecordedPdf& pdf = write(lines(1, 100));
    ASSERT_TRUE(pdf.finished);
    ASSERT_EQ(pdf.pages.size(), 3u);
    // A frame of 648 points holds 43 lines of 15 points (645), so 100 lines split into 43, 43 and
    // the 14 left.
    const std::u16string frames[] = {lines(1, 43), lines(44, 86), lines(87, 100)};
    for (std::size_t page = 0; page < 3; ++page) {
        const auto texts = pdf.pages[page]->context.opsOf<platform::TextOp>();
        ASSERT_EQ(texts.size(), 2u);
        EXPECT_EQ(pdf.pages[page]->size.width, 612);
        EXPECT_EQ(pdf.pages[page]->size.height, 792);
        // "Page n": 6 units of 5 points, one 12.5-point line.
        EXPECT_EQ(texts[0].text, u"Page " + platform::u16(std::to_string(page + 1)));
        // The label is 30 points wide and 12.5 high, which puts it at x = 291 and y = 749.75.
        EXPECT_DOUBLE_EQ(texts[0].origin.x, (612 - 30) / 2.0);
        EXPECT_DOUBLE_EQ(texts[0].origin.y, 720 + (72 - 12.5) / 2);
        std::u16string frame = frames[page];
        // A page drops its trailing line ends before it is drawn, so the expected text loses its
        // last one too.
        frame.pop_back();
        EXPECT_EQ(texts[1].text, frame) << page;
        EXPECT_EQ(texts[1].origin.x, 72);
        EXPECT_EQ(texts[1].origin.y, 72);
    }
}

// Printed items end in two line ends: the last item's second one is no line of the page.
TEST_F(DocumentPdfTest, TheLineEndsAfterTheLastLineStartNoPage) {
    struct Case {
        int items;
        std::size_t pages;
    };
    for (const Case c : {Case{1, 1}, Case{21, 1}, Case{22, 1}, Case{23, 2}}) {
        std::u16string text;
        for (int i = 1; i <= c.items; ++i) text += u"item " + platform::u16(std::to_string(i)) + u"\n\n";
        const platform::RecordedPdf& pdf = write(text);
        ASSERT_EQ(pdf.pages.size(), c.pages) << c.items << " items";
        const auto last = pdf.pages.back()->texts();
        ASSERT_EQ(last.size(), 2u) << c.items << " items: the last page holds no item";
        EXPECT_TRUE(last[1].ends_with(u"item " + platform::u16(std::to_string(c.items)))) << c.items << " items";
    }
}

TEST_F(DocumentPdfTest, AnEmptyTextGivesOneNumberedPageAndLongLinesStillComeToAnEnd) {
    const platform::RecordedPdf& empty = write(u"");
    ASSERT_EQ(empty.pages.size(), 1u);
    EXPECT_EQ(empty.pages[0]->texts(), std::vector<std::u16string>{u"Page 1"});

    // One word of 10,000 units wraps by characters into 129 lines: three frames.
    const platform::RecordedPdf& word = write(std::u16string(10000, u'x'));
    ASSERT_EQ(word.pages.size(), 3u);
    // The sum over the pages shows that no character is lost or drawn twice where a page breaks
    // inside the word.
    std::size_t drawn = 0;
    for (const auto& page : word.pages) {
        const auto texts = page->texts();
        ASSERT_EQ(texts.size(), 2u);
        for (char16_t c : texts[1]) drawn += c == u'x';
    }
    EXPECT_EQ(drawn, 10000u);
}

TEST_F(DocumentPdfTest, PagesAreDrawnOneAtATime) {
    auto pdf = DocumentPdf::create(lines(1, 100), containerRoot() + "/out.pdf", platform::Font::system(10));
    ASSERT_TRUE(pdf);
    EXPECT_EQ(pdf->pageCount(), 3);
    pdf->drawNextPage();
    EXPECT_EQ(pdf->pagesDrawn(), 1);
    EXPECT_FALSE(pdf->isComplete());
    // The backend sees a page only when it is drawn: three are laid out, one has been begun, and
    // finish() draws the other two.
    EXPECT_EQ(pdfs->last().pages.size(), 1u);
    ASSERT_TRUE(pdf->finish());
    EXPECT_EQ(pdfs->last().pages.size(), 3u);

    // Without a backend no file can be made, and create() has to report that as a failed result.
    platform::GraphicsEnvironment::current().setPdfBackend(nullptr);
    EXPECT_FALSE(DocumentPdf::create(u"x", containerRoot() + "/none.pdf", platform::Font::system(10)));
}

}  // namespace
}  // namespace document
