#include "platform/ui/compositor.hpp"

#include <algorithm>
#include <cmath>

#include "platform/graphics/context.hpp"
#include "platform/ui/animator.hpp"
#include "platform/ui/view.hpp"

namespace platform {
namespace {

struct Presented {
    Rect frame, bounds;
    double alpha;
    std::optional<Color> background;
};

Presented presented(const View& view) {
    Presented p{view.frame(), view.bounds(), view.alpha(), view.backgroundColor()};
    if (Animator* animator = Animator::current(); animator && animator->isAnimating(view)) {
        p.frame = std::get<Rect>(animator->presentationValue(view, AnimatedProperty::Frame, p.frame));
        p.bounds = std::get<Rect>(animator->presentationValue(view, AnimatedProperty::Bounds, p.bounds));
        p.alpha = std::get<double>(animator->presentationValue(view, AnimatedProperty::Alpha, p.alpha));
        p.background = std::get<std::optional<Color>>(
            animator->presentationValue(view, AnimatedProperty::BackgroundColor, p.background));
    }
    p.bounds.size = p.frame.size;
    return p;
}

Path roundedRect(Rect r, double radius) {
    Path path;
    path.moveTo({r.minX() + radius, r.minY()});
    path.arcToPoint({r.maxX(), r.minY()}, {r.maxX(), r.maxY()}, radius);
    path.arcToPoint({r.maxX(), r.maxY()}, {r.minX(), r.maxY()}, radius);
    path.arcToPoint({r.minX(), r.maxY()}, {r.minX(), r.minY()}, radius);
    path.arcToPoint({r.minX(), r.minY()}, {r.maxX(), r.minY()}, radius);
    path.close();
    return path;
}

// A soft shadow under the view: rings of the shadow's colour, each wider and
// drawn under the last, so that it is darkest at the edge and fades outward.
void drawShadow(const Layer& layer, Rect local, Context& context) {
    const Shadow& shadow = layer.shadow;
    if (shadow.opacity <= 0 || shadow.radius <= 0 || !shadow.color) return;
    const std::optional<Rgba> colour = shadow.color->rgba();
    if (!colour) return;
    const int rings = std::max(1, static_cast<int>(std::ceil(shadow.radius)));
    const Color ring = Color::rgba(colour->red, colour->green, colour->blue, colour->alpha * shadow.opacity / rings);
    const Rect cast = local.offsetBy(shadow.offset.width, shadow.offset.height);
    for (int i = rings; i >= 1; --i) {
        const double spread = shadow.radius * i / rings;
        context.fillPath(roundedRect(inset(cast, -spread, -spread), layer.cornerRadius + spread), ring);
    }
}

// `visible` is the part of the superview's content that shows, in its coordinates.
void render(const View& view, Context& context, double inheritedAlpha, Rect visible) {
    if (view.hidden()) return;
    Presented p = presented(view);
    double alpha = inheritedAlpha * p.alpha;
    if (alpha <= 0) return;
    bool clips = view.clipsToBounds();
    if (!intersects(visible, p.frame) && (clips || view.subviews().empty())) return;

    AppearanceScope appearance(view.appearance());
    const Layer& layer = view.layer();
    Rect local(0, 0, p.frame.size.width, p.frame.size.height);
    context.save();
    context.translate(p.frame.origin.x, p.frame.origin.y);
    context.setAlpha(alpha);
    drawShadow(layer, local, context);
    if (clips) {
        if (layer.cornerRadius > 0) context.clipPath(roundedRect(local, layer.cornerRadius), FillRule::Winding);
        else context.clipRect(local);
    }
    if (p.background) {
        if (layer.cornerRadius > 0) context.fillPath(roundedRect(local, layer.cornerRadius), *p.background);
        else context.fillRect(local, *p.background);
    }

    context.save();
    context.translate(-p.bounds.origin.x, -p.bounds.origin.y);
    view.displayList().replay(context, alpha);
    Rect inside = visible.offsetBy(-p.frame.origin.x + p.bounds.origin.x, -p.frame.origin.y + p.bounds.origin.y);
    if (clips) inside = intersection(inside, p.bounds);
    if (!inside.isNull()) {
        std::vector<View*> children = view.subviewsMeeting(inside);
        // Subviews moving under an animation may show where their model frame does not.
        if (Animator* animator = Animator::current()) {
            const auto& all = view.subviews();
            auto position = [&](const View* v) {
                return std::find_if(all.begin(), all.end(), [&](auto& s) { return s.get() == v; }) - all.begin();
            };
            for (const View* moving : animator->animatingViews()) {
                if (moving->superview() != &view) continue;
                if (std::find(children.begin(), children.end(), moving) != children.end()) continue;
                auto at = position(moving);
                auto it = std::find_if(children.begin(), children.end(), [&](View* c) { return position(c) > at; });
                children.insert(it, const_cast<View*>(moving));
            }
        }
        for (const View* child : children) render(*child, context, alpha, inside);
    }
    context.restore();

    if (layer.borderWidth > 0 && layer.borderColor) {
        Rect edge = inset(local, layer.borderWidth / 2, layer.borderWidth / 2);
        Path border = layer.cornerRadius > 0 ? roundedRect(edge, layer.cornerRadius) : Path();
        if (layer.cornerRadius <= 0) border.addRect(edge);
        context.strokePath(border, *layer.borderColor, layer.borderWidth);
    }
    context.restore();
}

}  // namespace

void composite(const View& root, Context& context) {
    Presented p = presented(root);
    context.save();
    context.translate(-p.frame.origin.x, -p.frame.origin.y);
    render(root, context, 1, p.frame);
    context.restore();
}

}  // namespace platform
