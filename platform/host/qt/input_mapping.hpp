#pragma once
// How the desktop's keyboard and wheel become the platform's input. Pure
// functions over Qt's key codes and modifier bits (passed as plain integers,
// so that this header needs no Qt).

#include <cstdint>
#include <optional>
#include <string>

#include "platform/geometry/geometry.hpp"
#include "platform/ui/text_input.hpp"

namespace platform {

struct KeyInput {
    std::u16string input;      // a key::… name, "\b", "\t", "\r", or the typed text
    std::uint32_t modifiers;   // modifier::… bits
    bool typesText;            // the input is text for insertText, not a key
};

// Ctrl is Command, Alt is Alternate, Shift is Shift. The platform's Control
// is held as Ctrl+Shift (desktopModifiers), since the shells keep Super.
std::uint32_t modifiersFromQt(std::uint32_t qtModifiers);

// The input of a key press; nullopt for keys that are neither a named key nor
// printable text (a lone modifier, a function key), and for every key held
// with Super, which belongs to the desktop.
std::optional<KeyInput> keyInputFromQt(int qtKey, std::uint32_t qtModifiers, std::u16string_view text);

// The desktop's standard editing key of a press (QKeySequence's standard
// keys under the running desktop's bindings); nullopt for any other.
std::optional<EditKey> editKeyFromQt(int qtKey, std::uint32_t qtModifiers);

enum class HistoryKey { Undo, Redo };
// The desktop's Undo or Redo key (QKeySequence::Undo, QKeySequence::Redo).
std::optional<HistoryKey> historyKeyFromQt(int qtKey, std::uint32_t qtModifiers);

// The desktop's context-menu keys: the Menu key, and Shift+F10.
bool isContextMenuKey(int qtKey, std::uint32_t qtModifiers);

// The content-offset change of a wheel event: the pixel delta where the
// device gives one, else the angle (120 per notch) at 40 points a notch.
Point wheelOffsetDelta(Point pixelDelta, Point angleDelta);

}  // namespace platform
