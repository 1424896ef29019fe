#include "platform/host/headless/headless_host.hpp"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/foundation/platform_context.hpp"
#include "platform/foundation/run_loop.hpp"
#include "platform/foundation/text.hpp"
#include "platform/graphics/qt/bitmap_context.hpp"
#include "platform/graphics/fixed_metrics_engine.hpp"
#include "platform/graphics/fontconfig_catalogue.hpp"
#include "platform/graphics/graphics_environment.hpp"
#include "platform/graphics/qt/gui_application.hpp"
#include "platform/graphics/qt/qt_pdf_backend.hpp"
#include "platform/graphics/qt/qt_rich_text_engine.hpp"
#include "platform/graphics/qt/qt_text_engine.hpp"
#include "platform/host/common/banner_notification_presenter.hpp"
#include "platform/host/common/device_biometry.hpp"
#include "platform/host/headless/headless_document_picker_presenter.hpp"
#include "platform/host/headless/recording_system_services.hpp"
#include "platform/ui/compositor.hpp"
#include "platform/ui/screen.hpp"
#include "platform/ui/ui_context.hpp"
#include "platform/ui/window.hpp"

namespace platform {
namespace {

Error hostError(std::string message) { return Error{"HeadlessHost", 1, u16(message), {}}; }

}  // namespace

Result<std::unique_ptr<HeadlessHost>> HeadlessHost::make(Options options) {
    auto profile = DeviceProfile::preset(options.device);
    if (!profile) return profile.error();
    auto pattern = (std::filesystem::temp_directory_path() / "rellumo-headless-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return hostError("cannot make a temporary container: " + std::string(std::strerror(errno)));

    std::unique_ptr<HeadlessHost> host(new HeadlessHost());
    host->containerRoot_ = pattern;
    auto loop = std::make_unique<VirtualRunLoop>(0);
    host->loop_ = loop.get();
    PlatformContext::Options contextOptions;
    contextOptions.runLoop = std::move(loop);
    contextOptions.dispatchMode = DispatchMode::Inline;
    contextOptions.containerRoot = pattern;
    contextOptions.resourcesDir = options.resourcesDir;
    contextOptions.persistentSettings = false;
    host->context_ = std::make_unique<PlatformContext>(std::move(contextOptions));
    host->context_->install();

    std::shared_ptr<const TextEngine> engine;
    if (options.realText) {
        ensureGuiApplication();
        engine = std::make_shared<QtTextEngine>();
    } else {
        engine = std::make_shared<FixedMetricsEngine>();
    }
    std::string images = options.resourcesDir.empty() ? std::string() : options.resourcesDir + "/images";
    auto& graphics = host->context_->setExtension(std::make_unique<GraphicsEnvironment>(
        std::make_shared<FontconfigCatalogue>(), engine, images, profile->scale));
    // Both make the GUI application when first used.
    graphics.setPdfBackend(std::make_shared<QtPdfBackend>());
    graphics.setRichTextEngine(std::make_shared<QtRichTextEngine>());
    host->ui_ = &UiContext::install(*host->context_, *profile);
    installDeviceBiometry(*profile);
    BannerNotificationPresenter::install(*host->context_);
    SystemServices::install(std::make_unique<RecordingSystemServices>());
    HeadlessDocumentPickerPresenter::install(*host->context_);
    return host;
}

HeadlessHost::~HeadlessHost() {
    // The ui goes first: its windows and animations still use the context.
    context_->removeExtension<UiContext>();
    context_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(containerRoot_, ignored);
}

Image renderImage(Window& window) {
    window.runLayoutPass();
    window.runDisplayPass();
    double scale = UiContext::current() ? UiContext::current()->screen().scale() : 1;
    Size size = window.frame().size;
    BitmapContext bitmap({static_cast<int>(std::ceil(size.width * scale)), static_cast<int>(std::ceil(size.height * scale))},
                         scale);
    composite(window, bitmap.context());
    return bitmap.image();
}

Result<void> renderPng(Window& window, const std::string& path) {
    Bytes png = renderImage(window).png();
    if (png.empty()) return hostError("the window has nothing to render");
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    out.close();
    if (!out) return hostError("cannot write \"" + path + "\"");
    return {};
}

}  // namespace platform
