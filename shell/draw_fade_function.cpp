#include "shell/draw_fade_function.hpp"

#include <cmath>

#include "platform/graphics/path.hpp"

namespace shell {

using platform::AffineTransform;
using platform::Point;

namespace {

// The gradient is laid out in a 44 × 44 square scaled over the rectangle.
constexpr double kSquare = 44;

}  // namespace

void DrawFadeFunction(platform::Context& context, const platform::Color& color, double x, double y, double width,
                      double height, double angle) {
    AffineTransform device = context.transform();
    context.save();
    context.clipRect(platform::Rect(x, y, width, height));
    context.translate(x, y);
    context.scale(width / kSquare, height / kSquare);

    // Device pixels per unit of the square, so that its side lands on whole pixels.
    double pixels = (width / kSquare + height / kSquare) * 0.5 * std::sqrt(std::abs(device.a * device.d - device.b * device.c));
    double side = pixels > 0 ? std::round(kSquare * pixels) / pixels : kSquare;
    platform::Path square;
    square.addRect(platform::Rect(0, 0, side, side));

    auto rgba = color.rgba().value_or(platform::Rgba{});
    platform::Color transparent = platform::Color::rgba(rgba.red, rgba.green, rgba.blue, 0);

    context.save();
    context.clipPath(square, platform::FillRule::EvenOdd);
    // The gradient's ends: the top edge of the rotated square's bounding box, rotated back.
    AffineTransform rotation = AffineTransform::rotation(angle);
    AffineTransform back = AffineTransform::rotation(-angle);
    platform::Rect box = square.transformed(rotation).bounds();
    Point from = back.apply(Point{box.minX(), box.minY()});
    Point to = back.apply(Point{box.maxX(), box.minY()});
    context.drawLinearGradient(color, 0.1, transparent, 1.0, from, to, true, true);
    context.restore();
    context.restore();
}

}  // namespace shell
