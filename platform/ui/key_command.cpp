#include "platform/ui/key_command.hpp"

namespace platform {

std::uint32_t desktopModifiers(std::uint32_t modifiers) {
    std::uint32_t held = modifiers & (modifier::Command | modifier::Alternate | modifier::Shift);
    if (modifiers & modifier::Control) held |= modifier::Command | modifier::Shift;
    return held;
}

std::u16string desktopKeyName(std::u16string_view input, std::uint32_t modifiers) {
    const std::uint32_t held = desktopModifiers(modifiers);
    std::u16string name;
    if (held & modifier::Command) name += u"Ctrl+";
    if (held & modifier::Alternate) name += u"Alt+";
    if (held & modifier::Shift) name += u"Shift+";
    if (input == key::UpArrow) return name + u"Up";
    if (input == key::DownArrow) return name + u"Down";
    if (input == key::LeftArrow) return name + u"Left";
    if (input == key::RightArrow) return name + u"Right";
    if (input == key::Escape) return name + u"Esc";
    if (input == key::Delete) return name + u"Delete";
    if (input == u"\b") return name + u"Backspace";
    if (input == u"\t") return name + u"Tab";
    if (input == u"\r") return name + u"Return";
    for (char16_t c : input) name += (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - u'a' + u'A') : c;
    return name;
}

}  // namespace platform
