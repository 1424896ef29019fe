#include "platform/services/ui/system_notice.hpp"

#include "platform/ui/alert_controller.hpp"
#include "platform/ui/application.hpp"
#include "platform/ui/window.hpp"

namespace platform {

void presentSystemNotice(std::u16string title, std::u16string message) {
    Window* window = Application::shared().keyWindow();
    if (!window || !window->rootViewController()) return;
    UIViewController* top = window->rootViewController().get();
    while (top->presentedViewController() && !top->presentedViewController()->isBeingDismissed())
        top = top->presentedViewController();
    auto alert = AlertController::make(std::move(title), std::move(message), AlertStyle::Alert);
    alert->addAction(u"OK", ActionStyle::Default);
    top->present(alert, true);
}

}  // namespace platform
