#pragma once
// Measures fonts and breaks paragraphs into lines. One engine serves the
// measuring, drawing and editing of a text, so that they agree.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics/font.hpp"
#include "platform/graphics/text_style.hpp"

namespace platform {

struct FontMetrics {
    double ascender = 0, descender = 0, leading = 0;   // descender is negative
    double lineHeight() const { return ascender - descender + leading; }
};

// One line of a paragraph. Positions are UTF-16 offsets into the paragraph;
// carets hold every valid caret position of the line with its x offset.
struct LineBreakResult {
    std::size_t start = 0, length = 0;
    double width = 0;   // the drawn width, trailing spaces excluded
    std::vector<std::pair<std::size_t, double>> carets;
};

class TextEngine {
public:
    virtual ~TextEngine();
    virtual FontMetrics metrics(const Font& font) const = 0;
    virtual double advance(std::u16string_view text, const Font& font) const = 0;
    // Breaks one paragraph (no terminator in it) into lines of at most
    // `width` points (INFINITY: no wrapping). An empty paragraph gives one
    // empty line.
    virtual std::vector<LineBreakResult> breakLines(std::u16string_view paragraph, const Font& font,
                                                    double width, bool wordWrap) const = 0;
    // How many lines breakLines gives, without working out their carets:
    // all that measuring a height needs.
    virtual std::size_t lineCount(std::u16string_view paragraph, const Font& font, double width, bool wordWrap) const;
};

}  // namespace platform
