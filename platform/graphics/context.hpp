#pragma once
// A drawing destination in points, with the origin at the top left. Colours
// resolve with the current appearance when drawn.

#include "platform/graphics/color.hpp"
#include "platform/graphics/image.hpp"
#include "platform/graphics/path.hpp"
#include "platform/geometry/geometry.hpp"

namespace platform {

class TextLayout;

class Context {
public:
    virtual ~Context();
    virtual void save() = 0;
    virtual void restore() = 0;
    virtual void translate(double x, double y) = 0;
    virtual void scale(double sx, double sy) = 0;
    virtual void rotate(double radians) = 0;   // clockwise on screen
    virtual AffineTransform transform() const = 0;   // user → device

    virtual void clipRect(Rect rect) = 0;
    virtual void clipPath(const Path& path, FillRule rule) = 0;
    // Later drawing shows only where the image, drawn into rect, is opaque.
    virtual void clipToMask(const Image& mask, Rect rect) = 0;

    virtual void fillRect(Rect rect, const Color& color) = 0;
    virtual void fillPath(const Path& path, const Color& color) = 0;
    virtual void strokePath(const Path& path, const Color& color, double width) = 0;
    // Colour c0 at fraction s0 of the way from `from` to `to`, c1 at s1;
    // the extend flags continue the end colours beyond the two points.
    virtual void drawLinearGradient(const Color& c0, double s0, const Color& c1, double s1, Point from, Point to,
                                    bool extendBefore, bool extendAfter) = 0;
    virtual void drawImage(const Image& image, Rect rect, double alpha = 1) = 0;
    virtual void drawText(const TextLayout& layout, Point origin) = 0;
    // The alpha of everything drawn later, until the state is restored.
    virtual void setAlpha(double alpha) = 0;
};

}  // namespace platform
