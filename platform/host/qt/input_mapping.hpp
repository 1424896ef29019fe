#pragma once
// How the desktop's keyboard and wheel become the platform's input. Pure
// functions over Qt's key codes and modifier bits (passed as plain integers,
// so that this header needs no Qt).

#include <cstdint>
#include <optional>
#include <string>

#include "platform/geometry/geometry.hpp"

namespace platform {

struct KeyInput {
    std::u16string input;      // a key::… name, "\b", "\t", "\r", or the typed text
    std::uint32_t modifiers;   // modifier::… bits
    bool typesText;            // the input is text for insertText, not a key
};

// Ctrl is Command, Super is Control, Alt is Alternate, so that the two stay apart.
std::uint32_t modifiersFromQt(std::uint32_t qtModifiers);

// The input of a key press; nullopt for keys that are neither a named key nor
// printable text (a lone modifier, a function key).
std::optional<KeyInput> keyInputFromQt(int qtKey, std::uint32_t qtModifiers, std::u16string_view text);

// The content-offset change of a wheel event: the pixel delta where the
// device gives one, else the angle (120 per notch) at 40 points a notch.
Point wheelOffsetDelta(Point pixelDelta, Point angleDelta);

}  // namespace platform
