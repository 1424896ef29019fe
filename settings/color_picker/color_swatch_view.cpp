#include "settings/color_picker/color_swatch_view.hpp"

#include "platform/graphics/context.hpp"

namespace settings {

ColorSwatchView::ColorSwatchView(platform::Rect frame) : View(frame) {
    setOpaque(false);
    setUserInteractionEnabled(false);
}

void ColorSwatchView::setColor(std::optional<platform::Color> color) {
    color_ = std::move(color);
    setNeedsDisplay();
}

void ColorSwatchView::draw(platform::Context& context, platform::Rect) {
    platform::Size size = bounds().size;
    context.fillRect(platform::Rect(0, 0, size.width, size.height), platform::Color::white(0.6));
    platform::Rect inner(1, 1, size.width - 2, size.height - 2);
    context.fillRect(inner, platform::Color::white(1));
    if (color_) context.fillRect(inner, *color_);
}

}  // namespace settings
