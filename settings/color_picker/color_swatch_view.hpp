#pragma once
// A small framed patch of one colour; a missing colour shows as an empty frame.

#include <optional>
#include <string>

#include "platform/graphics/color.hpp"
#include "platform/ui/view.hpp"

namespace settings {

class ColorSwatchView : public platform::View {
public:
    static constexpr platform::Size kSize{80, 27};

    explicit ColorSwatchView(platform::Rect frame = platform::Rect({0, 0}, kSize));

    const std::optional<platform::Color>& color() const { return color_; }
    void setColor(std::optional<platform::Color> color);

    void draw(platform::Context& context, platform::Rect dirty) override;
    std::string className() const override { return "ColorSwatchView"; }

private:
    std::optional<platform::Color> color_;
};

}  // namespace settings
