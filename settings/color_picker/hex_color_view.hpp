#pragma once
// The colour picker's view: a hex field beside a preview label, a hue and
// saturation map with a bubble on the current colour, and a saturation and
// a brightness bar with arrow indicators. Every new colour, dragged or typed,
// is reported to the view's delegate as six hex digits.

#include <memory>
#include <string>

#include "platform/graphics/color.hpp"
#include "platform/ui/text_input.hpp"
#include "platform/ui/view.hpp"

namespace platform {
class ImageView;
class Label;
class TextField;
}  // namespace platform

namespace settings {

struct HexColorDelegate;
class WMColorPickerWheelGradientView;

class HexColorView : public platform::View, public platform::TextInputDelegate {
public:
    // A backgroundTag that makes the preview's background follow every new colour.
    static constexpr int kPreviewFollowsColorTag = 9999;

    explicit HexColorView(platform::Rect frame = {});
    ~HexColorView() override;

    // Not owned.
    HexColorDelegate* hexcolorDelegate() const { return hexcolorDelegate_; }
    void setHexcolorDelegate(HexColorDelegate* delegate) { hexcolorDelegate_ = delegate; }

    int backgroundTag() const { return backgroundTag_; }
    void setBackgroundTag(int tag) { backgroundTag_ = tag; }

    const platform::Color& color() const { return color_; }
    // The one way a colour enters: from the controller, a drag or the hex field.
    void setColor(const platform::Color& color);
    double hue() const { return hue_; }
    double saturation() const { return saturation_; }
    double brightness() const { return brightness_; }

    platform::Label& colorPreviewView() const { return *colorPreviewView_; }
    platform::TextField& rgbTextField() const { return *rgbTextField_; }
    platform::ImageView& hueImage() const { return *hueImage_; }
    platform::View& colorBubble() const { return *colorBubble_; }
    WMColorPickerWheelGradientView& saturationView() const { return *saturationView_; }
    WMColorPickerWheelGradientView& brightnessView() const { return *brightnessView_; }
    platform::ImageView& saturationIndicator() const { return *saturationIndicator_; }
    platform::ImageView& brightnessIndicator() const { return *brightnessIndicator_; }
    // The area a running touch steers; none between touches.
    platform::View* focusView() const { return focusView_; }

    void layoutSubviews() override;
    void touchesBegan(const platform::TouchSet& touches, const platform::Event& event) override;
    void touchesMoved(const platform::TouchSet& touches, const platform::Event& event) override;
    void touchesEnded(const platform::TouchSet& touches, const platform::Event& event) override;
    void touchesCancelled(const platform::TouchSet& touches, const platform::Event& event) override;

    // The hex field's delegate.
    bool shouldChange(platform::TextInput& input, platform::Range range, std::u16string_view text) override;
    bool shouldReturn(platform::TextInput& input) override;

    std::string className() const override { return "HexColorView"; }

private:
    void textFieldChanged();
    void handleTouchAt(platform::Point point);
    void recolorMarks();
    void placeIndicators();
    void placeBubble();

    HexColorDelegate* hexcolorDelegate_ = nullptr;
    int backgroundTag_ = 0;
    platform::Color color_;
    double hue_ = 0, saturation_ = 0, brightness_ = 0;
    std::shared_ptr<platform::TextField> rgbTextField_;
    std::shared_ptr<platform::Label> colorPreviewView_;
    std::shared_ptr<platform::ImageView> hueImage_;
    std::shared_ptr<WMColorPickerWheelGradientView> brightnessView_, saturationView_;
    std::shared_ptr<platform::ImageView> brightnessIndicator_, saturationIndicator_;
    std::shared_ptr<platform::View> colorBubble_;
    platform::View* focusView_ = nullptr;
};

}  // namespace settings
