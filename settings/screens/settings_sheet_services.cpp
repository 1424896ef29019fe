/*
 * Hands each request for a sheet to the screen class that builds it and answers whether one of the
 * sheets is up.
 */
#include "settings/screens/settings_sheet_services.hpp"

#include "settings/screens/advanced_settings_view_controller.hpp"
#include "settings/screens/font_and_color_settings_view_controller.hpp"

namespace settings {

std::shared_ptr<platform::UIViewController> SettingsSheetServices::viewControllerForDisplayingSettings() {
    // The pair is copied, so later sheets share the same two objects; before setSync both pointers
    // are null and the root has no Dropbox row.
    return SettingsViewController::viewControllerForDisplayingSettings(sync_);
}

std::shared_ptr<platform::UIViewController> SettingsSheetServices::viewControllerForDisplayingFCSettings() {
    return FontAndColorSettingsViewController::viewControllerForDisplayingFCSettings();
}

std::shared_ptr<platform::UIViewController> SettingsSheetServices::viewControllerForDisplayingADSettings() {
    return AdvancedSettingsViewController::viewControllerForDisplayingADSettings();
}

bool SettingsSheetServices::settingsShowing() const {
    // Each kind of container has its own flag, so all three are asked.
    return MyNavigationController::showing() || MyFCNavigationController::showing() ||
           MyADNavigationController::showing();
}

}  // namespace settings
