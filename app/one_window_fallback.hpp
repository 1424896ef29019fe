#pragma once
// Windows as scenes of their own (system 13 and later) are not built yet, and
// on such a system the application delegate's window never goes on screen.
// Until they are, the program runs as on system 12.4, where one window holds
// everything, and says so.

#include <optional>
#include <string>

#include "platform/host/qt/qt_host.hpp"
#include "platform/ui/device_profile.hpp"

namespace app {

inline constexpr int OneWindowSystemMajor = 12, OneWindowSystemMinor = 4;

// Lowers the system version of `options` (or, when it gives none, of
// `profile`) to 12.4 when it is 13 or later. Answers the one-line notice for
// the user when the run differs from what was asked: the version lowered, or
// a dark appearance asked of a system that has none.
std::optional<std::string> applyOneWindowFallback(platform::QtHost::Options& options, const platform::DeviceProfile& profile);

}  // namespace app
