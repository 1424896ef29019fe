#pragma once
// A string laid out in one style at a width: its lines, size, carets and
// selection rectangles. The origin is the top left of the first line.

#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "platform/foundation/text.hpp"
#include "platform/graphics/text_engine.hpp"
#include "platform/graphics/text_style.hpp"
#include "platform/geometry/geometry.hpp"

namespace platform {

class Context;

class TextLayout {
public:
    struct Line {
        std::size_t start = 0, length = 0;   // in the whole text
        std::u16string displayText;          // what is drawn (may end in "…")
        Rect rect;                           // x from the alignment; width = drawn width
        double baseline = 0;                 // from the layout's top
        std::vector<std::pair<std::size_t, double>> carets;   // positions in the whole text, x from the origin
    };

    // Uses the environment's engine.
    TextLayout(std::u16string text, TextStyle style, double width = INFINITY);
    TextLayout(std::u16string text, TextStyle style, double width, const TextEngine& engine);

    // The height of this text laid out in this style at this width, its
    // lines counted without working out their carets: for measuring many
    // texts, such as the rows of a long list.
    static double heightOf(std::u16string_view text, const TextStyle& style, double width);
    static double heightOf(std::u16string_view text, const TextStyle& style, double width, const TextEngine& engine);

    const std::u16string& text() const { return text_; }
    const TextStyle& style() const { return style_; }
    double width() const { return width_; }
    const std::vector<Line>& lines() const { return lines_; }

    Size size() const { return size_; }
    std::size_t lineCount() const { return lines_.size(); }
    double lineHeight() const { return lineHeight_; }

    // A caret 2 points wide, one line high. A position at a wrap belongs to
    // the line it starts.
    Rect caretRect(std::size_t position) const;
    std::size_t closestPosition(Point point) const;
    std::vector<Rect> selectionRects(Range range) const;
    std::size_t nextCaretPosition(std::size_t position) const;
    std::size_t previousCaretPosition(std::size_t position) const;
    // How many UTF-16 units from `start` fill at most `height` points laid
    // out at this width; at least one line when any text remains.
    std::size_t fittingLength(std::size_t start, double height) const;

    void draw(Context& context, Point origin) const;
    // A copy whose colours are fixed to their values in the current appearance.
    TextLayout withResolvedColours() const;

private:
    void layOut();
    std::size_t lineIndexFor(std::size_t position) const;

    std::u16string text_;
    TextStyle style_;
    double width_;
    const TextEngine* engine_;
    std::vector<Line> lines_;
    Size size_;
    double lineHeight_ = 0, ascender_ = 0;
};

// The size of one unwrapped line of text.
Size measureLine(std::u16string_view text, const Font& font);

}  // namespace platform
