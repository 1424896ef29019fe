#pragma once
// Colours: a grey (monochrome) or RGB colour with alpha, or a dynamic pair of
// a light and a dark colour that resolves when used.

#include <memory>
#include <optional>

#include "platform/foundation/value.hpp"
#include "platform/graphics/appearance.hpp"

namespace platform {

struct Rgba {
    double red = 0, green = 0, blue = 0, alpha = 1;
    friend bool operator==(const Rgba&, const Rgba&) = default;
};

struct Hsba {
    double hue = 0, saturation = 0, brightness = 0, alpha = 1;
    friend bool operator==(const Hsba&, const Hsba&) = default;
};

class Color {
public:
    enum class Space { Monochrome = 0, RGB = 1 };

    Color() = default;   // clear

    static Color rgba(double r, double g, double b, double a = 1);
    static Color white(double w, double a = 1);
    static Color hsb(double h, double s, double b, double a = 1);
    static Color dynamic(Color light, Color dark);

    static Color systemRed();
    // The system tint: bar items, links and pickers.
    static Color systemBlue();
    static Color systemGrey6();
    static Color groupedBackground();
    static Color clear();

    bool isDynamic() const { return pair_ != nullptr; }
    Color resolved(Appearance appearance) const;
    Color resolvedCurrent() const { return resolved(currentAppearance()); }
    // The space of the colour resolved with the current appearance.
    Space space() const;

    // Components of the colour resolved with the current appearance; a grey
    // gives w, w, w. Always present for the colours built here.
    std::optional<Rgba> rgba() const;
    // An achromatic colour has hue 0.
    Hsba hsba() const;
    double alpha() const { return resolvedCurrent().a_; }

    // Dynamic colours are equal when both their variants are.
    friend bool operator==(const Color& x, const Color& y);

    // {"space": 0, "white", "alpha"} or {"space": 1, "red", "green", "blue",
    // "alpha"}; a dynamic colour is {"light": …, "dark": …}.
    Value toValue() const;
    static std::optional<Color> fromValue(const Value& value);

private:
    struct Pair;
    Space space_ = Space::Monochrome;
    double c0_ = 0, c1_ = 0, c2_ = 0, a_ = 0;   // white or red, green, blue
    std::shared_ptr<const Pair> pair_;
};

struct Color::Pair {
    Color light, dark;
};

}  // namespace platform
