#pragma once
// Conversions between Image and the drawing library's image type, for the
// graphics and host back ends only (their .cpp files include the Qt headers
// before this one).

#include "platform/graphics/image.hpp"

class QImage;

namespace platform {

// A QImage over the image's own pixels (no copy); valid while `image` lives.
QImage wrapAsQImage(const Image& image);
Image imageFromQImage(const QImage& image, double scale);

}  // namespace platform
