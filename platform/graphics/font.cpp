/*
 * Builds Font values and answers their questions through the current GraphicsEnvironment. Exact
 * names and italic faces are looked up in its catalogue, while line height, ascender and descender
 * are asked of its text engine on every call, so a Font stores no metrics. The system fonts are
 * fixed face descriptions and do not consult the catalogue.
 */
#include "platform/graphics/font.hpp"

#include <cstdlib>

#include "platform/graphics/graphics_environment.hpp"
#include "platform/graphics/text_engine.hpp"

namespace platform {

std::optional<Font> Font::named(std::string_view postscriptName, double size) {
    auto face = GraphicsEnvironment::current().fonts().face(postscriptName);
    if (!face) return std::nullopt;
    return Font(*face, size);
}

Font Font::system(double size, Weight weight) {
    // The comparisons rely on the declaration order of Weight, lightest first; Regular and Medium
    // match neither test and get the Book face.
    if (weight <= Weight::Light) return Font({"DejaVuSans-ExtraLight", "DejaVu Sans", "ExtraLight", 200, false}, size);
    if (weight >= Weight::Semibold) return Font({"DejaVuSans-Bold", "DejaVu Sans", "Bold", 700, false}, size);
    return Font({"DejaVuSans", "DejaVu Sans", "Book", 400, false}, size);
}

double Font::lineHeight() const { return GraphicsEnvironment::current().textEngine().metrics(*this).lineHeight(); }
double Font::ascender() const { return GraphicsEnvironment::current().textEngine().metrics(*this).ascender; }
double Font::descender() const { return GraphicsEnvironment::current().textEngine().metrics(*this).descender; }

std::optional<Font> Font::italicFace() const {
    std::optional<Face> best;
    for (const Face& f : GraphicsEnvironment::current().fonts().faces(face_.family)) {
        bool slanted = f.italic || f.style.find("Italic") != std::string::npos || f.style.find("Oblique") != std::string::npos;
        if (!slanted) continue;
        // The strict comparison keeps the first listed face on a tie.
        if (!best || std::abs(f.weight - face_.weight) < std::abs(best->weight - face_.weight)) best = f;
    }
    if (!best) return std::nullopt;
    return Font(*best, size_);
}

}  // namespace platform
