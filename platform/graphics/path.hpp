#pragma once
// A shape made of subpaths. Arcs and ellipses are kept as fine polygons, so
// transforms, bounds and every back end treat all shapes alike.

#include <vector>

#include "platform/geometry/geometry.hpp"

namespace platform {

enum class FillRule { Winding, EvenOdd };

class Path {
public:
    struct Subpath {
        std::vector<Point> points;
        bool closed = false;
    };

    void moveTo(Point p);
    void lineTo(Point p);
    // A line to the first tangent point, then the arc of `radius` that is
    // tangent to the lines current→p1 and p1→p2; a degenerate corner is a line to p1.
    void arcToPoint(Point p1, Point p2, double radius);
    void addRect(Rect r);
    void addEllipse(Rect r);
    void close();

    bool isEmpty() const { return subpaths_.empty(); }
    Rect bounds() const;   // Rect::null() when empty
    Path transformed(const AffineTransform& t) const;
    const std::vector<Subpath>& subpaths() const { return subpaths_; }

private:
    Point current() const;
    std::vector<Subpath> subpaths_;
};

}  // namespace platform
