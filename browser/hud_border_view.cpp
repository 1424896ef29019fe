/*
 * Paints a rounded panel in two passes, a 3% ink fill and then an outline at 80%. The theme is
 * asked for its colours at each draw, so a redraw is enough to take up a changed theme.
 */
#include "browser/hud_border_view.hpp"

#include "shell/color_helpers.hpp"
#include "shell/rounded_rect.hpp"
#include "shell/theme.hpp"

namespace browser {

using platform::Rect;

namespace {

platform::Color inkByPercent(double fraction) {
    shell::Theme& theme = shell::theme();
    return shell::dm_colorWithColorLight(theme.inkColorByPercent(fraction), theme.darkInkColorByPercent(fraction));
}

}  // namespace

HUDBorderView::HUDBorderView() {
    // The area outside the rounded corners is left unpainted, so the view must let what is behind
    // it show through.
    setOpaque(false);
    // The path is built from the bounds, so a resize has to draw it afresh.
    setContentMode(platform::ContentMode::Redraw);
    platform::Shadow& shadow = layer().shadow;
    shadow.color = platform::Color::white(0);
    shadow.offset = {0, 10};
    shadow.radius = 15;
    shadow.opacity = 0.25;
}

void HUDBorderView::draw(platform::Context& context, Rect) {
    const Rect b = bounds();
    context.fillPath(shell::CGContextAddRoundedRect(kCornerRadius, b.origin.x, b.origin.y, b.width(), b.height()),
                     inkByPercent(0.03));
    // Inset by half a point, so the 1-point line falls on whole points.
    context.strokePath(shell::CGContextAddRoundedRect(kCornerRadius, b.origin.x + 0.5, b.origin.y + 0.5,
                                                      b.width() - 1, b.height() - 1),
                       inkByPercent(0.8), 1);
}

}  // namespace browser
