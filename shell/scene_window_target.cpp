#include "shell/scene_window_target.hpp"

#include "shell/document_browser_provider.hpp"
#include "shell/scene_controller.hpp"

namespace shell {

platform::Window* SceneWindowTarget::window() const { return scene_.window().get(); }

std::shared_ptr<ApplicationViewController> SceneWindowTarget::hub() const { return scene_.applicationViewController(); }

std::shared_ptr<platform::UIViewController> SceneWindowTarget::documentBrowser() const {
    return scene_.documentBrowserViewController();
}

std::string SceneWindowTarget::mode() const { return scene_.NewCloudFilePathURL().value_or(std::string()); }

void SceneWindowTarget::setMode(std::string_view mode) { scene_.setNewCloudFilePathURL(std::string(mode)); }

bool SceneWindowTarget::showsEditorOverBrowser() const {
    platform::Window* shown = window();
    std::shared_ptr<platform::UIViewController> root = shown ? shown->rootViewController() : nullptr;
    return root && root != scene_.applicationViewController() && root->presentedViewController() &&
           scene_.applicationViewController();
}

void SceneWindowTarget::closePresentedEditor() {
    if (DocumentBrowserProvider* browser = scene_.services().documentBrowser.get())
        if (scene_.applicationViewController()) browser->closePresentedEditor(*scene_.applicationViewController());
}

}  // namespace shell
