#include "platform/ui/presented_view.hpp"

#include <algorithm>

#include "platform/ui/animator.hpp"
#include "platform/ui/view.hpp"

namespace platform {

PresentedView presented(const View& view, const Animator* animator) {
    PresentedView p{view.frame(), view.bounds(), view.alpha(), view.backgroundColor(), Rect::null()};
    if (animator && animator->isAnimating(view)) {
        p.frame = std::get<Rect>(animator->presentationValue(view, AnimatedProperty::Frame, p.frame));
        p.bounds = std::get<Rect>(animator->presentationValue(view, AnimatedProperty::Bounds, p.bounds));
        p.alpha = std::get<double>(animator->presentationValue(view, AnimatedProperty::Alpha, p.alpha));
        p.background = std::get<std::optional<Color>>(
            animator->presentationValue(view, AnimatedProperty::BackgroundColor, p.background));
    }
    p.bounds.size = p.frame.size;
    p.drawnFrame = p.frame;
    if (const Rect shadow = view.layer().shadowFrame(p.frame); !shadow.isNull()) p.drawnFrame = unionRect(p.frame, shadow);
    if (const Rect drawing = view.displayList().bounds(); !view.clipsToBounds() && !drawing.isNull())
        p.drawnFrame = unionRect(p.drawnFrame, drawing.offsetBy(p.frame.origin.x - p.bounds.origin.x,
                                                           p.frame.origin.y - p.bounds.origin.y));
    return p;
}

std::vector<View*> shownSubviews(const View& view, Rect inside, const std::vector<const View*>& animating) {
    std::vector<View*> children = view.subviewsMeeting(inside);
    if (animating.empty()) return children;
    const auto& all = view.subviews();
    auto position = [&](const View* v) {
        return std::find_if(all.begin(), all.end(), [&](auto& s) { return s.get() == v; }) - all.begin();
    };
    for (const View* moving : animating) {
        if (moving->superview() != &view) continue;
        if (std::find(children.begin(), children.end(), moving) != children.end()) continue;
        auto at = position(moving);
        auto it = std::find_if(children.begin(), children.end(), [&](View* c) { return position(c) > at; });
        children.insert(it, const_cast<View*>(moving));
    }
    return children;
}

}  // namespace platform
