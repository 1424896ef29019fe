/*
 * Shows the choices as a table that is its own screen, with this controller as both data source
 * and delegate. Drawing a row compares it with the stored value to place the checkmark; a tap
 * writes the value, tells the update action and then moves the checkmark. The public fields have
 * to be filled in before the table loads its rows.
 */
#include "settings/table/if_choice_table_view_controller.hpp"

#include "platform/foundation/localized.hpp"
#include "platform/foundation/value_conversions.hpp"
#include "platform/ui/bar_button_item.hpp"
#include "platform/ui/navigation_controller.hpp"
#include "platform/ui/navigation_item.hpp"
#include "settings/table/close_button.hpp"
#include "settings/table/if_cell_appearance.hpp"
#include "settings/table/if_cell_model.hpp"
#include "shell/theme.hpp"

namespace settings {

namespace {
constexpr const char* kIdentifier = "ChoiceSelectionCell";
}

IFChoiceTableViewController::IFChoiceTableViewController() = default;

// The table holds plain pointers to this controller and may be kept alive by others, so they are
// cleared here. viewIfLoaded avoids creating a view just to destroy it.
IFChoiceTableViewController::~IFChoiceTableViewController() {
    if (auto table = std::dynamic_pointer_cast<platform::TableView>(viewIfLoaded())) {
        table->dataSource = nullptr;
        table->tableDelegate = nullptr;
    }
}

void IFChoiceTableViewController::loadView() {
    auto table = std::make_shared<platform::TableView>(platform::TableStyle::Grouped, platform::Rect());
    table->dataSource = this;
    table->tableDelegate = this;
    table->setAutoresizingMask(platform::autoresizing::FlexibleWidth | platform::autoresizing::FlexibleHeight);
    setView(table);
}

// The cast relies on loadView having set a TableView as the view.
platform::TableView& IFChoiceTableViewController::tableView() { return static_cast<platform::TableView&>(*view()); }

void IFChoiceTableViewController::viewWillAppear(bool animated) {
    navigationItem().rightItem = makeCloseButton(*this);
    UIViewController::viewWillAppear(animated);
}

int IFChoiceTableViewController::numberOfRows(platform::TableView&, int) { return static_cast<int>(choices.size()); }

// A row beyond the end of the choice values falls back to its number: with two values, row 2 gives
// 2.
platform::Value IFChoiceTableViewController::valueOf(int row) const {
    if (choiceValues && row < static_cast<int>(choiceValues->size())) return (*choiceValues)[row];
    return platform::Value(row);
}

// With choice values the stored value must equal the row's value, so an unset key checks no row.
// Without them it is compared as an integer, so an unset key reads as 0 and checks the first row.
bool IFChoiceTableViewController::isStoredChoice(int row) const {
    std::optional<platform::Value> stored = model ? model->objectForKey(key) : std::nullopt;
    if (choiceValues) return stored && *stored == valueOf(row);
    return platform::integerValue(stored) == row;
}

std::shared_ptr<platform::TableViewCell> IFChoiceTableViewController::cell(platform::TableView& tableView,
                                                                           platform::IndexPath path) {
    std::shared_ptr<platform::TableViewCell> cell = tableView.dequeueReusableCell(kIdentifier);
    if (!cell) cell = std::make_shared<platform::TableViewCell>(platform::CellStyle::Default, kIdentifier);
    cell->textLabel().setText(choices.at(path.row));
    if (changesTintColor()) cell->textLabel().setTextColor(shell::theme().inkColor());
    // Set in both cases, because a reused cell may still carry another row's checkmark.
    cell->setAccessoryType(isStoredChoice(path.row) ? platform::Accessory::Checkmark : platform::Accessory::None);
    return cell;
}

void IFChoiceTableViewController::didSelect(platform::TableView& tableView, platform::IndexPath path) {
    // Stored before the action runs, so the action already finds the new value.
    if (model) model->setObject(valueOf(path.row), key);
    if (updateAction) updateAction(tableView);
    // Only visible cells need changing here; the others get their mark from the store when they
    // are built.
    for (const platform::IndexPath& visible : tableView.indexPathsForVisibleRows())
        if (platform::TableViewCell* shown = tableView.cellForRow(visible))
            shown->setAccessoryType(visible == path ? platform::Accessory::Checkmark : platform::Accessory::None);
    tableView.deselectRow(path, true);
}

}  // namespace settings
