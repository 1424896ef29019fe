#include "platform/ui/simple_text_print_formatter.hpp"

namespace platform {

SimpleTextPrintFormatter::SimpleTextPrintFormatter(std::u16string text) : text_(std::move(text)) {
    style_.font = Font::system(12);
    style_.color = Color::white(0);
}

void SimpleTextPrintFormatter::setText(std::u16string text) {
    text_ = std::move(text);
    invalidateLayout();
}

void SimpleTextPrintFormatter::setFont(Font font) {
    style_.font = std::move(font);
    invalidateLayout();
}

void SimpleTextPrintFormatter::setColor(Color color) { style_.color = std::move(color); }

void SimpleTextPrintFormatter::setAlignment(Alignment alignment) { style_.alignment = alignment; }

int SimpleTextPrintFormatter::layOutContent(Size content) {
    pages_.clear();
    width_ = content.width;
    // One layout of the whole text; each page takes the lines that fit,
    // and at least one, so every line is printed.
    TextLayout layout(text_, style_, width_);
    for (std::size_t start = 0; start < text_.size();) {
        const std::size_t length = layout.fittingLength(start, content.height);
        pages_.emplace_back(start, length);
        start += length;
    }
    return static_cast<int>(pages_.size());
}

void SimpleTextPrintFormatter::drawContentPage(int index, Context& context, Rect content) {
    if (index < 0 || index >= static_cast<int>(pages_.size())) return;
    const auto [start, length] = pages_[static_cast<std::size_t>(index)];
    std::u16string page = text_.substr(start, length);
    // The page's last line end would add an empty line of its own.
    if (!page.empty() && page.back() == u'\n') page.pop_back();
    TextLayout(std::move(page), style_, width_).draw(context, content.origin);
}

}  // namespace platform
