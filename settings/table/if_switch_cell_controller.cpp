/*
 * Fills a row with a switch over a yes-or-no setting. The value flows from the model to the switch
 * when the cell is made and at each later layout; a flip sends it the other way, through toggle to
 * the model and then to updateAction. Both callbacks hold the row weakly, so a cell that outlives
 * its row neither reads nor stores anything.
 */
#include "settings/table/if_switch_cell_controller.hpp"

#include "platform/foundation/value_conversions.hpp"
#include "platform/ui/switch.hpp"
#include "settings/table/if_cell_appearance.hpp"
#include "settings/table/if_cell_model.hpp"
#include "settings/table/if_control_table_view_cell.hpp"
#include "shell/theme.hpp"

namespace settings {

IFSwitchCellController::IFSwitchCellController(std::u16string label, std::string key,
                                               std::shared_ptr<IFCellModel> model)
    : label_(std::move(label)), key_(std::move(key)), model_(std::move(model)) {}

std::shared_ptr<platform::TableViewCell> IFSwitchCellController::cell(platform::TableView& tableView,
                                                                      platform::IndexPath) {
    auto cell = IFControlTableViewCell::reusable(tableView, "SwitchDataCell");
    cell->selectionStyle = platform::SelectionStyle::None;
    cell->textLabel().setText(label_);
    styleRowLabel(cell->textLabel());

    auto toggle = std::make_shared<platform::Switch>(platform::Rect({0, 0}, platform::Switch::kSize));
    toggle->setOn(platform::boolValue(model_->objectForKey(key_)));
    // Shown afresh at every layout of the cell, so a value changed elsewhere
    // meanwhile is what the user sees, and so what a flip stores.
    cell->setLayoutAction([row = weakRow(this), shown = std::weak_ptr<platform::Switch>(toggle)] {
        auto self = row.lock();
        // Held weakly as well, because the cell keeps this action; a strong reference would keep a
        // replaced switch alive for as long as the action stays.
        auto control = shown.lock();
        if (self && control) control->setOn(platform::boolValue(self->model_->objectForKey(self->key_)));
    });
    if (changesTintColor()) toggle->onTint = shell::theme().inkColor();
    toggle->setEnabled(enabled);
    toggle->addTarget(platform::ControlEvent::ValueChanged, [row = weakRow(this)](platform::Control& control) {
        if (auto self = row.lock()) self->toggle(static_cast<platform::Switch&>(control));
    });
    cell->setView(toggle);
    return cell;
}

void IFSwitchCellController::toggle(platform::Switch& control) {
    // What the user set, as the switch shows it.
    model_->setObject(platform::Value(control.on()), key_);
    // The store has to come first: if the action causes a layout, the layout action reads the
    // model again, and an old value there would turn the switch back.
    if (updateAction) updateAction(control);
}

}  // namespace settings
