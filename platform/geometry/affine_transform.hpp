#pragma once
// A 2-D affine transform in the row-vector convention of the platform's
// graphics library: x' = a·x + c·y + tx, y' = b·x + d·y + ty.

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/geometry/point.hpp"
#include "platform/geometry/rect.hpp"

namespace platform {

struct AffineTransform {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static AffineTransform identity() { return {}; }
    static AffineTransform translation(double x, double y) { return {1, 0, 0, 1, x, y}; }
    static AffineTransform scale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
    static AffineTransform rotation(double radians) {
        double s = std::sin(radians), co = std::cos(radians);
        return {co, s, -s, co, 0, 0};
    }

    bool isIdentity() const { return *this == AffineTransform{}; }

    // `first` applied, then `then`.
    static AffineTransform concat(const AffineTransform& first, const AffineTransform& then) {
        return {first.a * then.a + first.b * then.c,
                first.a * then.b + first.b * then.d,
                first.c * then.a + first.d * then.c,
                first.c * then.b + first.d * then.d,
                first.tx * then.a + first.ty * then.c + then.tx,
                first.tx * then.b + first.ty * then.d + then.ty};
    }
    // These prepend, as the platform did: the new operation acts first.
    AffineTransform translated(double x, double y) const { return concat(translation(x, y), *this); }
    AffineTransform scaled(double sx, double sy) const { return concat(scale(sx, sy), *this); }
    AffineTransform rotated(double radians) const { return concat(rotation(radians), *this); }

    // nullopt for a singular transform.
    std::optional<AffineTransform> inverted() const {
        double det = a * d - b * c;
        if (det == 0) return std::nullopt;
        return AffineTransform{d / det, -b / det, -c / det, a / det, (c * ty - d * tx) / det, (b * tx - a * ty) / det};
    }

    Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Size apply(Size s) const { return {a * s.width + c * s.height, b * s.width + d * s.height}; }
    // The bounding box of the transformed corners.
    Rect apply(Rect r) const {
        if (r.isNull()) return r;
        Point p[4] = {apply(Point{r.minX(), r.minY()}), apply(Point{r.maxX(), r.minY()}),
                      apply(Point{r.minX(), r.maxY()}), apply(Point{r.maxX(), r.maxY()})};
        double x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
        for (const Point& q : p) {
            x0 = std::min(x0, q.x); x1 = std::max(x1, q.x);
            y0 = std::min(y0, q.y); y1 = std::max(y1, q.y);
        }
        return Rect(x0, y0, x1 - x0, y1 - y0);
    }

    friend bool operator==(const AffineTransform&, const AffineTransform&) = default;
};

}  // namespace platform
