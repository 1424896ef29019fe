#pragma once
// The window modes of the scenes: from system 13 a view's mode is that of
// the scene delegate of its window; before, the single window's.

#include <optional>
#include <string>

#include "shell/window_mode_host.hpp"

namespace shell {

class SceneWindowModeHost : public WindowModeHost {
public:
    bool usesScenes() const override;
    std::optional<std::string> sceneWindowMode(const platform::View* view) const override;
};

}  // namespace shell
