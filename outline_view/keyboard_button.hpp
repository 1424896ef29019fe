#pragma once
// One key of the extra key row: its picture fills it, its title sits a
// little above the middle, white on the dark keys and black on the light.

#include "platform/ui/ui_button.hpp"

namespace outline_view {

// What a key does, kept as its tag.
enum KeyboardButtonKind : int { CharacterKey = 0, TabKey = 1, LeftCaretKey = 2, RightCaretKey = 3 };

class KeyboardButton : public platform::UIButton {
public:
    void layoutSubviews() override;

    std::string className() const override { return "KeyboardButton"; }
};

// Dark key pictures: DarkNightKeyboard on, or the screen dark (system 13 and
// later, with SystemDarkModeOption on).
bool isKeyboardLookDark();

}  // namespace outline_view
