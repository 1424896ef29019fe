#pragma once
// The drawing library's font for a Font, and its 72-dpi measuring device;
// for the Qt back ends only (their .cpp files include Qt first).

#include "platform/graphics/font.hpp"

class QFont;
class QPaintDevice;

namespace platform {

QFont toQFont(const Font& font);
// A 72-dpi device, on which a point is a pixel.
QPaintDevice& measuringDevice();
inline constexpr int kDotsPerMeterAt72Dpi = 2835;

}  // namespace platform
