#pragma once
// The text engine of the app: the drawing library's line breaking and real
// font metrics on a 72-dpi device. Needs the GUI application object
// (ensureGuiApplication).

#include "platform/graphics/text_engine.hpp"

namespace platform {

class QtTextEngine final : public TextEngine {
public:
    FontMetrics metrics(const Font& font) const override;
    double advance(std::u16string_view text, const Font& font) const override;
    std::vector<LineBreakResult> breakLines(std::u16string_view paragraph, const Font& font, double width,
                                            bool wordWrap) const override;
    std::size_t lineCount(std::u16string_view paragraph, const Font& font, double width, bool wordWrap) const override;
};

}  // namespace platform
