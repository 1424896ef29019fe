#pragma once
// A text engine with made-up metrics that depend on no installed font, for
// tests: every UTF-16 unit advances 0.5 × size, a line is 1.25 × size high,
// the ascender is 1.0 × size. It wraps as the real engine does.

#include "platform/graphics/text_engine.hpp"

namespace platform {

class FixedMetricsEngine final : public TextEngine {
public:
    FontMetrics metrics(const Font& font) const override;
    double advance(std::u16string_view text, const Font& font) const override;
    std::vector<LineBreakResult> breakLines(std::u16string_view paragraph, const Font& font, double width,
                                            bool wordWrap) const override;
    std::size_t lineCount(std::u16string_view paragraph, const Font& font, double width, bool wordWrap) const override;
};

}  // namespace platform
