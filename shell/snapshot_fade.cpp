#include "shell/snapshot_fade.hpp"

#include "platform/ui/animation.hpp"
#include "platform/ui/screen.hpp"

namespace shell {

void bringInWithSnapshotFade(platform::Window& window, std::shared_ptr<platform::UIViewController> controller,
                             double duration, double delay) {
    std::shared_ptr<platform::View> snapshot = platform::Screen::main().snapshotView(false);
    controller->view()->addSubview(snapshot);
    window.setRootViewController(std::move(controller));
    platform::AnimationOptions options;
    options.crossDissolve = true;
    platform::animation::animate(
        duration, delay, options, [snapshot] { snapshot->setAlpha(0); },
        [snapshot](bool) { snapshot->removeFromSuperview(); });
}

}  // namespace shell
