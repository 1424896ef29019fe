/*
 * Takes one snapshot of the installed fonts when the catalogue is constructed and hands it to a
 * ListFontCatalogue, which answers the queries. Fonts installed later do not show up in an
 * existing catalogue.
 */
#include "platform/graphics/fontconfig_catalogue.hpp"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <string>

namespace platform {
namespace {

std::vector<Face> listFaces() {
    std::vector<Face> out;
    // A configuration of our own, not fontconfig's current one, so it must be destroyed below. If
    // it cannot be loaded the catalogue is simply empty.
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) return out;
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_STYLE, FC_POSTSCRIPT_NAME, FC_WEIGHT, FC_SLANT, nullptr);
    FcFontSet* set = FcFontList(config, pattern, objects);
    for (int i = 0; set && i < set->nfont; ++i) {
        FcPattern* font = set->fonts[i];
        FcChar8 *family = nullptr, *style = nullptr, *ps = nullptr;
        // These defaults stand when the font does not state a weight or slant.
        int weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
        // The first family and style are the font's own (English) names.
        if (FcPatternGetString(font, FC_FAMILY, 0, &family) != FcResultMatch) continue;
        // Lookups go by PostScript name, so a font without one is left out.
        if (FcPatternGetString(font, FC_POSTSCRIPT_NAME, 0, &ps) != FcResultMatch) continue;
        FcPatternGetString(font, FC_STYLE, 0, &style);
        FcPatternGetInteger(font, FC_WEIGHT, 0, &weight);
        FcPatternGetInteger(font, FC_SLANT, 0, &slant);
        Face face;
        // The strings belong to the pattern; copying them into the Face lets them outlive the font
        // set.
        face.postscriptName = reinterpret_cast<const char*>(ps);
        face.family = reinterpret_cast<const char*>(family);
        face.style = style ? reinterpret_cast<const char*>(style) : "";
        // Converts fontconfig's own weight scale to the 100 to 900 one, for example FC_WEIGHT_BOLD
        // to 700.
        face.weight = FcWeightToOpenType(weight);
        face.italic = slant != FC_SLANT_ROMAN;
        // The first font listed under a PostScript name wins.
        if (std::none_of(out.begin(), out.end(), [&](const Face& f) { return f.postscriptName == face.postscriptName; }))
            out.push_back(std::move(face));
    }
    if (set) FcFontSetDestroy(set);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    FcConfigDestroy(config);
    return out;
}

}  // namespace

FontconfigCatalogue::FontconfigCatalogue() : list_(listFaces()) {}

std::vector<std::string> FontconfigCatalogue::families() const { return list_.families(); }
std::vector<Face> FontconfigCatalogue::faces(std::string_view family) const { return list_.faces(family); }
std::optional<Face> FontconfigCatalogue::face(std::string_view postscriptName) const {
    return list_.face(postscriptName);
}

}  // namespace platform
