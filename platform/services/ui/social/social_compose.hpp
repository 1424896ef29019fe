#pragma once
// The compose sheets of social services. None is available on the desktop,
// so no sheet is ever made and callers go without.

#include <memory>
#include <string_view>

#include "platform/ui/view_controller.hpp"

namespace platform {

inline constexpr std::string_view SocialServiceTypeFacebook = "com.apple.social.facebook";
inline constexpr std::string_view SocialServiceTypeTwitter = "com.apple.social.twitter";

bool isSocialServiceAvailable(std::string_view serviceType);
// nullptr when the service is not available.
std::shared_ptr<UIViewController> makeSocialComposeViewController(std::string_view serviceType);

}  // namespace platform
