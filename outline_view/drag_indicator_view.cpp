#include "outline_view/drag_indicator_view.hpp"

#include <cmath>

#include "outline_view/task_view.hpp"
#include "platform/graphics/context.hpp"
#include "platform/graphics/path.hpp"

namespace outline_view {

namespace {
constexpr double kRingLineWidth = 3;
constexpr double kBarHeight = 3;
constexpr double kBarShortOfRightEdge = 8;
}  // namespace

DragIndicatorView::DragIndicatorView() {
    setOpaque(false);
    setContentMode(platform::ContentMode::Redraw);
}

void DragIndicatorView::draw(platform::Context& context, platform::Rect) {
    const platform::Rect area = bounds();
    const platform::Color color = TaskView::selectionColor();
    const double h = area.size.height;
    platform::Path ring;
    ring.addEllipse(platform::inset(platform::Rect(area.origin.x, area.origin.y, kHeight, h), kRingLineWidth / 2,
                                    kRingLineWidth / 2));
    context.strokePath(ring, color, kRingLineWidth);
    const double barY = area.origin.y + std::trunc(h / 2 - kBarHeight / 2);
    context.fillRect(platform::Rect(area.origin.x + kHeight, barY, area.size.width - kHeight - kBarShortOfRightEdge,
                                    kBarHeight),
                     color);
}

}  // namespace outline_view
