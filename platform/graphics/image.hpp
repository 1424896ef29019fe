#pragma once
// Bitmap images: premultiplied ARGB32 pixels with a scale (pixels per point),
// optional stretch caps, loaded from PNG data or the app's image resources.

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/foundation/value.hpp"
#include "platform/graphics/color.hpp"
#include "platform/geometry/geometry.hpp"

namespace platform {

class Image {
public:
    Image();   // empty: no pixels

    // The resource "resources/images/<name>.png", preferring the variant for
    // the screen scale ("@2x", "@3x"); cached per environment. A name may
    // carry its ".png". nullopt when there is no such resource.
    static std::optional<Image> named(std::string_view name);
    static std::optional<Image> fromPng(BytesView png, double scale = 1);
    // Premultiplied 0xAARRGGBB pixels, row by row.
    static Image fromPixels(SizeI pixels, std::vector<std::uint32_t> argbPremultiplied, double scale = 1);

    Size size() const;   // points
    double scale() const;
    SizeI pixelSize() const;

    // The same pixels, drawn stretched between the caps (points).
    Image resizable(EdgeInsets caps) const;
    EdgeInsets capInsets() const;
    Image cropped(RectI pixels) const;
    // The shape (alpha) of the image filled with one colour, resolved now.
    Image tinted(const Color& color) const;

    // Unpremultiplied components in 0…1; transparent outside the image.
    Rgba pixel(int x, int y) const;
    Bytes png() const;

    const std::vector<std::uint32_t>& argbPremultiplied() const;

private:
    struct Data;
    explicit Image(std::shared_ptr<const Data> data, double scale, EdgeInsets caps)
        : data_(std::move(data)), scale_(scale), caps_(caps) {}
    std::shared_ptr<const Data> data_;
    double scale_ = 1;
    EdgeInsets caps_;
};

}  // namespace platform
