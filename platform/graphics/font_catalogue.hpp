#pragma once
// The installed fonts, by family and by PostScript name. Font lookups go
// through it because the drawing library substitutes a missing font silently.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct Face {
    std::string postscriptName, family, style;
    int weight = 400;   // 100 … 900
    bool italic = false;
    friend bool operator==(const Face&, const Face&) = default;
};

class FontCatalogue {
public:
    virtual ~FontCatalogue();
    virtual std::vector<std::string> families() const = 0;   // sorted
    virtual std::vector<Face> faces(std::string_view family) const = 0;
    virtual std::optional<Face> face(std::string_view postscriptName) const = 0;
};

// A fixed list of faces: tests, and the fallback when fontconfig finds nothing.
class ListFontCatalogue final : public FontCatalogue {
public:
    explicit ListFontCatalogue(std::vector<Face> faces);
    std::vector<std::string> families() const override;
    std::vector<Face> faces(std::string_view family) const override;
    std::optional<Face> face(std::string_view postscriptName) const override;

private:
    std::vector<Face> faces_;
};

}  // namespace platform
