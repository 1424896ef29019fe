#pragma once
// Makes the root view's buttons as the app's own buttons: images in the
// theme's ink and the window's press indicator. The program installs it with
// shell::setButtonFactory.

#include "shell/button_factory.hpp"

namespace browser {

class ThemedButtonFactory : public shell::ButtonFactory {
public:
    std::shared_ptr<platform::UIButton> buttonWithImage(std::optional<platform::Image> image,
                                                        std::u16string accessibilityLabel,
                                                        std::optional<std::u16string> accessibilityHint, Action action,
                                                        platform::EdgeInsets edgeInsets) override;
    void setBrightness(platform::UIButton& button, double brightness) override;
};

}  // namespace browser
