/*
 * Tests the PDF back end through PdfDocument, on real files in the fixture's container folder. The
 * fixture installs the back end in the current graphics environment, which is where
 * PdfDocument::create finds it. The tests then read the finished file back as bytes and judge the
 * pages by their MediaBox entries.
 */
#include "platform/graphics/qt/qt_pdf_backend.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "platform/graphics/pdf_document.hpp"
#include "platform/graphics/text_layout.hpp"
#include "platform/testing/graphics/graphics_test_support.hpp"

namespace platform {
namespace {

class QtPdfBackendTest : public GraphicsTest {
protected:
    QtPdfBackendTest() { GraphicsEnvironment::current().setPdfBackend(std::make_shared<QtPdfBackend>()); }

    static std::string read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Searches the raw bytes, so it relies on page dictionaries being uncompressed. Each result is
    // the text between the brackets, in file order.
    static std::vector<std::string> mediaBoxes(const std::string& pdf) {
        std::vector<std::string> boxes;
        static const std::regex box(R"(/MediaBox \[([^\]]*)\])");
        for (auto it = std::sregex_iterator(pdf.begin(), pdf.end(), box); it != std::sregex_iterator(); ++it)
            boxes.push_back((*it)[1]);
        return boxes;
    }
};

TEST_F(QtPdfBackendTest, WritesEveryPageAtItsSizeWhenClosed) {
    const std::string path = containerRoot() + "/out.pdf";
    auto document = PdfDocument::create(path);
    ASSERT_TRUE(document) << utf8(document.error().localizedDescription);
    TextStyle style;
    style.font = Font::system(12);
    for (int page = 1; page <= 3; ++page) {
        // Page 2 has its own size, while an empty Size asks for the document's default, checked
        // below as 612 by 792.
        document->beginPage(page == 2 ? Size{300, 400} : Size{});
        // A flip on one page must not reach the next.
        document->context().translate(0, 792);
        // With the shift above, y = 72 lands at 792 - 72 = 720, counted from the other edge.
        document->context().scale(1, -1);
        document->context().fillRect({{72, 72}, {100, 20}}, Color::white(0));
        TextLayout(u"Page " + u16(std::to_string(page)), style).draw(document->context(), {72, 100});
    }
    EXPECT_EQ(document->pageCount(), 3);
    // Nothing is in place until the document is closed.
    EXPECT_FALSE(std::filesystem::exists(path));
    ASSERT_TRUE(document->close());
    // A second close reports an error.
    EXPECT_FALSE(document->close());

    const std::string pdf = read(path);
    EXPECT_EQ(pdf.rfind("%PDF-", 0), 0u);
    std::vector<std::string> boxes = mediaBoxes(pdf);
    ASSERT_EQ(boxes.size(), 3u);
    // These look for one telling number in each box, so they don't depend on how the other numbers
    // are written.
    EXPECT_NE(boxes[0].find("612"), std::string::npos);
    EXPECT_NE(boxes[1].find("300"), std::string::npos);
    EXPECT_NE(boxes[2].find("792"), std::string::npos);
}

TEST_F(QtPdfBackendTest, ADocumentWithoutPagesGetsOneAndFailuresAreErrors) {
    const std::string path = containerRoot() + "/empty.pdf";
    auto document = PdfDocument::create(path);
    ASSERT_TRUE(document);
    ASSERT_TRUE(document->close());
    // The page added by close is counted too.
    EXPECT_EQ(document->pageCount(), 1);
    EXPECT_EQ(mediaBoxes(read(path)).size(), 1u);

    EXPECT_FALSE(PdfDocument::create(containerRoot() + "/missing/folder/x.pdf"));
    // This path has just worked, so the empty page size alone causes the failure.
    EXPECT_FALSE(PdfDocument::create(path, Size{0, 0}));
    // Comes last because the calls above need the back end; the error must still carry the
    // document's own domain.
    GraphicsEnvironment::current().setPdfBackend(nullptr);
    auto none = PdfDocument::create(path);
    ASSERT_FALSE(none);
    EXPECT_EQ(none.error().domain, "PdfDocument");
}

}  // namespace
}  // namespace platform
