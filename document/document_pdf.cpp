#include "document/document_pdf.hpp"

#include <algorithm>

#include "platform/foundation/format.hpp"
#include "platform/graphics/color.hpp"
#include "platform/graphics/context.hpp"
#include "platform/graphics/text_layout.hpp"

namespace document {

platform::Result<DocumentPdf> DocumentPdf::create(std::u16string text, std::string path, platform::Font pageNumberFont) {
    platform::Result<platform::PdfDocument> pdf = platform::PdfDocument::create(std::move(path), {kPageWidth, kPageHeight});
    if (!pdf) return pdf.error();
    return DocumentPdf(std::move(text), std::move(*pdf), std::move(pageNumberFont));
}

DocumentPdf::DocumentPdf(std::u16string text, platform::PdfDocument pdf, platform::Font pageNumberFont)
    : text_(std::move(text)), pdf_(std::move(pdf)) {
    textStyle_.font = platform::Font::system(12);
    textStyle_.color = platform::Color::white(0);
    numberStyle_.font = std::move(pageNumberFont);
    numberStyle_.color = platform::Color::white(0);

    // One layout of the whole text; each frame starts where the last ended.
    const platform::TextLayout layout(text_, textStyle_, kFrameWidth);
    // The line ends after the last line (each item's is doubled) need no room: they never start a page.
    const std::size_t lastShown = text_.find_last_not_of(u'\n');
    const std::size_t end = lastShown == std::u16string::npos ? 0 : lastShown + 1;
    std::size_t start = 0;
    do {
        std::size_t length = layout.fittingLength(start, kFrameHeight);
        // A frame that fits nothing still takes a line, or the pages would never end.
        if (length == 0 && start < text_.size()) length = std::max<std::size_t>(1, layout.fittingLength(start, 0));
        if (start + length >= end) length = text_.size() - start;
        pages_.emplace_back(start, length);
        start += length;
    } while (start < text_.size());
}

void DocumentPdf::drawPageNumber(int number) {
    const platform::TextLayout label(platform::format(u"Page %ld", {number}), numberStyle_, kPageWidth);
    const platform::Size size = label.size();
    label.draw(pdf_->context(), {(kPageWidth - size.width) / 2, kPageHeight - kMargin + (kMargin - size.height) / 2});
}

void DocumentPdf::drawNextPage() {
    if (isComplete()) return;
    const auto [start, length] = pages_[static_cast<std::size_t>(drawn_)];
    pdf_->beginPage({kPageWidth, kPageHeight});
    drawPageNumber(++drawn_);
    std::u16string page = text_.substr(start, length);
    // The page's last line ends would only add empty lines.
    while (!page.empty() && page.back() == u'\n') page.pop_back();
    if (!page.empty()) platform::TextLayout(std::move(page), textStyle_, kFrameWidth).draw(pdf_->context(), {kMargin, kMargin});
}

platform::Result<void> DocumentPdf::finish() {
    while (!isComplete()) drawNextPage();
    return pdf_->close();
}

}  // namespace document
