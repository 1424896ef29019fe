/*
 * Answers font queries by scanning a plain list of faces in the order it was given. Names are
 * compared exactly, case included, and an unknown family gives an empty list.
 */
#include "platform/graphics/font_catalogue.hpp"

#include <algorithm>

namespace platform {

FontCatalogue::~FontCatalogue() = default;

ListFontCatalogue::ListFontCatalogue(std::vector<Face> faces) : faces_(std::move(faces)) {}

std::vector<std::string> ListFontCatalogue::families() const {
    std::vector<std::string> out;
    for (const Face& f : faces_) out.push_back(f.family);
    std::sort(out.begin(), out.end());
    // std::unique drops adjacent repeats alone, so the sort has to come first.
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

std::vector<Face> ListFontCatalogue::faces(std::string_view family) const {
    std::vector<Face> out;
    for (const Face& f : faces_)
        if (f.family == family) out.push_back(f);
    return out;
}

std::optional<Face> ListFontCatalogue::face(std::string_view postscriptName) const {
    for (const Face& f : faces_)
        if (f.postscriptName == postscriptName) return f;
    return std::nullopt;
}

}  // namespace platform
