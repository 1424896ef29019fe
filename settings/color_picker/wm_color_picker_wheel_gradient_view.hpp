#pragma once
// A bar filled with a horizontal gradient between two colours, the left end
// in color1 and the right end in color2: the picker's saturation and
// brightness bars.

#include <optional>
#include <string>

#include "platform/ui/view.hpp"

namespace settings {

class WMColorPickerWheelGradientView : public platform::View {
public:
    // Two evenly spaced opaque stops, made once both end colours are set.
    struct Gradient {
        platform::Color start, end;
        friend bool operator==(const Gradient&, const Gradient&) = default;
    };

    explicit WMColorPickerWheelGradientView(platform::Rect frame = {});

    const std::optional<platform::Color>& color1() const { return color1_; }
    const std::optional<platform::Color>& color2() const { return color2_; }
    // Each ignores the colour it already holds; otherwise the gradient is
    // rebuilt and the bar redrawn.
    void setColor1(const platform::Color& color);
    void setColor2(const platform::Color& color);
    const std::optional<Gradient>& gradient() const { return gradient_; }

    void draw(platform::Context& context, platform::Rect dirty) override;
    std::string className() const override { return "WMColorPickerWheelGradientView"; }

private:
    void rebuildGradient();

    std::optional<platform::Color> color1_, color2_;
    std::optional<Gradient> gradient_;
};

}  // namespace settings
