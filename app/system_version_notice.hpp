#pragma once
// Below system 13 one window holds everything and there is no dark
// appearance: the program says so in one line when it runs as such a
// system, so that a user who asked for an older version or an older device
// knows why there is one window and why --dark has no effect.

#include <optional>
#include <string>

#include "platform/host/qt/qt_host.hpp"
#include "platform/ui/device_profile.hpp"

namespace app {

// The system version of `options`, or when it gives none that of `profile`.
// None from system 13 on, where each window is a scene of its own.
std::optional<std::string> systemVersionNotice(const platform::QtHost::Options& options,
                                               const platform::DeviceProfile& profile);

}  // namespace app
