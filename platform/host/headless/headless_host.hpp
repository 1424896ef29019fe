#pragma once
// The platform without a screen: a context on a virtual clock with a
// temporary container, in-memory settings and the ui layer, system
// services that record what they are asked (RecordingSystemServices), a
// file chooser that answers what it is told
// (headless_document_picker_presenter.hpp), and
// rendering of a window to a PNG file for coarse snapshots.

#include <memory>
#include <string>

#include "platform/foundation/error.hpp"
#include "platform/graphics/image.hpp"

namespace platform {

class PlatformContext;
class UiContext;
class VirtualRunLoop;
class Window;

class HeadlessHost {
public:
    struct Options {
        std::string device = "desktop";   // a profile preset
        std::string resourcesDir;         // the bundle's folder
        // The real text engine (fonts through the offscreen Qt platform)
        // instead of the fixed metrics.
        bool realText = false;
    };

    // Installs its context; fails for an unknown device or an unusable temporary folder.
    static Result<std::unique_ptr<HeadlessHost>> make(Options options);
    ~HeadlessHost();
    HeadlessHost(const HeadlessHost&) = delete;
    HeadlessHost& operator=(const HeadlessHost&) = delete;

    PlatformContext& context() { return *context_; }
    VirtualRunLoop& loop() { return *loop_; }
    UiContext& ui() { return *ui_; }
    const std::string& containerRoot() const { return containerRoot_; }

private:
    HeadlessHost() = default;
    std::string containerRoot_;
    VirtualRunLoop* loop_ = nullptr;
    UiContext* ui_ = nullptr;
    std::unique_ptr<PlatformContext> context_;
};

// Lays the window out, draws what is marked and composites it at the screen's scale.
Image renderImage(Window& window);
Result<void> renderPng(Window& window, const std::string& path);

}  // namespace platform
