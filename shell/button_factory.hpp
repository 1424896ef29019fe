#pragma once
// The app's own buttons (images in the theme's ink, the press indicator) are
// made above the shell; the root view makes its buttons through the factory
// the program installs for its platform context.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/graphics/image.hpp"
#include "platform/ui/control.hpp"
#include "platform/geometry/geometry.hpp"
#include "platform/ui/ui_button.hpp"

namespace shell {

class ButtonFactory {
public:
    using Action = std::function<void(platform::Control&)>;

    virtual ~ButtonFactory() = default;

    // An image button sized to the image plus the insets; the action runs on
    // touch up inside.
    virtual std::shared_ptr<platform::UIButton> buttonWithImage(std::optional<platform::Image> image,
                                                                std::u16string accessibilityLabel,
                                                                std::optional<std::u16string> accessibilityHint,
                                                                Action action, platform::EdgeInsets edgeInsets) = 0;
    // The ink strength of a button's normal-state image, as a fraction of full ink.
    virtual void setBrightness(platform::UIButton& button, double brightness) = 0;
};

void setButtonFactory(std::shared_ptr<ButtonFactory> factory);
// The installed factory; making a root view without one is a programming error.
ButtonFactory& buttonFactory();

}  // namespace shell
