/*
 * Finds the application's shared objects by asking for the current delegate on each call instead
 * of keeping pointers, so the answers change once launch installs a delegate.
 */
#include "shell/application_hub.hpp"

#include <memory>

#include "platform/foundation/platform_context.hpp"
#include "platform/ui/application.hpp"
#include "shell/application_controller.hpp"
#include "shell/application_view.hpp"

namespace shell {
namespace {

// Null both without a delegate and with one of another type, so callers need a single test.
ApplicationController* applicationController() {
    return dynamic_cast<ApplicationController*>(platform::Application::shared().delegate());
}

struct StandingHub {
    std::shared_ptr<ApplicationViewController> hub = std::make_shared<ApplicationViewController>();
};

}  // namespace

ApplicationViewController& applicationHub() {
    // A delegate can exist while its root controller is still null; the standing hub answers then
    // too.
    if (auto* delegate = applicationController())
        if (const auto& hub = delegate->applicationViewController()) return *hub;
    platform::PlatformContext& context = platform::context();
    if (auto* standing = context.extension<StandingHub>()) return *standing->hub;
    // The context owns the new hub, and later calls find it through the extension lookup above.
    return *context.setExtension(std::make_unique<StandingHub>()).hub;
}

syncing::PathController* applicationPathController() {
    ApplicationController* delegate = applicationController();
    return delegate ? delegate->pathController().get() : nullptr;
}

SettingsServices* applicationSettingsServices() {
    ApplicationController* delegate = applicationController();
    return delegate ? delegate->services().settings.get() : nullptr;
}

ApplicationViewController* hubContaining(const platform::View& view) {
    ApplicationView* root = ApplicationView::containing(view);
    return root ? dynamic_cast<ApplicationViewController*>(root->viewController()) : nullptr;
}

}  // namespace shell
