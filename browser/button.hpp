#pragma once
// The app's own image or text button of the bars and the root view: its image
// and title always follow the theme's ink colour, and a press shows the
// window's soft round press indicator centred on the button's image.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/graphics/image.hpp"
#include "platform/ui/ui_button.hpp"
#include "shell/refreshes_from_defaults.hpp"

namespace browser {

class Button : public platform::UIButton, public shell::RefreshesFromDefaults {
public:
    using Action = std::function<void(platform::Control&)>;

    explicit Button(platform::Rect frame = {});

    // Sized to the image plus the insets, which become the image edge insets.
    // The action runs on touch up inside, after the press feedback.
    static std::shared_ptr<Button> buttonWithImage(std::optional<platform::Image> image,
                                                   std::u16string accessibilityLabel,
                                                   std::optional<std::u16string> accessibilityHint, Action action,
                                                   platform::EdgeInsets edgeInsets);
    // Sized to the title plus the insets, which become the title edge insets.
    static std::shared_ptr<Button> buttonWithTitle(std::u16string title, Action action,
                                                   platform::EdgeInsets edgeInsets);

    // Stores the image tinted with the full ink pair.
    void setImage(std::optional<platform::Image> image, platform::ControlState state) override;
    void setImage(std::optional<platform::Image> image);

    // The ink strength of the normal-state image; 0 counts as full ink.
    double brightness() const { return brightness_; }
    void setBrightness(double brightness);

    // Re-tints the normal-state image at `brightness` and the title in the ink.
    void refreshFromDefaults() override;

    void willMoveToSuperview(platform::View* newSuperview) override;
    void draw(platform::Context& context, platform::Rect dirty) override;

    // Fade the window's press indicator in over the image, and out again.
    void pressGrow();
    void pressShrink();

    std::string className() const override { return "Button"; }

private:
    void addPressFeedback();

    double brightness_ = 0;
};

}  // namespace browser
