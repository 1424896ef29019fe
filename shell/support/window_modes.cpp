#include "shell/support/window_modes.hpp"

#include "platform/foundation/platform_context.hpp"
#include "shell/support/shared_string_flags.hpp"

namespace shell {

namespace {

struct WindowModeHostSlot {
    std::shared_ptr<WindowModeHost> host;
};

WindowModeHostSlot& hostSlot() {
    auto& context = platform::context();
    if (auto* slot = context.extension<WindowModeHostSlot>()) return *slot;
    return context.setExtension(std::make_unique<WindowModeHostSlot>());
}

}  // namespace

void setWindowModeHost(std::shared_ptr<WindowModeHost> host) { hostSlot().host = std::move(host); }

std::optional<std::string> windowModeForView(const void* view) {
    const auto& host = hostSlot().host;
    if (host && host->usesScenes()) return host->sceneWindowMode(view);
    return sharedStringFlags().CurrentDocumentURL;
}

bool isLocalDocMode(const void* view) { return windowModeForView(view) == WindowModeLocalDoc; }

bool isNewCloudMode(const void* view) { return windowModeForView(view) == WindowModeNewCloud; }

}  // namespace shell
