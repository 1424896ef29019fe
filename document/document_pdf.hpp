#pragma once
// A document's text as a PDF of US Letter pages: the text in a frame of
// 468 × 648 points at (72, 72), in the text layout's default font, and
// "Page n" centred in the bottom margin in the given font. Every page takes
// at least one line of what is left, so the pages always come to an end;
// an empty text gives one page. Pages are drawn one at a time, so that a
// caller can spread a long document over turns of the main loop.

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/error.hpp"
#include "platform/graphics/font.hpp"
#include "platform/graphics/pdf_document.hpp"
#include "platform/graphics/text_style.hpp"

namespace document {

class DocumentPdf {
public:
    static constexpr double kPageWidth = 612, kPageHeight = 792;
    static constexpr double kMargin = 72, kFrameWidth = 468, kFrameHeight = 648;

    // Lays the text out in pages; fails when the file cannot be made.
    static platform::Result<DocumentPdf> create(std::u16string text, std::string path, platform::Font pageNumberFont);

    int pageCount() const { return static_cast<int>(pages_.size()); }
    int pagesDrawn() const { return drawn_; }
    bool isComplete() const { return drawn_ == pageCount(); }
    const std::string& path() const { return pdf_->path(); }

    // Draws the next page; nothing once every page is drawn.
    void drawNextPage();
    // Draws what is left and writes the file.
    platform::Result<void> finish();

private:
    DocumentPdf(std::u16string text, platform::PdfDocument pdf, platform::Font pageNumberFont);
    void drawPageNumber(int number);

    std::u16string text_;
    platform::TextStyle textStyle_, numberStyle_;
    std::optional<platform::PdfDocument> pdf_;
    // Where each page's text starts and how much of it the page takes.
    std::vector<std::pair<std::size_t, std::size_t>> pages_;
    int drawn_ = 0;
};

}  // namespace document
