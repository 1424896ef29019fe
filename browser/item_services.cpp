/*
 * Holds the installed services in a slot of the current platform context, made on first use by
 * setter or getter alike.
 */
#include "browser/item_services.hpp"

#include "platform/foundation/platform_context.hpp"

namespace browser {
namespace {

struct ItemServicesSlot {
    std::shared_ptr<ItemServices> services;
};

ItemServicesSlot& slot() {
    auto& context = platform::context();
    if (auto* found = context.extension<ItemServicesSlot>()) return *found;
    return context.setExtension(std::make_unique<ItemServicesSlot>());
}

}  // namespace

void setItemServices(std::shared_ptr<ItemServices> services) { slot().services = std::move(services); }

// The pointer is borrowed: the slot's share may end at the next setItemServices.
ItemServices* itemServices() { return slot().services.get(); }

}  // namespace browser
