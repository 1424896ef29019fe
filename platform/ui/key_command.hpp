#pragma once
// A hardware-keyboard shortcut answered by a responder.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/foundation/selector.hpp"

namespace platform {

namespace modifier {
inline constexpr std::uint32_t Shift = 1 << 17;
inline constexpr std::uint32_t Control = 1 << 18;
inline constexpr std::uint32_t Alternate = 1 << 19;
inline constexpr std::uint32_t Command = 1 << 20;
}  // namespace modifier

struct KeyCommand {
    std::u16string input;   // a character, or one of key::…
    std::uint32_t modifiers = 0;
    Selector action;
    std::u16string discoverabilityTitle;
};

// Inputs of the keys that type no character; "\b", "\t" and "\r" stand for themselves.
namespace key {
inline const std::u16string UpArrow = u"UIKeyInputUpArrow";
inline const std::u16string DownArrow = u"UIKeyInputDownArrow";
inline const std::u16string LeftArrow = u"UIKeyInputLeftArrow";
inline const std::u16string RightArrow = u"UIKeyInputRightArrow";
inline const std::u16string Escape = u"UIKeyInputEscape";
// Forward delete.
inline const std::u16string Delete = u"UIKeyInputDelete";
}  // namespace key

// The modifiers a desktop keyboard holds for a command. Desktop shells keep
// the Super key for themselves, so Control is held as Ctrl+Shift; Command is
// Ctrl, Alternate is Alt and Shift is Shift. Two sets that hold the same keys
// match the same commands.
std::uint32_t desktopModifiers(std::uint32_t modifiers);
// A command's keys as the user reads them: "Ctrl+Shift+D", "Ctrl+Up", "Backspace".
std::u16string desktopKeyName(std::u16string_view input, std::uint32_t modifiers);

}  // namespace platform
