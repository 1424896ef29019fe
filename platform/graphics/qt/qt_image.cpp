/*
 * Hands pixels between Image and QImage: outward as a view of the same memory, inward as a packed
 * copy.
 */
#include "platform/graphics/qt/qt_image.hpp"

#include <QImage>

#include <cstring>
#include <vector>

namespace platform {

QImage wrapAsQImage(const Image& image) {
    const auto& pixels = image.argbPremultiplied();
    // Without pixels the caller gets a null QImage.
    if (pixels.empty()) return QImage();
    QImage out(reinterpret_cast<const uchar*>(pixels.data()), image.pixelSize().width, image.pixelSize().height,
               image.pixelSize().width * 4, QImage::Format_ARGB32_Premultiplied);
    out.setDevicePixelRatio(image.scale());
    return out;
}

Image imageFromQImage(const QImage& source, double scale) {
    QImage image = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(image.width()) * image.height());
    // Goes row by row because a source already in this format may keep padded lines; with 3 pixels
    // per row, row 1 lands at index 3.
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(pixels.data() + static_cast<std::size_t>(y) * image.width(), image.constScanLine(y),
                    static_cast<std::size_t>(image.width()) * 4);
    return Image::fromPixels({image.width(), image.height()}, std::move(pixels), scale);
}

}  // namespace platform
