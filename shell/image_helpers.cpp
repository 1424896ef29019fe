#include "shell/image_helpers.hpp"

namespace shell {

std::optional<platform::Image> colorizeImage(const std::optional<platform::Image>& image, const platform::Color& color) {
    if (!image) return std::nullopt;
    double scale = image->scale() > 0 ? image->scale() : 1;
    // A fresh image: the source's stretch caps do not carry over.
    platform::Image tinted = image->tinted(color);
    return platform::Image::fromPixels(tinted.pixelSize(), tinted.argbPremultiplied(), scale);
}

}  // namespace shell
