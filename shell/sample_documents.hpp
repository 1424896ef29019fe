#pragma once
// The sample documents a first launch copies into Documents, and the record
// of the version that last launched, which the application and scene
// delegates share.

#include <optional>
#include <string>
#include <string_view>

namespace shell {

inline constexpr std::string_view LastLaunchedVersionKey = "LastLaunchedVersionKey";
inline constexpr std::string_view HelloSampleFileName = "Hello.txt";
inline constexpr std::string_view TipsSampleFileName = "Tips & Tricks.txt";

// Copies the bundle resource into Documents under the same name; the
// destination, or none when the copy fails (an existing file is kept).
std::optional<std::string> loadBundleFile(std::string_view fileName);

// When the bundle's version differs from the recorded one: on the first
// launch with Dropbox not linked, copies both samples; records the version.
// The copied "Hello.txt", if this call copied it.
std::optional<std::string> recordLaunchedVersion(bool linked);

}  // namespace shell
