#pragma once
// Rectangles and their arithmetic, with the conventions of the platform's
// graphics library: accessors read the standardised rectangle, a null
// rectangle (infinite origin) stands for "nothing", and rectangles that only
// share an edge do not intersect.

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "platform/geometry/point.hpp"
#include "platform/geometry/size.hpp"
#include "platform/geometry/edge_insets.hpp"

namespace platform {

enum class Edge { MinX, MinY, MaxX, MaxY };

struct Rect {
    Point origin;
    Size size;

    Rect() = default;
    Rect(Point o, Size s) : origin(o), size(s) {}
    Rect(double x, double y, double width, double height) : origin{x, y}, size{width, height} {}

    static Rect null() {
        constexpr double inf = std::numeric_limits<double>::infinity();
        return Rect(inf, inf, 0, 0);
    }
    static Rect zero() { return Rect(); }

    bool isNull() const { return std::isinf(origin.x) || std::isinf(origin.y); }
    bool isEmpty() const { return isNull() || size.width == 0 || size.height == 0; }

    double minX() const { return std::min(origin.x, origin.x + size.width); }
    double maxX() const { return std::max(origin.x, origin.x + size.width); }
    double minY() const { return std::min(origin.y, origin.y + size.height); }
    double maxY() const { return std::max(origin.y, origin.y + size.height); }
    double midX() const { return origin.x + size.width / 2; }
    double midY() const { return origin.y + size.height / 2; }
    double width() const { return std::abs(size.width); }
    double height() const { return std::abs(size.height); }

    Rect standardized() const { return isNull() ? *this : Rect(minX(), minY(), width(), height()); }
    Rect offsetBy(double dx, double dy) const {
        return isNull() ? *this : Rect(origin.x + dx, origin.y + dy, size.width, size.height);
    }

    friend bool operator==(const Rect& a, const Rect& b) {
        if (a.isNull() || b.isNull()) return a.isNull() && b.isNull();
        return a.origin == b.origin && a.size == b.size;
    }
};

// Pixel rectangles (image crops).
struct RectI {
    int x = 0, y = 0, width = 0, height = 0;
    friend bool operator==(const RectI&, const RectI&) = default;
};

// Floors the origin and ceils the maximum corner, after standardising.
inline Rect integral(Rect r) {
    if (r.isNull()) return r;
    r = r.standardized();
    double x0 = std::floor(r.minX()), y0 = std::floor(r.minY());
    double x1 = std::ceil(r.maxX()), y1 = std::ceil(r.maxY());
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

// Moves each side inward by dx or dy; a rectangle inset past empty is null.
inline Rect inset(Rect r, double dx, double dy) {
    if (r.isNull()) return r;
    r = r.standardized();
    Rect out(r.origin.x + dx, r.origin.y + dy, r.size.width - 2 * dx, r.size.height - 2 * dy);
    if (out.size.width < 0 || out.size.height < 0) return Rect::null();
    return out;
}

// Insets may be negative (they grow the rectangle); the result is not clamped.
inline Rect inset(Rect r, EdgeInsets e) {
    return Rect(r.origin.x + e.left, r.origin.y + e.top, r.size.width - e.left - e.right,
                r.size.height - e.top - e.bottom);
}

inline Rect intersection(Rect a, Rect b) {
    if (a.isNull() || b.isNull()) return Rect::null();
    a = a.standardized();
    b = b.standardized();
    double x0 = std::max(a.minX(), b.minX()), x1 = std::min(a.maxX(), b.maxX());
    double y0 = std::max(a.minY(), b.minY()), y1 = std::min(a.maxY(), b.maxY());
    if (x1 < x0 || y1 < y0) return Rect::null();
    // Sharing only an edge is not an overlap, unless one side is itself empty.
    if (x1 == x0 && a.width() > 0 && b.width() > 0) return Rect::null();
    if (y1 == y0 && a.height() > 0 && b.height() > 0) return Rect::null();
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

inline bool intersects(Rect a, Rect b) { return !intersection(a, b).isNull(); }

// The smallest rectangle holding both; a null rectangle is ignored.
inline Rect unionRect(Rect a, Rect b) {
    if (a.isNull()) return b.standardized();
    if (b.isNull()) return a.standardized();
    double x0 = std::min(a.minX(), b.minX()), x1 = std::max(a.maxX(), b.maxX());
    double y0 = std::min(a.minY(), b.minY()), y1 = std::max(a.maxY(), b.maxY());
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

// Half-open: the minimum edges belong to the rectangle, the maximum edges do not.
inline bool contains(Rect r, Point p) {
    if (r.isNull()) return false;
    return p.x >= r.minX() && p.x < r.maxX() && p.y >= r.minY() && p.y < r.maxY();
}

inline bool contains(Rect outer, Rect inner) {
    if (outer.isNull() || inner.isNull()) return false;
    return inner.minX() >= outer.minX() && inner.maxX() <= outer.maxX() && inner.minY() >= outer.minY() &&
           inner.maxY() <= outer.maxY();
}

// Cuts `amount` (clamped to the rectangle) off the given edge: {slice, remainder}.
inline std::pair<Rect, Rect> divide(Rect r, double amount, Edge edge) {
    if (r.isNull()) return {Rect::null(), Rect::null()};
    r = r.standardized();
    bool horizontal = edge == Edge::MinX || edge == Edge::MaxX;
    double extent = horizontal ? r.size.width : r.size.height;
    amount = std::clamp(amount, 0.0, extent);
    double rest = extent - amount;
    switch (edge) {
        case Edge::MinX:
            return {Rect(r.origin.x, r.origin.y, amount, r.size.height),
                    Rect(r.origin.x + amount, r.origin.y, rest, r.size.height)};
        case Edge::MaxX:
            return {Rect(r.origin.x + rest, r.origin.y, amount, r.size.height),
                    Rect(r.origin.x, r.origin.y, rest, r.size.height)};
        case Edge::MinY:
            return {Rect(r.origin.x, r.origin.y, r.size.width, amount),
                    Rect(r.origin.x, r.origin.y + amount, r.size.width, rest)};
        case Edge::MaxY:
            return {Rect(r.origin.x, r.origin.y + rest, r.size.width, amount),
                    Rect(r.origin.x, r.origin.y, r.size.width, rest)};
    }
    return {r, Rect()};
}

}  // namespace platform
