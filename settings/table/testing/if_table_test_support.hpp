#pragma once
// Test support for settings screens: a screen whose groups a test sets, and
// a fixture that shows it in a settings sheet over a window's root.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/switch.hpp"
#include "settings/table/if_control_table_view_cell.hpp"
#include "settings/table/if_generic_table_view_controller.hpp"
#include "settings/table/if_text_view_table_view.hpp"
#include "settings/testing/settings_sheet_test_support.hpp"

namespace settings {

class TestScreen : public IFGenericTableViewController {
public:
    void constructTableGroups() override {
        ++builds;
        tableGroups = groups;
        tableHeaders = headers;
        tableFooters = footers;
    }
    bool hasGroups() const { return tableGroups.has_value(); }

    std::vector<Group> groups;
    std::optional<std::vector<std::u16string>> headers, footers;
    int builds = 0;
};

// What a tap on a switch does: it flips and tells its targets.
inline void flip(platform::Switch& toggle) {
    toggle.setOn(!toggle.on());
    toggle.sendActions(platform::ControlEvent::ValueChanged);
}

class IFScreenFixture : public SettingsSheetFixture {
protected:
    explicit IFScreenFixture(std::string_view preset = "desktop") : SettingsSheetFixture(preset) { showRoot(); }

    // Scrolled into view first: only the rows on screen have cells.
    platform::TableViewCell& cellAt(IFGenericTableViewController& shown, int section, int row) {
        platform::TableView& table = shown.tableView();
        table.layoutIfNeeded();
        if (!table.cellForRow({section, row})) {
            table.scrollToRow({section, row}, platform::ScrollPosition::None, false);
            table.layoutIfNeeded();
        }
        platform::TableViewCell* cell = table.cellForRow({section, row});
        EXPECT_NE(cell, nullptr);
        return *cell;
    }
    // The right-hand control of a row's cell.
    template <class Control>
    Control& controlAt(IFGenericTableViewController& shown, int section, int row) {
        auto& cell = static_cast<IFControlTableViewCell&>(cellAt(shown, section, row));
        auto* control = dynamic_cast<Control*>(cell.view().get());
        EXPECT_NE(control, nullptr);
        return *control;
    }
};

}  // namespace settings
