/*
 * Settles which system version the run uses and what the user is told about it: below 13 the
 * options stay untouched, from 13 on they are overwritten with 12.4.
 */
#include "app/one_window_fallback.hpp"

namespace app {

std::optional<std::string> applyOneWindowFallback(platform::QtHost::Options& options, const platform::DeviceProfile& profile) {
    // The major decides for both numbers: when it is 0, the profile's minor is taken even if the
    // options hold one.
    const bool given = options.systemMajor > 0;
    const int major = given ? options.systemMajor : profile.osMajor;
    const int minor = given ? options.systemMinor : profile.osMinor;
    // The dark appearance exists from system 13 on; below, the theme's light colours stand.
    const std::string noDark = options.dark ? ", without the dark appearance (system 13 and later)" : "";
    if (major < 13) {
        if (noDark.empty()) return std::nullopt;
        return "rellumo: running as system " + std::to_string(major) + "." + std::to_string(minor) + noDark;
    }
    options.systemMajor = OneWindowSystemMajor;
    options.systemMinor = OneWindowSystemMinor;
    return "rellumo: windows as scenes (system 13 and later) are not built yet; running system " + std::to_string(major) +
           "." + std::to_string(minor) + " as 12.4, in one window" + noDark;
}

}  // namespace app
