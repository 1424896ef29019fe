#include "outline_view/keyboard_button.hpp"

#include "outline_view/dark_screen.hpp"
#include "outline_view/keyboard_accessory_view.hpp"
#include "platform/foundation/user_defaults.hpp"
#include "shell/defaults_keys.hpp"

namespace outline_view {

namespace {
constexpr double kOwnTitleFontSize = 18;
constexpr double kCharacterTitleRaise = 4;
constexpr double kCaretTitleRaise = 2;
}  // namespace

bool isKeyboardLookDark() {
    return platform::UserDefaults::standard().boolean(shell::DarkNightKeyboard) || isScreenDark();
}

void KeyboardButton::layoutSubviews() {
    UIButton::layoutSubviews();
    const platform::Rect area = bounds();
    imageView().setFrame(area);
    const bool dark = isKeyboardLookDark();
    const platform::Color ink = dark ? platform::Color::white(1) : platform::Color::white(0);
    // Setting it asks for another layout pass: only when it changes.
    if (titleColor(platform::control_state::Normal) != ink) setTitleColor(ink, platform::control_state::Normal);
    if (!platform::UserDefaults::standard().boolean(ChangeSecondaryKeyboardFont)) {
        titleLabel().setFont(
            platform::Font::system(kOwnTitleFontSize, dark ? platform::Font::Weight::Thin : platform::Font::Weight::Regular));
        titleLabel().setAdjustsFontSizeToFitWidth(true);
    }
    double raise = 0;
    if (tag() == CharacterKey) raise = kCharacterTitleRaise;
    if (tag() == LeftCaretKey || tag() == RightCaretKey) raise = kCaretTitleRaise;
    titleLabel().setFrame(platform::Rect(area.origin.x, area.origin.y - raise, area.size.width, area.size.height));
}

}  // namespace outline_view
