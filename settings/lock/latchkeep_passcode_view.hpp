#pragma once
// The lock component's code view: a title over four character marks. The
// code screens fill their view with it and slide a new one in to change
// the step.

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "platform/graphics/color.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/view.hpp"
#include "settings/lock/latchkeep_passcode_character_view.hpp"

namespace settings {

class LatchkeepPasscodeView : public platform::View {
public:
    static constexpr double kShakeOffset = 10, kShakePassDuration = 0.04;
    static constexpr int kShakeRepeats = 4;

    LatchkeepPasscodeView(std::u16string title, platform::Rect frame, platform::Color titleColor,
                          platform::Color characterColor);
    // Black title and characters.
    LatchkeepPasscodeView(std::u16string title, platform::Rect frame);
    // An empty title.
    explicit LatchkeepPasscodeView(platform::Rect frame = {});

    const std::u16string& title() const { return title_; }
    void setTitle(std::u16string title);
    const platform::Color& titleColor() const { return titleColor_; }
    void setTitleColor(platform::Color color);
    const platform::Color& characterColor() const { return characterColor_; }
    void setCharacterColor(platform::Color color);

    // The four marks in order.
    const std::array<std::shared_ptr<LatchkeepPasscodeCharacterView>, 4>& characters() const { return characters_; }
    platform::Label& titleLabel() const { return *titleLabel_; }

    // Vibrates and shakes the view sideways; `completion` (may be empty)
    // runs when the shake ends.
    void shakeAndVibrateCompletion(std::function<void()> completion);

    void layoutSubviews() override;
    std::string className() const override { return "LatchkeepPasscodeView"; }

private:
    std::u16string title_;
    platform::Color titleColor_, characterColor_;
    std::shared_ptr<platform::Label> titleLabel_;
    std::array<std::shared_ptr<LatchkeepPasscodeCharacterView>, 4> characters_;
};

}  // namespace settings
