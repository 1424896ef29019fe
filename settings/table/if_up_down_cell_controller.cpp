/*
 * Builds the cell for a number setting that is changed with a stepper. cell() makes a new stepper,
 * copies the row's range, step and text options into it and loads the stored number; a user's step
 * then sends ValueChanged, which store() turns into a write to the model followed by updateAction.
 */
#include "settings/table/if_up_down_cell_controller.hpp"

#include "platform/foundation/value_conversions.hpp"
#include "settings/table/if_cell_appearance.hpp"
#include "settings/table/if_cell_model.hpp"
#include "settings/table/if_control_table_view_cell.hpp"

namespace settings {

IFUpDownCellController::IFUpDownCellController(std::u16string label, float stepValue, float minValue, float maxValue,
                                               UpDownStepper::ValueFormatter valueFormatter, std::u16string units,
                                               std::string key, std::shared_ptr<IFCellModel> model)
    : label_(std::move(label)),
      step_(stepValue),
      minimum_(minValue),
      maximum_(maxValue),
      valueFormatter_(std::move(valueFormatter)),
      units_(std::move(units)),
      key_(std::move(key)),
      model_(std::move(model)) {}

std::shared_ptr<platform::TableViewCell> IFUpDownCellController::cell(platform::TableView& tableView,
                                                                      platform::IndexPath) {
    auto cell = IFControlTableViewCell::reusable(tableView, "UpDownDataCell");
    cell->selectionStyle = platform::SelectionStyle::None;
    cell->textLabel().setText(label_);
    styleRowLabel(cell->textLabel());

    auto stepper = std::make_shared<UpDownStepper>();
    stepper->step = step_;
    stepper->minimum = minimum_;
    stepper->maximum = maximum_;
    stepper->valueFormatter = valueFormatter_;
    stepper->units = units_;
    // Must come after the range is set, since setValue clamps to it: with the stepper's default
    // maximum of 100, a stored 150 would show as 100 even in a row that allows 200. Clamping here
    // sends nothing, so the model keeps its number until the user steps.
    stepper->setValue(static_cast<float>(platform::realValue(model_->objectForKey(key_))));
    stepper->setEnabled(enabled);
    stepper->addTarget(platform::ControlEvent::ValueChanged, [row = weakRow(this)](platform::Control& control) {
        if (auto self = row.lock()) self->store(static_cast<UpDownStepper&>(control));
    });
    cell->setView(stepper);
    return cell;
}

void IFUpDownCellController::store(UpDownStepper& stepper) {
    model_->setObject(platform::Value(static_cast<double>(stepper.value())), key_);
    if (updateAction) updateAction(stepper);
}

}  // namespace settings
