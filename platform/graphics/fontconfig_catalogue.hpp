#pragma once
// The fonts fontconfig knows, read once, with their PostScript names.

#include "platform/graphics/font_catalogue.hpp"

namespace platform {

class FontconfigCatalogue final : public FontCatalogue {
public:
    FontconfigCatalogue();
    std::vector<std::string> families() const override;
    std::vector<Face> faces(std::string_view family) const override;
    std::optional<Face> face(std::string_view postscriptName) const override;

private:
    ListFontCatalogue list_;
};

}  // namespace platform
