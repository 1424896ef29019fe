/*
 * Builds shapes as lists of points, turning curves into short straight segments as they are added.
 * Drawing calls extend the last subpath or start a new one, and the current point is derived from
 * that subpath, not stored. Because no curves remain, bounds and transforms just walk the points.
 */
#include "platform/graphics/path.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform {
namespace {
constexpr int kSegmentsPerCircle = 64;   // a multiple of 4, so extreme points are exact
}

Point Path::current() const {
    if (subpaths_.empty() || subpaths_.back().points.empty()) return {};
    const Subpath& s = subpaths_.back();
    // Closing returns the pen to the start of the subpath.
    return s.closed ? s.points.front() : s.points.back();
}

void Path::moveTo(Point p) { subpaths_.push_back({{p}, false}); }

void Path::lineTo(Point p) {
    // A closed subpath is never extended: the line opens a new one at the current point, which is
    // the start of the closed one.
    if (subpaths_.empty() || subpaths_.back().closed) {
        Point start = current();
        subpaths_.push_back({{start}, false});
    }
    subpaths_.back().points.push_back(p);
}

void Path::arcToPoint(Point p1, Point p2, double radius) {
    Point p0 = current();
    double ux = p0.x - p1.x, uy = p0.y - p1.y, vx = p2.x - p1.x, vy = p2.y - p1.y;
    double lu = std::hypot(ux, uy), lv = std::hypot(vx, vy);
    double cross = ux * vy - uy * vx;
    // Without a radius, a leg or a real corner there is no tangent circle, and the divisions below
    // would break down.
    if (radius <= 0 || lu == 0 || lv == 0 || std::abs(cross) < 1e-12) {
        lineTo(p1);
        return;
    }
    ux /= lu; uy /= lu; vx /= lv; vy /= lv;
    double angle = std::acos(std::clamp(ux * vx + uy * vy, -1.0, 1.0));   // between the two legs
    // The distance from the corner to both tangent points. For a right angle and radius 10 it is
    // 10, and the centre lies 14.14 from the corner.
    double tangent = radius / std::tan(angle / 2);
    Point t1{p1.x + ux * tangent, p1.y + uy * tangent};
    Point t2{p1.x + vx * tangent, p1.y + vy * tangent};
    // The centre lies on the bisector, radius away from both legs.
    double bx = ux + vx, by = uy + vy, lb = std::hypot(bx, by);
    double centreDistance = radius / std::sin(angle / 2);
    Point c{p1.x + bx / lb * centreDistance, p1.y + by / lb * centreDistance};
    double a1 = std::atan2(t1.y - c.y, t1.x - c.x), a2 = std::atan2(t2.y - c.y, t2.x - c.x);
    // The difference of two atan2 results can exceed half a turn; wrapping it into -π to π picks
    // the short arc, the one facing the corner.
    double sweep = a2 - a1;
    while (sweep > std::numbers::pi) sweep -= 2 * std::numbers::pi;
    while (sweep < -std::numbers::pi) sweep += 2 * std::numbers::pi;
    // Must come before the points below, as it ensures there is an open subpath to append to.
    lineTo(t1);
    // The step count follows the angle, not the radius: a sweep of 1 radian takes 11 segments,
    // from 10.19 rounded up.
    int steps = std::max(1, static_cast<int>(std::ceil(std::abs(sweep) / (2 * std::numbers::pi) * kSegmentsPerCircle)));
    for (int i = 1; i < steps; ++i) {
        double a = a1 + sweep * i / steps;
        subpaths_.back().points.push_back({c.x + radius * std::cos(a), c.y + radius * std::sin(a)});
    }
    // The end is added as computed from the leg, so rounding in the arc cannot shift it.
    subpaths_.back().points.push_back(t2);
}

void Path::addRect(Rect r) {
    r = r.standardized();
    subpaths_.push_back({{{r.minX(), r.minY()}, {r.maxX(), r.minY()}, {r.maxX(), r.maxY()}, {r.minX(), r.maxY()}}, true});
}

void Path::addEllipse(Rect r) {
    r = r.standardized();
    Subpath s;
    s.closed = true;
    double rx = r.width() / 2, ry = r.height() / 2;
    for (int i = 0; i < kSegmentsPerCircle; ++i) {
        double a = 2 * std::numbers::pi * i / kSegmentsPerCircle;
        s.points.push_back({r.midX() + rx * std::cos(a), r.midY() + ry * std::sin(a)});
    }
    subpaths_.push_back(std::move(s));
}

void Path::close() {
    if (!subpaths_.empty()) subpaths_.back().closed = true;
}

Rect Path::bounds() const {
    // The null rectangle is the neutral start for the union; a zero rectangle would pull the
    // origin into the bounds.
    Rect out = Rect::null();
    for (const Subpath& s : subpaths_)
        for (Point p : s.points) out = unionRect(out, Rect(p.x, p.y, 0, 0));
    return out;
}

Path Path::transformed(const AffineTransform& t) const {
    Path out = *this;
    for (Subpath& s : out.subpaths_)
        for (Point& p : s.points) p = t.apply(p);
    return out;
}

}  // namespace platform
