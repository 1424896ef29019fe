#pragma once
// The user activities the app offers and answers. Each type is the bundle
// identifier followed by one of these suffixes, compared exactly.

#include <string>
#include <string_view>

namespace shell {

inline constexpr std::string_view NewFileActivitySuffix = ".newFile";
inline constexpr std::string_view NewFolderActivitySuffix = ".newFolder";
inline constexpr std::string_view OpenFileActivitySuffix = ".openFile";
inline constexpr std::string_view OpenSettingsActivitySuffix = ".openSettings";
inline constexpr std::string_view OpenFCSettingsActivitySuffix = ".openFCSettings";
inline constexpr std::string_view OpenADSettingsActivitySuffix = ".openADSettings";

// The bundle identifier followed by the suffix.
std::string activityType(std::string_view suffix);

}  // namespace shell
