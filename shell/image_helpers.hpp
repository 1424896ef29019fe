#pragma once
// Tinting of template images: icons and buttons are drawn in the theme's colours.

#include <optional>

#include "platform/graphics/color.hpp"
#include "platform/graphics/image.hpp"

namespace shell {

// A new image of the same pixel size and scale whose opaque shape is filled
// with the colour (resolved with the current appearance); the image's own
// colours are discarded. None for no image.
std::optional<platform::Image> colorizeImage(const std::optional<platform::Image>& image, const platform::Color& color);

}  // namespace shell
