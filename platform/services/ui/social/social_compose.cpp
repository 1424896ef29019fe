#include "platform/services/ui/social/social_compose.hpp"

namespace platform {

bool isSocialServiceAvailable(std::string_view) { return false; }

// No service is available, so there is never a sheet to make.
std::shared_ptr<UIViewController> makeSocialComposeViewController(std::string_view) { return nullptr; }

}  // namespace platform
