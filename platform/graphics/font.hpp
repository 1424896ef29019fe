#pragma once
// A face at a point size. Lookups by name are exact: a name that is not
// installed gives no font. Metrics come from the environment's text engine,
// in points on a 72-dpi device.

#include <optional>
#include <string>
#include <string_view>

#include "platform/graphics/font_catalogue.hpp"

namespace platform {

class Font {
public:
    enum class Weight { UltraLight, Thin, Light, Regular, Medium, Semibold, Bold, Heavy, Black };

    static std::optional<Font> named(std::string_view postscriptName, double size);
    // DejaVu Sans, with its Bold and ExtraLight faces for the heavier and lighter weights.
    static Font system(double size, Weight weight = Weight::Regular);
    static Font boldSystem(double size) { return system(size, Weight::Bold); }

    std::string name() const { return face_.postscriptName; }
    std::string familyName() const { return face_.family; }
    const Face& face() const { return face_; }
    double pointSize() const { return size_; }

    double lineHeight() const;   // ascender − descender + leading, fractional
    double ascender() const;
    double descender() const;    // negative: below the baseline

    // The italic or oblique face of the same family nearest in weight.
    std::optional<Font> italicFace() const;
    Font withSize(double size) const { return Font(face_, size); }

    friend bool operator==(const Font&, const Font&) = default;

private:
    Font(Face face, double size) : face_(std::move(face)), size_(size) {}
    Face face_;
    double size_ = 0;
};

}  // namespace platform
