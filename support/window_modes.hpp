#pragma once
// A window's mode: the folder browser over the local Documents folder
// ("LOCALDOC") or one document picked in the system document browser
// ("NEWCLOUD"); any other value is the unset state.
//
// Reading rule: with scenes, the mode is NewCloudFilePathURL of the scene
// delegate of the window a view is in; without, CurrentDocumentURL
// (shared_string_flags.hpp). The screens read it through
// shell/window_mode_host.hpp; the sync asks its PathControllerUI.

#include <string_view>

namespace shell {

inline constexpr std::string_view WindowModeLocalDoc = "LOCALDOC";
inline constexpr std::string_view WindowModeNewCloud = "NEWCLOUD";

}  // namespace shell
