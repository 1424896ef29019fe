#pragma once
// Who and where the program is: its executable, bundle and device names.

#include <string>
#include <string_view>

namespace platform {

std::string processName();        // the executable's file name
std::string bundleIdentifier();   // Bundle::main().identifier()
// The host name, with "/", ":" and control characters replaced by "-" so that it can
// stand inside a file name.
std::u16string deviceName();
std::u16string sanitizedDeviceName(std::string_view hostName);

}  // namespace platform
