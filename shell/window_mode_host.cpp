/*
 * Answers which window mode applies to a view, choosing on each call between the installed host
 * and the one global flag. The host sits in a slot on the current platform context, so a new
 * context starts without one.
 */
#include "shell/window_mode_host.hpp"

#include "platform/foundation/platform_context.hpp"
#include "support/shared_string_flags.hpp"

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

std::optional<std::string> windowModeForView(const platform::View* view) {
    const auto& host = hostSlot().host;
    // With scenes the host's answer is final: a nullopt is returned as it is, with no fall back to
    // the global.
    if (host && host->usesScenes()) return host->sceneWindowMode(view);
    return sharedStringFlags().CurrentDocumentURL;
}

// An empty optional equals no string, so an unset mode gives false here and in isNewCloudMode.
bool isLocalDocMode(const platform::View* view) { return windowModeForView(view) == WindowModeLocalDoc; }

bool isNewCloudMode(const platform::View* view) { return windowModeForView(view) == WindowModeNewCloud; }

}  // namespace shell
