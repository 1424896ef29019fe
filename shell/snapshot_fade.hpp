#pragma once
// Swaps a window's root under a picture of the screen as it was, which then
// fades out: the change of root is seen as a cross-dissolve instead of a jump.

#include <memory>

#include "platform/ui/view_controller.hpp"
#include "platform/ui/window.hpp"

namespace shell {

// What launch and the return from split view use; the URL, activity and
// notification handlers pass 0 and 0, which takes the picture away at once.
inline constexpr double kSnapshotFadeDuration = 0.5;
inline constexpr double kSnapshotFadeDelay = 0.65;

// Takes the snapshot without waiting for pending screen updates, puts it on
// `controller`'s view, makes `controller` the root and fades the snapshot
// out after `delay`, removing it when the fade ends.
void bringInWithSnapshotFade(platform::Window& window, std::shared_ptr<platform::UIViewController> controller,
                             double duration = kSnapshotFadeDuration, double delay = kSnapshotFadeDelay);

}  // namespace shell
