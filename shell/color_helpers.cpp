/*
 * Converts colours to and from hexadecimal numbers and text, and pairs a light colour with a dark
 * one. Reading a colour goes through the five-argument red(), which rejects one without RGB
 * components; the single getters and rgbHex build on it and turn a rejection into 0, so there it
 * looks the same as black. Making a colour from text goes the other way: the digits are counted,
 * and their number goes to one of the two integer functions.
 */
#include "shell/color_helpers.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/ui/ui_context.hpp"

namespace shell {

using platform::Color;

namespace {

// Without a current UI context the answer is yes, so code running outside a device gets the
// dynamic pair.
bool systemHasDynamicColors() {
    platform::UiContext* ui = platform::UiContext::current();
    return !ui || ui->device().systemAtLeast(13);
}

// The channel as the platform rounded it: in single precision, halves away from zero.
std::uint32_t channelByte(double component) {
    // The clamp must come before the conversion to unsigned, which is undefined for a negative
    // value. 0.1 gives 25.5, rounded to 26 (0x1A).
    float scaled = static_cast<float>(std::clamp(component, 0.0, 1.0) * 255.0);
    return static_cast<std::uint32_t>(std::round(scaled));
}

bool isHexDigit(char16_t c) { return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'); }

std::uint32_t hexDigitValue(char16_t c) {
    // One bound per test is enough because the caller has passed the character through isHexDigit;
    // u'f' gives 102 - 97 + 10 = 15.
    if (c <= u'9') return c - u'0';
    if (c >= u'a') return c - u'a' + 10;
    return c - u'A' + 10;
}

bool isScannerWhiteSpace(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f' || c == 0x85 ||
           c == 0xA0 || c == 0x2028 || c == 0x2029 || c == 0x3000 || (c >= 0x2000 && c <= 0x200A);
}

}  // namespace

Color dm_colorWithColorLight(const Color& light, const std::optional<Color>& dark) {
    if (!systemHasDynamicColors()) return light;
    return Color::dynamic(light, dark ? *dark : light);
}

int colorSpaceModel(const Color& color) { return static_cast<int>(color.space()); }

bool canProvideRGBComponents(const Color& color) {
    Color::Space space = color.space();
    return space == Color::Space::Monochrome || space == Color::Space::RGB;
}

bool red(const Color& color, double* r, double* g, double* b, double* a) {
    if (!canProvideRGBComponents(color)) return false;
    auto c = color.rgba();
    if (!c) return false;
    if (r) *r = c->red;
    if (g) *g = c->green;
    if (b) *b = c->blue;
    if (a) *a = c->alpha;
    return true;
}

double red(const Color& color) {
    double r = 0;
    red(color, &r, nullptr, nullptr, nullptr);
    return r;
}

double green(const Color& color) {
    double g = 0;
    red(color, nullptr, &g, nullptr, nullptr);
    return g;
}

double blue(const Color& color) {
    double b = 0;
    red(color, nullptr, nullptr, &b, nullptr);
    return b;
}

std::uint32_t rgbHex(const Color& color) {
    double r = 0, g = 0, b = 0;
    if (!red(color, &r, &g, &b, nullptr)) return 0;
    return channelByte(r) << 16 | channelByte(g) << 8 | channelByte(b);
}

std::u16string hexStringFromColorNoAlpha(const Color& color) {
    char text[16];
    // The precision pads with zeros, so 0x80FF becomes "0080FF"; colorWithHexString would refuse
    // the shorter text.
    std::snprintf(text, sizeof text, "%.6X", static_cast<unsigned>(rgbHex(color)));
    return std::u16string(text, text + std::char_traits<char>::length(text));
}

Color colorWithRGBHex(std::uint32_t hex) {
    return Color::rgba(((hex >> 16) & 0xFF) / 255.0, ((hex >> 8) & 0xFF) / 255.0, (hex & 0xFF) / 255.0, 1);
}

Color colorWithRGBAHex(std::uint32_t hex) {
    return Color::rgba(((hex >> 24) & 0xFF) / 255.0, ((hex >> 16) & 0xFF) / 255.0, ((hex >> 8) & 0xFF) / 255.0,
                       (hex & 0xFF) / 255.0);
}

std::optional<Color> colorWithHexString(std::u16string_view text) {
    size_t i = 0;
    while (i < text.size() && isScannerWhiteSpace(text[i])) ++i;
    // A "0x" prefix counts only when a digit follows; otherwise the "0" is the number.
    if (i + 2 < text.size() && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X') &&
        isHexDigit(text[i + 2]))
        i += 2;
    std::uint64_t value = 0;
    size_t digits = 0;
    // Digits past the sixteenth are still counted though no longer stored, so an overlong run is
    // refused by its count and never overflows the value.
    for (; i < text.size() && isHexDigit(text[i]); ++i, ++digits)
        if (digits < 16) value = value << 4 | hexDigitValue(text[i]);
    // The colour's form follows from the digits read, not from the length of
    // the whole text, so "0xFF0000" is red and "FF0000 " is too.
    if (digits == 6) return colorWithRGBHex(static_cast<std::uint32_t>(value));
    if (digits == 8) return colorWithRGBAHex(static_cast<std::uint32_t>(value));
    return std::nullopt;
}

}  // namespace shell
