#pragma once
// The app's alternate icon name. The chosen name is kept in the user
// defaults, where it lasts from one run to the next, and its image is the
// icon of the program's windows. Only the icon sets the bundle declares are
// accepted: none (the primary icon) and "Icon1" to "Icon8"; a stored name of
// any other set reads as none.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/error.hpp"

namespace settings {

// Where the chosen name is kept; absent for the primary icon.
inline constexpr std::string_view AlternateIconNameDefaultsKey = "AlternateIconNameDefaultsKey";

class AlternateAppIcon {
public:
    static bool supportsAlternateIcons();
    static std::optional<std::string> alternateIconName();
    // The completion runs on the next run-loop turn, with an error for a name
    // the bundle does not declare (the icon then stays as it was).
    static void setAlternateIconName(std::optional<std::string> name,
                                     std::function<void(std::optional<platform::Error>)> completion);
    // Gives the application the chosen icon's image; at start, and at each choice.
    static void showChosenIcon();
};

}  // namespace settings
