/*
 * Answers for every sheet container which orientations it allows under the hub's lock, passes its
 * appearance and disappearance to the subclass's setShowing, and closes on Escape.
 */
#include "settings/screens/settings_navigation_controller.hpp"

#include "shell/application_hub.hpp"

namespace settings {

platform::OrientationMask SettingsNavigationController::supportedInterfaceOrientations() const {
    shell::ApplicationViewController& hub = shell::applicationHub();
    if (!hub.lockOrientation()) return platform::orientation_mask::All;
    const std::int64_t locked = hub.lockedOrientation();
    // The value is a plain 64-bit integer, so its range is checked before the cast: 3 gives the
    // mask of one orientation, while 0 or 5 gives all.
    if (locked < 1 || locked > 4) return platform::orientation_mask::All;
    return platform::maskOf(static_cast<platform::Orientation>(locked));
}

void SettingsNavigationController::viewDidAppear(bool animated) {
    NavigationController::viewDidAppear(animated);
    setShowing(true);
}

void SettingsNavigationController::viewDidDisappear(bool animated) {
    NavigationController::viewDidDisappear(animated);
    setShowing(false);
}

void SettingsNavigationController::dismissForEscape() {
    // A table screen may do more than close, as the settings root does with the status bar, so it
    // gets to run its own action.
    if (auto* screen = dynamic_cast<IFGenericTableViewController*>(top()))
        screen->dismissModalViewControllerAction();
    else
        dismiss(true);
}

}  // namespace settings
