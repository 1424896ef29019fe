/*
 * Checks the log screen from the control down to the logger: what the rows show at first, what a
 * change stores in the user defaults and what the shared logger then reports. The fixture creates
 * the logger before the screen, because the rows display the defaults that the logger registers.
 * The remaining test closes the sheet.
 */
#include "settings/screens/debug_settings_view_controller.hpp"

#include <gtest/gtest.h>

#include "platform/foundation/user_defaults.hpp"
#include "platform/ui/bar_button_item.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/navigation_item.hpp"
#include "platform/ui/switch.hpp"
#include "settings/table/if_choice_table_view_controller.hpp"
#include "settings/table/if_control_table_view_cell.hpp"
#include "settings/table/if_preferences_model.hpp"
#include "settings/table/testing/if_table_test_support.hpp"
#include "settings/testing/close_button_check.hpp"
#include "support/logger.hpp"

namespace settings {
namespace {

using platform::UserDefaults;
using platform::Value;

class DebugSettingsViewControllerTest : public IFScreenFixture {
protected:
    DebugSettingsViewControllerTest() {
        // Has to come before show(): without the registered defaults the rows would have no level
        // or location setting to display.
        shell::Logger::sharedInstance();   // registers its defaults
        screen->setModel(std::make_shared<IFPreferencesModel>());
        show(screen);
    }
    // Both controls are in section 0, so the row alone picks one: 0 for the level's label, 1 for
    // the switch.
    template <class Control>
    Control& control(int row) {
        return controlAt<Control>(*screen, 0, row);
    }

    std::shared_ptr<DebugSettingsViewController> screen = std::make_shared<DebugSettingsViewController>();
};

TEST_F(DebugSettingsViewControllerTest, ListsTheLevelAndTheLocationSwitchInTheFirstOfTwoGroups) {
    platform::TableView& table = screen->tableView();
    EXPECT_EQ(screen->numberOfSections(table), 2);
    EXPECT_EQ(screen->numberOfRows(table, 0), 2);
    // The second group has no rows but still counts as a section.
    EXPECT_EQ(screen->numberOfRows(table, 1), 0);
    EXPECT_EQ(cellAt(*screen, 0, 0).textLabel().text(), u"Log Level");
    EXPECT_EQ(control<platform::Label>(0).text(), u"Warn");   // the logger's registered level
    EXPECT_EQ(cellAt(*screen, 0, 1).textLabel().text(), u"Log Locations");
    EXPECT_TRUE(control<platform::Switch>(1).on());
    EXPECT_FALSE(screen->titleForHeader(table, 0));
    EXPECT_FALSE(screen->titleForFooter(table, 0));
}

TEST_F(DebugSettingsViewControllerTest, ChoosingErrorStoresThreeAndSetsTheLoggersLevelAtOnce) {
    screen->tableView().tapRow({0, 0});
    finishTransitions();
    // The tap opens the choice list on top of the same sheet, so it is found there once the
    // transition has ended.
    auto* list = dynamic_cast<IFChoiceTableViewController*>(sheet->top());
    ASSERT_NE(list, nullptr);
    list->tableView().layoutIfNeeded();
    // Row 3 is the fourth choice, Error. The row number itself is what gets stored, hence the 3
    // expected in the defaults.
    list->tableView().tapRow({0, 3});
    EXPECT_EQ(UserDefaults::standard().integer(shell::LogLevelDefaultsKey), 3);
    EXPECT_EQ(shell::Logger::sharedInstance().logLevel(), shell::LogLevelError);
}

TEST_F(DebugSettingsViewControllerTest, TheLocationSwitchTurnsTheLoggersLocationsOffAndOn) {
    auto& toggle = control<platform::Switch>(1);
    // The switch starts on, so the first flip turns the locations off and the second restores
    // them.
    flip(toggle);
    EXPECT_FALSE(UserDefaults::standard().boolean(shell::LogLocationDefaultsKey));
    EXPECT_FALSE(shell::Logger::sharedInstance().logLocation());
    flip(toggle);
    EXPECT_TRUE(shell::Logger::sharedInstance().logLocation());
}

TEST_F(DebugSettingsViewControllerTest, CloseDismissesTheSheet) {
    ASSERT_TRUE(hasCloseButton(*screen));
    screen->navigationItem().rightItem->trigger();
    finishTransitions();
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

}  // namespace
}  // namespace settings
