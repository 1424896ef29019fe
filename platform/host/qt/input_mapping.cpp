#include "platform/host/qt/input_mapping.hpp"

#include <Qt>

#include "platform/ui/key_command.hpp"

namespace platform {

std::uint32_t modifiersFromQt(std::uint32_t qt) {
    std::uint32_t result = 0;
    if (qt & Qt::ShiftModifier) result |= modifier::Shift;
    if (qt & Qt::ControlModifier) result |= modifier::Command;
    if (qt & Qt::MetaModifier) result |= modifier::Control;
    if (qt & Qt::AltModifier) result |= modifier::Alternate;
    return result;
}

std::optional<KeyInput> keyInputFromQt(int qtKey, std::uint32_t qtModifiers, std::u16string_view text) {
    std::uint32_t modifiers = modifiersFromQt(qtModifiers);
    auto named = [&](std::u16string input) { return KeyInput{std::move(input), modifiers, false}; };
    switch (qtKey) {
    case Qt::Key_Backspace: return named(u"\b");
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return named(u"\t");
    case Qt::Key_Return:
    case Qt::Key_Enter: return named(u"\r");
    case Qt::Key_Escape: return named(key::Escape);
    case Qt::Key_Left: return named(key::LeftArrow);
    case Qt::Key_Right: return named(key::RightArrow);
    case Qt::Key_Up: return named(key::UpArrow);
    case Qt::Key_Down: return named(key::DownArrow);
    default: break;
    }
    // With Ctrl held Qt gives control characters as text; the key command
    // wants the letter itself, which the key code names.
    bool controlCharacters = !text.empty() && (text[0] < 0x20 || text[0] == 0x7f);
    if ((modifiers & (modifier::Command | modifier::Control)) && qtKey >= 0x20 && qtKey < 0x7f) {
        char16_t c = static_cast<char16_t>(qtKey);
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
        return KeyInput{std::u16string(1, c), modifiers, false};
    }
    if (text.empty() || controlCharacters) return std::nullopt;
    return KeyInput{std::u16string(text), modifiers, true};
}

Point wheelOffsetDelta(Point pixelDelta, Point angleDelta) {
    if (pixelDelta.x != 0 || pixelDelta.y != 0) return {-pixelDelta.x, -pixelDelta.y};
    constexpr double pointsPerNotch = 40;
    return {-angleDelta.x / 120 * pointsPerNotch, -angleDelta.y / 120 * pointsPerNotch};
}

}  // namespace platform
