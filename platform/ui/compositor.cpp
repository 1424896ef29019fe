#include "platform/ui/compositor.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/graphics/context.hpp"
#include "platform/ui/animator.hpp"
#include "platform/ui/presented_view.hpp"
#include "platform/ui/view.hpp"

namespace platform {
namespace {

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

// What stays the same for a whole tree: the animations, and the appearance
// (a window's views all have the window's).
struct Scene {
    const Animator* animator;
    std::vector<const View*> animating;
};

Scene sceneOf() {
    Animator* animator = Animator::current();
    return {animator, animator ? animator->animatingViews() : std::vector<const View*>{}};
}

// `visible` is the part of the superview's content that shows, in its coordinates.
void render(const Scene& scene, const View& view, Context& context, double inheritedAlpha, Rect visible) {
    if (view.hidden()) return;
    PresentedView p = presented(view, scene.animator);
    double alpha = inheritedAlpha * p.alpha;
    if (alpha <= 0) return;
    bool clips = view.clipsToBounds();
    // Everything the view itself puts down (shadow, background, drawing,
    // border) lies in its drawn frame; subviews of a view that does not clip
    // may reach past it, so they are visited even where the view draws nothing.
    const bool drawsHere = intersects(visible, p.drawnFrame);
    if (!drawsHere && (clips || view.subviews().empty())) return;

    const Layer& layer = view.layer();
    Rect local(0, 0, p.frame.size.width, p.frame.size.height);
    context.save();
    context.translate(p.frame.origin.x, p.frame.origin.y);
    context.setAlpha(alpha);
    if (drawsHere) drawShadow(layer, local, context);
    if (clips) {
        if (layer.cornerRadius > 0) context.clipPath(roundedRect(local, layer.cornerRadius), FillRule::Winding);
        else context.clipRect(local);
    }
    if (p.background && drawsHere) {
        if (layer.cornerRadius > 0) context.fillPath(roundedRect(local, layer.cornerRadius), *p.background);
        else context.fillRect(local, *p.background);
    }

    context.save();
    context.translate(-p.bounds.origin.x, -p.bounds.origin.y);
    if (drawsHere) view.displayList().replay(context, alpha);
    Rect inside = visible.offsetBy(-p.frame.origin.x + p.bounds.origin.x, -p.frame.origin.y + p.bounds.origin.y);
    if (clips) inside = intersection(inside, p.bounds);
    if (!inside.isNull())
        for (const View* child : shownSubviews(view, inside, scene.animating))
            render(scene, *child, context, alpha, inside);
    context.restore();

    if (drawsHere && layer.borderWidth > 0 && layer.borderColor) {
        Rect edge = inset(local, layer.borderWidth / 2, layer.borderWidth / 2);
        Path border = layer.cornerRadius > 0 ? roundedRect(edge, layer.cornerRadius) : Path();
        if (layer.cornerRadius <= 0) border.addRect(edge);
        context.strokePath(border, *layer.borderColor, layer.borderWidth);
    }
    context.restore();
}

}  // namespace

void composite(const View& root, Context& context) {
    const Scene scene = sceneOf();
    AppearanceScope appearance(root.appearance());
    PresentedView p = presented(root, scene.animator);
    context.save();
    context.translate(-p.frame.origin.x, -p.frame.origin.y);
    render(scene, root, context, 1, p.frame);
    context.restore();
}

void composite(const View& root, Context& context, Rect area) {
    const Scene scene = sceneOf();
    AppearanceScope appearance(root.appearance());
    PresentedView p = presented(root, scene.animator);
    const Rect visible = intersection(p.frame, area.offsetBy(p.frame.origin.x, p.frame.origin.y));
    if (visible.isNull()) return;
    context.save();
    context.translate(-p.frame.origin.x, -p.frame.origin.y);
    render(scene, root, context, 1, visible);
    context.restore();
}

}  // namespace platform
