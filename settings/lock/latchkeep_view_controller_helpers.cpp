/*
 * Prepares a controller for presentation and finds the one on top, from which another can be
 * presented.
 */
#include "settings/lock/latchkeep_view_controller_helpers.hpp"

#include <utility>

#include "platform/ui/application.hpp"
#include "platform/ui/window.hpp"

namespace settings {

std::shared_ptr<platform::NavigationController> latchkeep_embeddedInNavigationController(
    std::shared_ptr<platform::UIViewController> controller) {
    auto navigation = std::make_shared<platform::NavigationController>(std::move(controller));
    navigation->navigationBar().translucent = false;
    return navigation;
}

platform::UIViewController* latchkeep_topMostController() {
    platform::Window* window = platform::Application::shared().keyWindow();
    // The result is a borrowed pointer, valid only while the window or a presenter keeps that
    // controller, so use it at once and do not store it.
    platform::UIViewController* top = window ? window->rootViewController().get() : nullptr;
    while (top && top->presentedViewController()) top = top->presentedViewController();
    return top;
}

}  // namespace settings
