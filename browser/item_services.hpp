#pragma once
// What the folder and document screens use of the file store and the sync:
// the application delegate's path controller, and the full sync with its
// progress alert over a given window. The program installs them once per
// platform context; without them nothing is remembered and no sync starts.

#include <memory>

namespace platform {
class Window;
}

namespace syncing {
class PathController;
}

namespace browser {

class ItemServices {
public:
    virtual ~ItemServices() = default;
    // Null while there is none.
    virtual syncing::PathController* pathController() const = 0;
    // Syncs every folder, showing the progress alert over the hub of `window`
    // (none: the application delegate's).
    virtual void beginFullSync(platform::Window* window) = 0;
};

void setItemServices(std::shared_ptr<ItemServices> services);
// Null while none is installed.
ItemServices* itemServices();

}  // namespace browser
