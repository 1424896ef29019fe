/*
 * Finds the environment in force and keeps its image cache. An environment installed in the
 * context takes precedence over the process-wide default.
 */
#include "platform/graphics/graphics_environment.hpp"

#include "platform/foundation/platform_context.hpp"
#include "platform/graphics/fixed_metrics_engine.hpp"
#include "platform/graphics/fontconfig_catalogue.hpp"
#include "platform/graphics/image.hpp"

namespace platform {

GraphicsEnvironment::GraphicsEnvironment(std::shared_ptr<const FontCatalogue> fonts,
                                         std::shared_ptr<const TextEngine> textEngine, std::string imagesDirectory,
                                         double screenScale)
    : fonts_(std::move(fonts)), textEngine_(std::move(textEngine)), imagesDirectory_(std::move(imagesDirectory)),
      screenScale_(screenScale) {}

// Defined here because destroying the image map needs the complete Image type, which the header
// just forward-declares.
GraphicsEnvironment::~GraphicsEnvironment() = default;

GraphicsEnvironment& GraphicsEnvironment::current() {
    if (hasContext())
        if (auto* installed = context().extension<GraphicsEnvironment>()) return *installed;
    // Built on the first call that finds no installed environment, so the font scan is not paid
    // for otherwise.
    static GraphicsEnvironment fallback(std::make_shared<FontconfigCatalogue>(), std::make_shared<FixedMetricsEngine>());
    return fallback;
}

const std::optional<Image>* GraphicsEnvironment::cachedImage(const std::string& name) const {
    auto it = images_.find(name);
    // The pointer stays valid while other names are added, as map nodes do not move.
    return it == images_.end() ? nullptr : &it->second;
}

void GraphicsEnvironment::cacheImage(const std::string& name, std::optional<Image> image) const {
    images_[name] = std::move(image);
}

}  // namespace platform
