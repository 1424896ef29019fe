#pragma once
// The item controllers' services in the program: the application delegate's
// path controller, and the full sync of the process's sync coordinator, whose
// alerts then show over the hub of the window that started it.

#include <memory>

#include "browser/item_services.hpp"

namespace platform {
class UIViewController;
class View;
}  // namespace platform

namespace shell {
class CoordinatorBackgroundSync;
}

namespace browser {

class CoordinatorItemServices : public ItemServices {
public:
    CoordinatorItemServices(std::shared_ptr<syncing::PathController> pathController,
                            std::shared_ptr<shell::CoordinatorBackgroundSync> sync);

    syncing::PathController* pathController() const override { return pathController_.get(); }
    // Nothing while no coordinator is attached to the sync.
    void beginFullSync(platform::Window* window) override;
    // What the sync's alerts show over: the root of the window of the last full
    // sync, else of the key window, else the application delegate's hub.
    platform::UIViewController* alertHub() const;

private:
    std::shared_ptr<syncing::PathController> pathController_;
    std::shared_ptr<shell::CoordinatorBackgroundSync> sync_;
    std::weak_ptr<platform::View> syncWindow_;
};

}  // namespace browser
