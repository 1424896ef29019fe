#include "platform/ui/popover_presentation.hpp"

#include <algorithm>

#include "platform/ui/bar_button_item.hpp"
#include "platform/ui/ui_context.hpp"
#include "platform/ui/view.hpp"
#include "platform/ui/view_controller.hpp"

namespace platform {

PopoverPresentation& UIViewController::popover() {
    if (!popover_) popover_ = std::make_shared<PopoverPresentation>();
    return *popover_;
}

bool PopoverPresentation::adaptsToFullScreen(UIViewController& controller) const {
    UiContext* ui = UiContext::current();
    if (!ui || ui->device().idiom != Idiom::Phone) return false;
    if (delegate)
        if (auto answer = delegate->adaptivePresentationStyle(controller)) return *answer != AdaptiveStyle::None;
    return true;
}

std::optional<Rect> PopoverPresentation::anchor() const {
    if (barButtonItem)
        if (auto view = barButtonItem->view(); view && view->window()) return view->convert(view->bounds(), nullptr);
    if (sourceView && sourceView->window()) return sourceView->convert(sourceRect, nullptr);
    return std::nullopt;
}

Rect PopoverPresentation::frameFor(Size content, Rect bounds) {
    Rect area = inset(bounds, kScreenMargin, kScreenMargin);
    Size size{std::min(content.width, area.size.width), std::min(content.height, area.size.height)};
    auto centredX = [&](double midX) { return std::clamp(midX - size.width / 2, area.minX(), area.maxX() - size.width); };
    auto centredY = [&](double midY) { return std::clamp(midY - size.height / 2, area.minY(), area.maxY() - size.height); };
    auto source = anchor();
    arrow_ = 0;
    if (!source) return Rect(bounds.midX() - size.width / 2, bounds.midY() - size.height / 2, size.width, size.height);
    Rect s = *source;
    using namespace arrow_direction;
    if ((permittedArrowDirections & Up) && s.maxY() + size.height <= area.maxY()) {
        arrow_ = Up;
        return Rect(centredX(s.midX()), s.maxY(), size.width, size.height);
    }
    if ((permittedArrowDirections & Down) && s.minY() - size.height >= area.minY()) {
        arrow_ = Down;
        return Rect(centredX(s.midX()), s.minY() - size.height, size.width, size.height);
    }
    if ((permittedArrowDirections & Left) && s.maxX() + size.width <= area.maxX()) {
        arrow_ = Left;
        return Rect(s.maxX(), centredY(s.midY()), size.width, size.height);
    }
    if ((permittedArrowDirections & Right) && s.minX() - size.width >= area.minX()) {
        arrow_ = Right;
        return Rect(s.minX() - size.width, centredY(s.midY()), size.width, size.height);
    }
    // Nowhere beside it fits: below it, cut to the space there.
    arrow_ = Up;
    double height = std::max(0.0, std::min(size.height, area.maxY() - s.maxY()));
    return Rect(centredX(s.midX()), std::min(s.maxY(), area.maxY()), size.width, height);
}

}  // namespace platform
