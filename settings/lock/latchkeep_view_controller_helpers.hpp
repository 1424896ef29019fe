#pragma once
// Two presentation aids of the lock component.

#include <memory>

#include "platform/ui/navigation_controller.hpp"
#include "platform/ui/view_controller.hpp"

namespace settings {

// A new navigation controller with `controller` as its root, under an opaque bar.
std::shared_ptr<platform::NavigationController> latchkeep_embeddedInNavigationController(
    std::shared_ptr<platform::UIViewController> controller);

// The key window's root controller, then each presented controller in turn
// to the last; nullptr without a key window or root.
platform::UIViewController* latchkeep_topMostController();

}  // namespace settings
