#include "platform/ui/window_scene.hpp"

#include "platform/ui/window.hpp"

namespace platform {

SceneDelegate::~SceneDelegate() = default;

WindowScene::WindowScene(SceneSession session, std::unique_ptr<SceneDelegate> delegate)
    : session_(std::move(session)), delegate_(std::move(delegate)) {}

WindowScene::~WindowScene() {
    for (Window* window : windows_) window->setWindowScene(nullptr);
}

}  // namespace platform
