#include "shell/scene_window_mode_host.hpp"

#include "platform/ui/application.hpp"
#include "shell/scene_controller.hpp"

namespace shell {

bool SceneWindowModeHost::usesScenes() const { return platform::Application::shared().device().systemAtLeast(13, 0); }

std::optional<std::string> SceneWindowModeHost::sceneWindowMode(const platform::View* view) const {
    SceneController* scene = sceneControllerForView(view);
    return scene ? scene->NewCloudFilePathURL() : std::nullopt;
}

}  // namespace shell
