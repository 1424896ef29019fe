/*
 * Picks the version to run as from the options or else the device profile, and words the notice
 * for it.
 */
#include "app/system_version_notice.hpp"

namespace app {

std::optional<std::string> systemVersionNotice(const platform::QtHost::Options& options,
                                               const platform::DeviceProfile& profile) {
    // The major decides for both numbers: at 0 the minor comes from the profile too, whatever the
    // options hold.
    const bool given = options.systemMajor > 0;
    const int major = given ? options.systemMajor : profile.osMajor;
    const int minor = given ? options.systemMinor : profile.osMinor;
    if (major >= 13) return std::nullopt;
    const std::string noDark = options.dark ? ", without the dark appearance (system 13 and later)" : "";
    return "rellumo: running as system " + std::to_string(major) + "." + std::to_string(minor) +
           ", where one window holds everything" + noDark;
}

}  // namespace app
