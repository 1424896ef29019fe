/*
 * Turns two end colours into a gradient and paints it across the bar. The setters keep the colours
 * as given and pass through rebuildGradient, which waits until both are present, stores opaque
 * copies and asks for a redraw. Drawing uses only those stored copies, so it paints nothing before
 * then.
 */
#include "settings/color_picker/wm_color_picker_wheel_gradient_view.hpp"

namespace settings {

using platform::Color;

namespace {

// Only the red, green and blue of an end colour count: the bar is always opaque.
Color withoutAlpha(const Color& color) {
    platform::Rgba c = color.rgba().value_or(platform::Rgba{});
    return Color::rgba(c.red, c.green, c.blue, 1);
}

}  // namespace

WMColorPickerWheelGradientView::WMColorPickerWheelGradientView(platform::Rect frame) : View(frame) {}

void WMColorPickerWheelGradientView::setColor1(const Color& color) {
    if (color1_ == color) return;
    color1_ = color;
    rebuildGradient();
}

void WMColorPickerWheelGradientView::setColor2(const Color& color) {
    if (color2_ == color) return;
    color2_ = color;
    rebuildGradient();
}

void WMColorPickerWheelGradientView::rebuildGradient() {
    if (!color1_ || !color2_) return;
    gradient_ = Gradient{withoutAlpha(*color1_), withoutAlpha(*color2_)};
    setNeedsDisplay();
}

void WMColorPickerWheelGradientView::draw(platform::Context& context, platform::Rect) {
    if (!gradient_) return;
    platform::Size size = frame().size;
    // Saving and restoring keeps the clip from affecting whatever is drawn next in the same
    // context.
    context.save();
    context.clipRect(platform::Rect(0, 0, size.width, size.height));
    context.drawLinearGradient(gradient_->start, 0, gradient_->end, 1, {0, 0}, {size.width, 0}, false, false);
    context.restore();
}

}  // namespace settings
