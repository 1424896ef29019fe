#pragma once
// The window mode (support/window_modes.hpp) that applies to code working in a
// view. With scenes the ui layer answers the view → window → scene → delegate
// walk through WindowModeHost; without, every reader sees CurrentDocumentURL.

#include <memory>
#include <optional>
#include <string>

#include "support/window_modes.hpp"

namespace platform {
class View;
}

namespace shell {

class WindowModeHost {
public:
    virtual ~WindowModeHost() = default;
    // True from the system version on which each window is a scene of its own.
    virtual bool usesScenes() const = 0;
    // NewCloudFilePathURL of the delegate of the scene of the view's window; nullopt when
    // the view is in no window, the window has no scene or delegate, or the mode is null.
    virtual std::optional<std::string> sceneWindowMode(const platform::View* view) const = 0;
};

// Installs the ui layer's host for the current platform context; without one the
// single-window rule applies.
void setWindowModeHost(std::shared_ptr<WindowModeHost> host);

// The mode that applies to code working in `view`; nullopt when unset there.
std::optional<std::string> windowModeForView(const platform::View* view);
// Readers compare with one of the two values only, so the unset state is neither.
bool isLocalDocMode(const platform::View* view);
bool isNewCloudMode(const platform::View* view);

}  // namespace shell
