#pragma once
// The app-icon screen: one row per icon set of the bundle; a tap makes that
// set the app's icon.

#include <optional>
#include <string>

#include "settings/table/if_generic_table_view_controller.hpp"

namespace settings {

class AltIconSettingsViewController : public IFGenericTableViewController {
public:
    void constructTableGroups() override;
    void viewWillAppear(bool animated) override;
    // Puts back the status bar style of the night mode, then closes the sheet.
    void dismissModalViewControllerAction() override;
    platform::StatusBarStyle preferredStatusBarStyle() const override { return platform::StatusBarStyle::LightContent; }

    void clickIcon() { setIconName(std::nullopt); }
    void clickIcon1() { setIconName("Icon1"); }
    void clickIcon2() { setIconName("Icon2"); }
    void clickIcon3() { setIconName("Icon3"); }
    void clickIcon4() { setIconName("Icon4"); }
    void clickIcon5() { setIconName("Icon5"); }
    void clickIcon6() { setIconName("Icon6"); }
    void clickIcon7() { setIconName("Icon7"); }
    void clickIcon8() { setIconName("Icon8"); }
    // None: the primary icon. A refused change is only logged.
    void setIconName(std::optional<std::string> name);
};

}  // namespace settings
