#include "shell/gradient_fade_view.hpp"

#include "shell/draw_fade_function.hpp"

namespace shell {

namespace {

// Top to bottom, or bottom to top when flipped.
constexpr double kDownwards = -1.571;
constexpr double kUpwards = 1.571;

}  // namespace

GradientFadeView::GradientFadeView(platform::Rect frame) : View(frame) {
    setUserInteractionEnabled(false);
    setOpaque(false);
    refreshFromDefaults();
}

void GradientFadeView::setFlipped(bool flipped) {
    if (flipped == flipped_) return;
    flipped_ = flipped;
    setNeedsDisplay();
}

void GradientFadeView::setHidden(bool hidden) {
    View::setHidden(hidden);
    if (!hidden) setNeedsDisplay();
}

void GradientFadeView::refreshFromDefaults() { setNeedsDisplay(); }

void GradientFadeView::didMoveToWindow() { setNeedsDisplay(); }

void GradientFadeView::draw(platform::Context& context, platform::Rect) {
    // Without a colour to fade there is nothing to draw.
    if (!superview() || !superview()->backgroundColor()) return;
    platform::Rect area = bounds();
    DrawFadeFunction(context, *superview()->backgroundColor(), area.origin.x, area.origin.y, area.size.width,
                     area.size.height, flipped_ ? kUpwards : kDownwards);
}

}  // namespace shell
