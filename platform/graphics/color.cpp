#include "platform/graphics/color.hpp"

#include <algorithm>
#include <cmath>

namespace platform {

Color Color::rgba(double r, double g, double b, double a) {
    Color c;
    c.space_ = Space::RGB;
    c.c0_ = r;
    c.c1_ = g;
    c.c2_ = b;
    c.a_ = a;
    return c;
}

Color Color::white(double w, double a) {
    Color c;
    c.space_ = Space::Monochrome;
    c.c0_ = w;
    c.a_ = a;
    return c;
}

Color Color::hsb(double h, double s, double v, double a) {
    h = h - std::floor(h);   // hue wraps: 1.0 is red again
    s = std::clamp(s, 0.0, 1.0);
    v = std::clamp(v, 0.0, 1.0);
    double sector = h * 6;
    int i = static_cast<int>(std::floor(sector)) % 6;
    double f = sector - std::floor(sector);
    double p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    switch (i) {
        case 0: return rgba(v, t, p, a);
        case 1: return rgba(q, v, p, a);
        case 2: return rgba(p, v, t, a);
        case 3: return rgba(p, q, v, a);
        case 4: return rgba(t, p, v, a);
        default: return rgba(v, p, q, a);
    }
}

Color Color::dynamic(Color light, Color dark) {
    Color c;
    c.pair_ = std::make_shared<const Pair>(Pair{light.resolved(Appearance::Light), dark.resolved(Appearance::Dark)});
    return c;
}

Color Color::systemRed() { return dynamic(rgba(1, 59 / 255.0, 48 / 255.0), rgba(1, 69 / 255.0, 58 / 255.0)); }

Color Color::systemBlue() { return dynamic(rgba(0, 122 / 255.0, 1), rgba(10 / 255.0, 132 / 255.0, 1)); }

Color Color::systemGrey6() {
    return dynamic(rgba(242 / 255.0, 242 / 255.0, 247 / 255.0), rgba(28 / 255.0, 28 / 255.0, 30 / 255.0));
}

Color Color::groupedBackground() { return dynamic(rgba(242 / 255.0, 242 / 255.0, 247 / 255.0), rgba(0, 0, 0)); }

Color Color::clear() { return white(0, 0); }

Color Color::resolved(Appearance appearance) const {
    if (!pair_) return *this;
    return appearance == Appearance::Dark ? pair_->dark : pair_->light;
}

Color::Space Color::space() const { return resolvedCurrent().space_; }

std::optional<Rgba> Color::rgba() const {
    Color c = resolvedCurrent();
    if (c.space_ == Space::Monochrome) return Rgba{c.c0_, c.c0_, c.c0_, c.a_};
    return Rgba{c.c0_, c.c1_, c.c2_, c.a_};
}

Hsba Color::hsba() const {
    Rgba c = *rgba();
    double mx = std::max({c.red, c.green, c.blue}), mn = std::min({c.red, c.green, c.blue});
    double delta = mx - mn;
    Hsba out{0, mx == 0 ? 0 : delta / mx, mx, c.alpha};
    if (delta == 0) return out;
    double h;
    if (mx == c.red) {
        h = (c.green - c.blue) / delta;
    } else if (mx == c.green) {
        h = 2 + (c.blue - c.red) / delta;
    } else {
        h = 4 + (c.red - c.green) / delta;
    }
    h /= 6;
    if (h < 0) h += 1;
    out.hue = h;
    return out;
}

bool operator==(const Color& x, const Color& y) {
    if (x.pair_ || y.pair_) {
        if (!x.pair_ || !y.pair_) return false;
        return x.pair_->light == y.pair_->light && x.pair_->dark == y.pair_->dark;
    }
    if (x.space_ != y.space_ || x.a_ != y.a_ || x.c0_ != y.c0_) return false;
    return x.space_ == Color::Space::Monochrome || (x.c1_ == y.c1_ && x.c2_ == y.c2_);
}

Value Color::toValue() const {
    if (pair_) return Dict{{"light", pair_->light.toValue()}, {"dark", pair_->dark.toValue()}};
    if (space_ == Space::Monochrome) return Dict{{"space", 0}, {"white", c0_}, {"alpha", a_}};
    return Dict{{"space", 1}, {"red", c0_}, {"green", c1_}, {"blue", c2_}, {"alpha", a_}};
}

std::optional<Color> Color::fromValue(const Value& value) {
    const Dict* dict = value.asDict();
    if (!dict) return std::nullopt;
    const Value* light = value.find("light");
    const Value* dark = value.find("dark");
    if (light || dark) {
        if (!light || !dark) return std::nullopt;
        auto l = fromValue(*light), d = fromValue(*dark);
        if (!l || !d || l->isDynamic() || d->isDynamic()) return std::nullopt;
        return dynamic(*l, *d);
    }
    auto number = [&](const char* key) -> std::optional<double> {
        const Value* v = value.find(key);
        return v ? v->asReal() : std::nullopt;
    };
    auto space = number("space");
    auto alpha = number("alpha");
    if (!space || !alpha) return std::nullopt;
    if (*space == 0) {
        auto w = number("white");
        if (!w) return std::nullopt;
        return white(*w, *alpha);
    }
    if (*space == 1) {
        auto r = number("red"), g = number("green"), b = number("blue");
        if (!r || !g || !b) return std::nullopt;
        return rgba(*r, *g, *b, *alpha);
    }
    return std::nullopt;
}

}  // namespace platform
