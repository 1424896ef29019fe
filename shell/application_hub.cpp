#include "shell/application_hub.hpp"

#include <memory>

#include "platform/foundation/platform_context.hpp"
#include "platform/ui/application.hpp"
#include "shell/application_controller.hpp"

namespace shell {
namespace {

struct StandingHub {
    std::shared_ptr<ApplicationViewController> hub = std::make_shared<ApplicationViewController>();
};

}  // namespace

ApplicationViewController& applicationHub() {
    if (auto* delegate = dynamic_cast<ApplicationController*>(platform::Application::shared().delegate()))
        if (const auto& hub = delegate->applicationViewController()) return *hub;
    platform::PlatformContext& context = platform::context();
    if (auto* standing = context.extension<StandingHub>()) return *standing->hub;
    return *context.setExtension(std::make_unique<StandingHub>()).hub;
}

}  // namespace shell
