#pragma once
// The graphics tests' fixture: a fresh context whose graphics environment
// has a known font list, the fixed-metrics engine and a temporary images folder.

#include <filesystem>
#include <memory>

#include "platform/graphics/fixed_metrics_engine.hpp"
#include "platform/graphics/font_catalogue.hpp"
#include "platform/graphics/graphics_environment.hpp"
#include "platform/testing/test_context.hpp"

namespace platform {

inline std::vector<Face> testFaces() {
    return {{"DejaVuSans", "DejaVu Sans", "Book", 400, false},
            {"DejaVuSans-Bold", "DejaVu Sans", "Bold", 700, false},
            {"DejaVuSans-Oblique", "DejaVu Sans", "Oblique", 400, true},
            {"DejaVuSans-BoldOblique", "DejaVu Sans", "Bold Oblique", 700, true},
            {"Plain-Regular", "Plain", "Regular", 400, false}};
}

class GraphicsTest : public TestContext {
protected:
    GraphicsTest() {
        imagesDir_ = containerRoot() + "/images";
        std::filesystem::create_directories(imagesDir_);
        platformContext().setExtension(std::make_unique<GraphicsEnvironment>(
            std::make_shared<ListFontCatalogue>(testFaces()), std::make_shared<FixedMetricsEngine>(), imagesDir_, 2));
    }
    const std::string& imagesDir() const { return imagesDir_; }

private:
    std::string imagesDir_;
};

}  // namespace platform
