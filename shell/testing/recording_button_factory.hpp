/*
 * Builds real buttons with their label, hint, image and action, and stores the brightness on the
 * button where a test can read it. The factory's two methods belong together: setBrightness relies
 * on buttons that buttonWithImage made.
 */
#pragma once
// Plain buttons for the root view's tests that record the brightness the root
// view gives them, made by a factory the hub fixtures install.

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/ui_button.hpp"
#include "shell/button_factory.hpp"

namespace shell {

class RecordingButton : public platform::UIButton {
public:
    double brightness = 0;
};

class RecordingButtonFactory : public ButtonFactory {
public:
    std::shared_ptr<platform::UIButton> buttonWithImage(std::optional<platform::Image> image,
                                                        std::u16string accessibilityLabel,
                                                        std::optional<std::u16string> accessibilityHint, Action action,
                                                        platform::EdgeInsets insets) override {
        auto button = std::make_shared<RecordingButton>();
        button->accessibilityLabel = std::move(accessibilityLabel);
        // A missing hint becomes an empty one.
        button->accessibilityHint = accessibilityHint.value_or(u"");
        // Read before the image is moved into the button below. An image of 24 by 24 with insets
        // of 10 on each side gives a frame of 44 by 44; without an image the insets alone make up
        // the frame.
        platform::Size size = image ? image->size() : platform::Size{};
        button->setFrame(
            platform::Rect(0, 0, size.width + insets.left + insets.right, size.height + insets.top + insets.bottom));
        button->setImage(std::move(image), platform::control_state::Normal);
        if (action) button->addTarget(platform::ControlEvent::TouchUpInside, std::move(action));
        return button;
    }
    void setBrightness(platform::UIButton& button, double brightness) override {
        // The cast is unchecked, so the button must be a RecordingButton.
        static_cast<RecordingButton&>(button).brightness = brightness;
    }
};

}  // namespace shell
