#pragma once
// What start-up, the hub and the outline view ask of the settings: the app
// lock, and the real settings sheets, whose Dropbox screen syncs with the
// path controller and the sync coordinator given once they exist.

#include <memory>

#include "settings/lock/app_lock_services.hpp"
#include "settings/screens/settings_view_controller.hpp"

namespace settings {

class SettingsSheetServices final : public AppLockServices {
public:
    void setSync(SettingsSync sync) { sync_ = std::move(sync); }

    std::shared_ptr<platform::UIViewController> viewControllerForDisplayingSettings() override;
    std::shared_ptr<platform::UIViewController> viewControllerForDisplayingFCSettings() override;
    std::shared_ptr<platform::UIViewController> viewControllerForDisplayingADSettings() override;
    // Any of the three sheets.
    bool settingsShowing() const override;

private:
    SettingsSync sync_;
};

}  // namespace settings
