/*
 * Keeps the installed navigation factory in a slot that belongs to the platform context, so each
 * context has its own.
 */
#include "shell/navigation_factory.hpp"

#include "platform/foundation/platform_context.hpp"

namespace shell {
namespace {

struct NavigationFactorySlot {
    std::shared_ptr<NavigationFactory> factory;
};

// The first use in a context creates the slot, with a null factory.
NavigationFactorySlot& slot() {
    auto& context = platform::context();
    if (auto* installed = context.extension<NavigationFactorySlot>()) return *installed;
    return context.setExtension(std::make_unique<NavigationFactorySlot>());
}

}  // namespace

void setNavigationFactory(std::shared_ptr<NavigationFactory> factory) { slot().factory = std::move(factory); }

NavigationFactory* navigationFactory() { return slot().factory.get(); }

}  // namespace shell
