/*
 * Passes the shell's button requests on to Button, which is why setBrightness can expect a Button
 * back.
 */
#include "browser/themed_button_factory.hpp"

#include <cassert>

#include "browser/button.hpp"

namespace browser {

std::shared_ptr<platform::UIButton> ThemedButtonFactory::buttonWithImage(
    std::optional<platform::Image> image, std::u16string accessibilityLabel,
    std::optional<std::u16string> accessibilityHint, Action action, platform::EdgeInsets edgeInsets) {
    return Button::buttonWithImage(std::move(image), std::move(accessibilityLabel), std::move(accessibilityHint),
                                   std::move(action), edgeInsets);
}

void ThemedButtonFactory::setBrightness(platform::UIButton& button, double brightness) {
    // Any other kind of button stops a debug build at the assert; where asserts are compiled out,
    // it is left unchanged.
    auto* themed = dynamic_cast<Button*>(&button);
    assert(themed && "only the factory's own buttons have a brightness");
    if (themed) themed->setBrightness(brightness);
}

}  // namespace browser
