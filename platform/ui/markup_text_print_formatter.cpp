/*
 * Turns markup into lines for the content width, cuts them into pages by the content height, and
 * draws a page as a range of those lines. layOutContent has to run before drawContentPage, which
 * only reads the stored layout and pages; changing the markup or the defaults invalidates the
 * layout.
 */
#include "platform/ui/markup_text_print_formatter.hpp"

#include "platform/graphics/graphics_environment.hpp"

namespace platform {

MarkupTextPrintFormatter::MarkupTextPrintFormatter(std::u16string markupText) : markupText_(std::move(markupText)) {
    defaults_.font = Font::system(12);
    defaults_.color = Color::white(0);
}

void MarkupTextPrintFormatter::setMarkupText(std::u16string markupText) {
    markupText_ = std::move(markupText);
    invalidateLayout();
}

void MarkupTextPrintFormatter::setDefaults(RichTextDefaults defaults) {
    defaults_ = std::move(defaults);
    invalidateLayout();
}

int MarkupTextPrintFormatter::layOutContent(Size content) {
    const RichTextEngine* engine = GraphicsEnvironment::current().richTextEngine();
    layout_ = engine ? engine->layOutHTML(markupText_, defaults_, content.width) : RichTextLayout{};
    pages_ = layout_.paginate(content.height);
    return static_cast<int>(pages_.size());
}

void MarkupTextPrintFormatter::drawContentPage(int index, Context& context, Rect content) {
    if (index < 0 || index >= static_cast<int>(pages_.size())) return;
    // A page is a first line and a line count within layout_, so the two members have to be
    // replaced together.
    const auto [first, count] = pages_[static_cast<std::size_t>(index)];
    layout_.drawLines(context, content.origin, first, count);
}

}  // namespace platform
