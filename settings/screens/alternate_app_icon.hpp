#pragma once
// The app's alternate icon name. The platform has no icon to change, so the
// chosen name is kept here, one per platform context, for the app-icon
// screen; the host may show it. Only the icon sets the bundle declares are
// accepted: none (the primary icon) and "Icon1" to "Icon8".

#include <functional>
#include <optional>
#include <string>

#include "platform/foundation/error.hpp"

namespace settings {

class AlternateAppIcon {
public:
    static bool supportsAlternateIcons();
    static std::optional<std::string> alternateIconName();
    // The completion runs on the next run-loop turn, with an error for a name
    // the bundle does not declare (the icon then stays as it was).
    static void setAlternateIconName(std::optional<std::string> name,
                                     std::function<void(std::optional<platform::Error>)> completion);
};

}  // namespace settings
