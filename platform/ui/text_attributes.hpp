#pragma once
// The font and colour a bar gives its titles; unset parts keep the bar's own.

#include <optional>

#include "platform/graphics/color.hpp"
#include "platform/graphics/font.hpp"

namespace platform {

struct TextAttributes {
    std::optional<Font> font;
    std::optional<Color> color;
    friend bool operator==(const TextAttributes&, const TextAttributes&) = default;
};

}  // namespace platform
