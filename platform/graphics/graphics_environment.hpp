#pragma once
// What fonts and text depend on: the font catalogue, the text engine, and
// where image resources are found at which screen scale; and the back end's
// PDF writer and HTML layout, where one is installed. The installed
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
class PdfBackend;
class RichTextEngine;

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

    // What only a drawing back end provides: PDF files and HTML layout.
    // nullptr until a host or test installs them.
    const PdfBackend* pdfBackend() const { return pdfBackend_.get(); }
    void setPdfBackend(std::shared_ptr<const PdfBackend> backend) { pdfBackend_ = std::move(backend); }
    const RichTextEngine* richTextEngine() const { return richTextEngine_.get(); }
    void setRichTextEngine(std::shared_ptr<const RichTextEngine> engine) { richTextEngine_ = std::move(engine); }

    // The cache behind Image::named: nullptr when the name was never looked
    // up; an empty entry records a miss.
    const std::optional<Image>* cachedImage(const std::string& name) const;
    void cacheImage(const std::string& name, std::optional<Image> image) const;

private:
    std::shared_ptr<const FontCatalogue> fonts_;
    std::shared_ptr<const TextEngine> textEngine_;
    std::string imagesDirectory_;
    double screenScale_;
    std::shared_ptr<const PdfBackend> pdfBackend_;
    std::shared_ptr<const RichTextEngine> richTextEngine_;
    mutable std::map<std::string, std::optional<Image>> images_;
};

}  // namespace platform
