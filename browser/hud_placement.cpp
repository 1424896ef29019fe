#include "browser/hud_placement.hpp"

#include <algorithm>

namespace browser {

using platform::Rect;

namespace {

// The popup is placed 5 points taller at each end, so that it keeps that much room from whatever cuts it.
constexpr double kEndRoom = 5;
constexpr double kWindowMargin = 5;
constexpr double kOtherViewMargin = 5;
constexpr double kStatusBarBottom = 20;

Rect clampedInto(Rect p, Rect area) {
    Rect inside = platform::intersection(p, area);
    if (!inside.isNull()) return inside;
    // Wholly outside: an empty popup at the nearest point of the area.
    double x = std::clamp(p.origin.x, area.minX(), area.maxX());
    double y = std::clamp(p.origin.y, area.minY(), area.maxY());
    return Rect(x, y, 0, 0);
}

}  // namespace

Rect placeHUD(const HUDPlacementInput& in) {
    namespace code = anchor_position;
    Rect a = in.anchor.standardized();
    a.size.height = std::max(0.0, a.size.height - in.keyboardHeight);
    const double w = in.size.width, h = in.size.height + 2 * kEndRoom;
    const double x = a.origin.x + in.offset.x, y = a.origin.y + in.offset.y;
    const double centredX = x + (a.width() - w) / 2, rightX = x + a.width() - w;
    Rect p(x, y, w, h);
    switch (in.anchorRelativePosition) {
        case code::AboveCentred: p.origin = {centredX, y - h}; break;
        case code::BelowCentred: p.origin = {centredX, y + a.height()}; break;
        case code::AboveRightAligned: p.origin = {rightX, y - h}; break;
        case code::BelowRightAligned: p.origin = {rightX, y + a.height()}; break;
        case code::AboveLeftAligned: p.origin = {x, y - h}; break;
        case code::BelowLeftAligned: p.origin = {x, y + a.height()}; break;
        case code::Centred: p.origin = {centredX, y + (a.height() - h) / 2}; break;
        default: break;   // at the anchor's origin
    }

    // A view of another window over the popup's lower part ends it at that view's top.
    for (const Rect& view : in.otherWindowViews) {
        Rect widened = platform::inset(view, -kOtherViewMargin, -kOtherViewMargin);
        if (platform::intersects(widened, p) && widened.minY() > p.minY())
            p.size.height = std::min(p.size.height, widened.minY() - p.minY());
    }

    Rect area = platform::inset(in.overlayBounds, kWindowMargin, kWindowMargin);
    if (area.isNull()) area = in.overlayBounds.standardized();
    // A popup centred on an anchor near the window's edge slides inside whole, its border drawn.
    if (p.width() <= area.width() && p.maxX() > area.minX() && p.minX() < area.maxX())
        p.origin.x = std::clamp(p.origin.x, area.minX(), area.maxX() - p.width());
    p = clampedInto(p, area);
    if (!in.statusBarHidden && p.minY() < kStatusBarBottom) {
        double cut = kStatusBarBottom - p.minY();
        p.origin.y = kStatusBarBottom;
        p.size.height = std::max(0.0, p.size.height - cut);
    }
    p = Rect(p.origin.x, p.origin.y + kEndRoom, p.size.width, std::max(0.0, p.size.height - 2 * kEndRoom));
    return platform::integral(p);
}

}  // namespace browser
