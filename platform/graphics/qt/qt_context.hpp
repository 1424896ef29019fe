#pragma once
// A context that paints through a QPainter: on images, on the window's
// backing store, on PDF pages. Only a declaration of the painter class
// appears here, so including this needs no Qt headers.

#include <memory>

#include "platform/graphics/context.hpp"

class QPainter;

namespace platform {

class QtContext final : public Context {
public:
    // The painter's device should have 72 dots per inch, so that a point of
    // text is a pixel before the painter's own scale.
    explicit QtContext(QPainter& painter);
    ~QtContext() override;

    void save() override;
    void restore() override;
    void translate(double x, double y) override;
    void scale(double sx, double sy) override;
    void rotate(double radians) override;
    AffineTransform transform() const override;
    void clipRect(Rect rect) override;
    void clipPath(const Path& path, FillRule rule) override;
    void clipToMask(const Image& mask, Rect rect) override;
    void fillRect(Rect rect, const Color& color) override;
    void fillPath(const Path& path, const Color& color) override;
    void strokePath(const Path& path, const Color& color, double width) override;
    void drawLinearGradient(const Color& c0, double s0, const Color& c1, double s1, Point from, Point to,
                            bool extendBefore, bool extendAfter) override;
    void drawImage(const Image& image, Rect rect, double alpha = 1) override;
    void drawText(const TextLayout& layout, Point origin) override;
    void setAlpha(double alpha) override;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace platform
