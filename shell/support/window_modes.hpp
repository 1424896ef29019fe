#pragma once
// A window's mode: the folder browser over the local Documents folder
// ("LOCALDOC") or one document picked in the system document browser
// ("NEWCLOUD"); any other value is the unset state.
//
// Reading rule: with scenes, the mode is NewCloudFilePathURL of the scene
// delegate of the window the view is in; without, CurrentDocumentURL
// (shared_string_flags.hpp). The ui layer answers the view → window → scene →
// delegate walk through WindowModeHost.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace shell {

inline constexpr std::string_view WindowModeLocalDoc = "LOCALDOC";
inline constexpr std::string_view WindowModeNewCloud = "NEWCLOUD";

class WindowModeHost {
public:
    virtual ~WindowModeHost() = default;
    // True from the system version on which each window is a scene of its own.
    virtual bool usesScenes() const = 0;
    // NewCloudFilePathURL of the delegate of the scene of the view's window; nullopt when
    // the view is in no window, the window has no scene or delegate, or the mode is null.
    virtual std::optional<std::string> sceneWindowMode(const void* view) const = 0;
};

// Installs the ui layer's host for the current platform context; without one the
// single-window rule applies.
void setWindowModeHost(std::shared_ptr<WindowModeHost> host);

// The mode that applies to code working in `view`; nullopt when unset there.
std::optional<std::string> windowModeForView(const void* view);
// Readers compare with one of the two values only, so the unset state is neither.
bool isLocalDocMode(const void* view);
bool isNewCloudMode(const void* view);

}  // namespace shell
