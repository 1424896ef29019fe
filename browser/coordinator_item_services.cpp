#include "browser/coordinator_item_services.hpp"

#include "platform/ui/application.hpp"
#include "platform/ui/window.hpp"
#include "shell/application_hub.hpp"
#include "shell/coordinator_background_sync.hpp"
#include "sync/sync_coordinator.hpp"

namespace browser {

CoordinatorItemServices::CoordinatorItemServices(std::shared_ptr<syncing::PathController> pathController,
                                                 std::shared_ptr<shell::CoordinatorBackgroundSync> sync)
    : pathController_(std::move(pathController)), sync_(std::move(sync)) {}

void CoordinatorItemServices::beginFullSync(platform::Window* window) {
    syncWindow_ = window ? window->weak_from_this() : std::weak_ptr<platform::View>();
    if (sync_ && sync_->coordinator()) sync_->coordinator()->beginFullSync();
}

platform::UIViewController* CoordinatorItemServices::alertHub() const {
    // Whatever is the window's root, the system document browser too: the application
    // delegate's hub shows in no window there. A sync started from the settings sheet
    // names no window: it runs in the key window.
    auto window = std::dynamic_pointer_cast<platform::Window>(syncWindow_.lock());
    platform::Window* shown = window ? window.get() : platform::Application::shared().keyWindow();
    if (platform::UIViewController* root = shown ? shown->rootViewController().get() : nullptr) return root;
    return &shell::applicationHub();
}

}  // namespace browser
