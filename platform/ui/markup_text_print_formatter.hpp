#pragma once
// HTML laid out by the environment's rich-text engine at the content width
// and broken into pages between lines. Without an engine the pages are empty.

#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/rich_text_layout.hpp"
#include "platform/ui/print_formatter.hpp"

namespace platform {

class MarkupTextPrintFormatter final : public PrintFormatter {
public:
    explicit MarkupTextPrintFormatter(std::u16string markupText);

    const std::u16string& markupText() const { return markupText_; }
    void setMarkupText(std::u16string markupText);
    // The font and colour of text the markup does not style.
    const RichTextDefaults& defaults() const { return defaults_; }
    void setDefaults(RichTextDefaults defaults);

protected:
    int layOutContent(Size content) override;
    void drawContentPage(int index, Context& context, Rect content) override;

private:
    std::u16string markupText_;
    RichTextDefaults defaults_;
    RichTextLayout layout_;
    std::vector<std::pair<std::size_t, std::size_t>> pages_;
};

}  // namespace platform
