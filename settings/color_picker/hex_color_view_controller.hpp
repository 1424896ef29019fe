#pragma once
// The colour picker screen, pushed when the user taps a colour. It hosts one
// HexColorView and hands each colour the user sets straight to its opener,
// rebuilt from six hex digits (8 bits a channel, alpha 1); there is no
// confirm button.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/graphics/color.hpp"
#include "platform/ui/view_controller.hpp"
#include "settings/color_picker/hex_color_delegate.hpp"

namespace settings {

class HexColorView;
struct HexColorWheelDelegate;

class HexColorViewController : public platform::UIViewController, public HexColorDelegate {
public:
    // Openers.
    static constexpr std::int64_t kSettingsColorRow = 1;   // userTag: the row in its group
    static constexpr std::int64_t kTagColorList = 2;       // userTag: the tag's index

    HexColorViewController();
    ~HexColorViewController() override;

    // Set by the opener before the screen shows; without one the picker starts red.
    const std::optional<platform::Color>& hexColor() const { return hexColor_; }
    void setHexColor(std::optional<platform::Color> color) { hexColor_ = std::move(color); }
    std::int64_t userTag() const { return userTag_; }
    void setUserTag(std::int64_t tag) { userTag_ = tag; }
    std::int64_t colorTag() const { return colorTag_; }
    void setColorTag(std::int64_t tag) { colorTag_ = tag; }
    // Not owned: the opener lies below the picker in its navigation stack.
    HexColorWheelDelegate* delegate() const { return delegate_; }
    void setDelegate(HexColorWheelDelegate* delegate) { delegate_ = delegate; }

    // Made on the first appearance; none before, or when no frame suits the device.
    HexColorView* wheelView() const { return wheelView_.get(); }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void callSelectedColorWithTag(const std::u16string& hex) override;

private:
    std::optional<platform::Rect> pickerFrame() const;
    void stylePreview();

    std::optional<platform::Color> hexColor_;
    std::int64_t userTag_ = 0, colorTag_ = 0;
    HexColorWheelDelegate* delegate_ = nullptr;
    std::shared_ptr<HexColorView> wheelView_;
    bool built_ = false;
};

}  // namespace settings
