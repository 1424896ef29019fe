/*
 * Builds the two log rows and passes their changes on to the shared logger. A row writes its value
 * to the model under its defaults key, then its update action calls back into the screen, which
 * reads the value from the model and hands it to the logger.
 */
#include "settings/screens/debug_settings_view_controller.hpp"

#include "platform/foundation/localized.hpp"
#include "platform/foundation/value_conversions.hpp"
#include "platform/ui/bar_button_item.hpp"
#include "platform/ui/navigation_controller.hpp"
#include "platform/ui/navigation_item.hpp"
#include "settings/table/close_button.hpp"
#include "settings/table/if_cell_model.hpp"
#include "settings/table/if_choice_cell_controller.hpp"
#include "settings/table/if_switch_cell_controller.hpp"
#include "settings/table/weak_screen.hpp"
#include "support/logger.hpp"

namespace settings {
namespace {

using platform::localized;

}  // namespace

void DebugSettingsViewController::constructTableGroups() {
    // The screen holds the rows and the rows hold their actions, so a strong capture would form a
    // cycle and keep the screen alive.
    auto weak = weakScreen(this);
    // The stored value is the position in this list: Debug is 0, Info 1, Warn 2 and Error 3. It
    // goes to the logger as the level unchanged, so the order must match the logger's levels.
    auto level = std::make_shared<IFChoiceCellController>(
        localized(u"Log Level"),
        std::vector<std::u16string>{localized(u"Debug"), localized(u"Info"), localized(u"Warn"), localized(u"Error")},
        std::nullopt, std::string(shell::LogLevelDefaultsKey), model());
    level->updateAction = [weak](platform::Responder&) {
        if (auto self = weak.lock()) self->logLevelChanged();
    };
    auto location = std::make_shared<IFSwitchCellController>(localized(u"Log Locations"),
                                                              std::string(shell::LogLocationDefaultsKey), model());
    location->updateAction = [weak](platform::Responder&) {
        if (auto self = weak.lock()) self->logLocationChanged();
    };
    tableGroups = std::vector<Group>{{level, location}, {}};
    tableHeaders.reset();
    tableFooters.reset();
}

void DebugSettingsViewController::viewWillAppear(bool animated) {
    IFGenericTableViewController::viewWillAppear(animated);
    navigationItem().rightItem = makeCloseButton(*this, &DebugSettingsViewController::dismissModalViewControllerAction);
}

void DebugSettingsViewController::dismissModalViewControllerAction() {
    if (platform::NavigationController* navigation = navigationController())
        navigation->dismiss(true);
    else
        dismiss(true);
}

// Takes the level from the model and not from the row, so it relies on the row having stored the
// choice first.
void DebugSettingsViewController::logLevelChanged() {
    if (!model()) return;
    shell::Logger::sharedInstance().setLogLevel(
        static_cast<unsigned>(platform::integerValue(model()->objectForKey(shell::LogLevelDefaultsKey))));
}

// Any stored number other than 0 turns the locations on.
void DebugSettingsViewController::logLocationChanged() {
    if (!model()) return;
    shell::Logger::sharedInstance().setLogLocation(
        platform::integerValue(model()->objectForKey(shell::LogLocationDefaultsKey)) != 0);
}

}  // namespace settings
