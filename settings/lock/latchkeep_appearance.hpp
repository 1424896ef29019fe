#pragma once
// The texts and colours of the lock component's screens. The app uses the
// defaults unchanged.

#include <string>

#include "platform/graphics/color.hpp"

namespace settings {

struct LatchkeepAppearance {
    // The texts in the user's language.
    LatchkeepAppearance();

    bool splashShouldEmbedInNavigationController = false;
    platform::Color passcodeViewControllerTitleColor = platform::Color::white(0);
    platform::Color passcodeViewControllerCharacterColor = platform::Color::white(0);
    platform::Color passcodeViewControllerBackgroundColor = platform::Color::rgba(239 / 255.0, 239 / 255.0, 244 / 255.0, 1);
    std::u16string cancelBarButtonItemTitle;
    std::u16string createPasscodeInitialLabelText;
    std::u16string createPasscodeConfirmLabelText;
    std::u16string createPasscodeMismatchedLabelText;
    std::u16string createPasscodeViewControllerTitle;
    std::u16string enterPasscodeInitialLabelText;
    std::u16string enterPasscodeIncorrectLabelText;
    std::u16string enterPasscodeViewControllerTitle;
};

}  // namespace settings
