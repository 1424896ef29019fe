#include "shell/image_helpers.hpp"

#include <cmath>

#include "platform/graphics/bitmap_context.hpp"

namespace shell {

std::optional<platform::Image> colorizeImage(const std::optional<platform::Image>& image, const platform::Color& color) {
    if (!image) return std::nullopt;
    double scale = image->scale() > 0 ? image->scale() : 1;
    int width = static_cast<int>(std::lround(scale * image->size().width));
    int height = static_cast<int>(std::lround(scale * image->size().height));
    // Drawn at one pixel per point, then given the image's own scale back. The
    // context's origin is already at the top left, so the mask needs no flip.
    platform::BitmapContext bitmap({width, height}, 1);
    platform::Context& context = bitmap.context();
    platform::Rect all(0, 0, width, height);
    context.save();
    context.clipToMask(*image, all);
    context.fillRect(all, color);
    context.restore();
    return bitmap.image(scale);
}

}  // namespace shell
