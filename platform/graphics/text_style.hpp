#pragma once
// How a whole string is drawn: one font, one colour, one paragraph style.

#include <optional>

#include "platform/graphics/color.hpp"
#include "platform/graphics/font.hpp"

namespace platform {

enum class Alignment { Left, Center, Right };

// WordWrap falls back to character wrap for a word longer than the line.
// TruncateTail and Clip keep each paragraph to one line, or, with maxLines,
// wrap by words and shorten the last line (with "…" when truncating).
enum class LineBreak { WordWrap, CharWrap, TruncateTail, Clip };

struct TextStyle {
    Font font = Font::system(17);
    Color color = Color::white(0);
    Alignment alignment = Alignment::Left;
    LineBreak lineBreak = LineBreak::WordWrap;
    int maxLines = 0;   // 0: no limit
    bool underline = false, strike = false;
    std::optional<Color> underlineColor, strikeColor;   // default: the text colour
};

}  // namespace platform
