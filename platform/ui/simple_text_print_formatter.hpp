#pragma once
// Plain text in one font and colour, wrapped at the content width and
// broken into pages between lines.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/text_layout.hpp"
#include "platform/ui/print_formatter.hpp"

namespace platform {

class SimpleTextPrintFormatter final : public PrintFormatter {
public:
    explicit SimpleTextPrintFormatter(std::u16string text);

    const std::u16string& text() const { return text_; }
    void setText(std::u16string text);
    const Font& font() const { return style_.font; }
    void setFont(Font font);
    const Color& color() const { return style_.color; }
    void setColor(Color color);
    Alignment alignment() const { return style_.alignment; }
    void setAlignment(Alignment alignment);

protected:
    int layOutContent(Size content) override;
    void drawContentPage(int index, Context& context, Rect content) override;

private:
    std::u16string text_;
    TextStyle style_;
    // Where each page starts and how much of the text it takes.
    std::vector<std::pair<std::size_t, std::size_t>> pages_;
    double width_ = 0;
};

}  // namespace platform
