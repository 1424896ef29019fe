#pragma once
// Operations on colours that every themed view uses: the light/dark pairing
// of the theme's colour pairs, RGB components, and the hexadecimal colour
// text of the hex colour picker.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/graphics/color.hpp"

namespace shell {

// From system 13 a colour that resolves to `dark` in the dark appearance
// (when given) and to `light` otherwise; before 13 `light` itself.
platform::Color dm_colorWithColorLight(const platform::Color& light, const std::optional<platform::Color>& dark);

// The model of the colour's space: 0 monochrome, 1 RGB.
int colorSpaceModel(const platform::Color& color);
bool canProvideRGBComponents(const platform::Color& color);

// Writes the components given a place (a grey gives its white three times);
// false, writing nothing, for a colour without RGB components.
bool red(const platform::Color& color, double* red, double* green, double* blue, double* alpha);
double red(const platform::Color& color);
double green(const platform::Color& color);
double blue(const platform::Color& color);

// 0xRRGGBB, each component clamped to 0…1 before scaling.
std::uint32_t rgbHex(const platform::Color& color);
// rgbHex as six upper-case hexadecimal digits.
std::u16string hexStringFromColorNoAlpha(const platform::Color& color);

platform::Color colorWithRGBHex(std::uint32_t hex);    // 0xRRGGBB, opaque
platform::Color colorWithRGBAHex(std::uint32_t hex);   // 0xRRGGBBAA
// One hexadecimal number from the start of the text (leading white space and
// a "0x" prefix allowed): six digits read as RGB, eight as RGBA; none for
// any other count of digits.
std::optional<platform::Color> colorWithHexString(std::u16string_view text);

}  // namespace shell
