#pragma once
// The log screen: the minimum level of the app's log and whether its lines
// carry the function and line. Each change applies to the logger at once.

#include "settings/table/if_generic_table_view_controller.hpp"

namespace settings {

class DebugSettingsViewController : public IFGenericTableViewController {
public:
    void constructTableGroups() override;
    void viewWillAppear(bool animated) override;
    void dismissModalViewControllerAction() override;

    void logLevelChanged();
    void logLocationChanged();
};

}  // namespace settings
