#pragma once
// What fonts and text depend on: the font catalogue, the text engine, and
// where image resources are found at which screen scale. The installed
// context carries one (as an extension); without one a process default
// serves: the fixed-metrics engine and the fontconfig catalogue.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class FontCatalogue;
class TextEngine;
class Image;

class GraphicsEnvironment {
public:
    GraphicsEnvironment(std::shared_ptr<const FontCatalogue> fonts, std::shared_ptr<const TextEngine> textEngine,
                        std::string imagesDirectory = {}, double screenScale = 1);
    ~GraphicsEnvironment();

    static GraphicsEnvironment& current();

    const FontCatalogue& fonts() const { return *fonts_; }
    const TextEngine& textEngine() const { return *textEngine_; }
    const std::string& imagesDirectory() const { return imagesDirectory_; }
    double screenScale() const { return screenScale_; }

    // The cache behind Image::named: nullptr when the name was never looked
    // up; an empty entry records a miss.
    const std::optional<Image>* cachedImage(const std::string& name) const;
    void cacheImage(const std::string& name, std::optional<Image> image) const;

private:
    std::shared_ptr<const FontCatalogue> fonts_;
    std::shared_ptr<const TextEngine> textEngine_;
    std::string imagesDirectory_;
    double screenScale_;
    mutable std::map<std::string, std::optional<Image>> images_;
};

}  // namespace platform
