#pragma once
// PNG files to and from premultiplied 0xAARRGGBB pixels (libpng). The colour
// values are taken as stored: no gamma or colour-profile conversion.

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/foundation/value.hpp"
#include "platform/geometry/geometry.hpp"

namespace platform {

struct DecodedPng {
    SizeI size;
    std::vector<std::uint32_t> argbPremultiplied;
};

// nullopt for data that is not a PNG image libpng can read.
std::optional<DecodedPng> decodePng(BytesView png);
// An 8-bit RGBA file; empty for no pixels.
Bytes encodePng(SizeI size, const std::vector<std::uint32_t>& argbPremultiplied);

}  // namespace platform
