/*
 * Builds a slider from the stored number and writes its changes back to the model. Each request
 * for a cell makes a new slider, whose handler goes through store to the model and then to
 * updateAction. The handler holds the row weakly, so a slider that outlives its row does nothing
 * when dragged.
 */
#include "settings/table/if_slider_cell_controller.hpp"

#include "platform/foundation/value_conversions.hpp"
#include "platform/ui/slider.hpp"
#include "settings/table/if_cell_appearance.hpp"
#include "settings/table/if_cell_model.hpp"
#include "settings/table/if_control_table_view_cell.hpp"
#include "shell/theme.hpp"

namespace settings {

IFSliderCellController::IFSliderCellController(std::u16string label, float minValue, float maxValue, std::string key,
                                               std::shared_ptr<IFCellModel> model)
    : label_(std::move(label)),
      minimum_(minValue),
      maximum_(maxValue),
      key_(std::move(key)),
      model_(std::move(model)) {}

std::shared_ptr<platform::TableViewCell> IFSliderCellController::cell(platform::TableView& tableView,
                                                                      platform::IndexPath) {
    auto cell = IFControlTableViewCell::reusable(tableView, "SliderDataCell");
    cell->selectionStyle = platform::SelectionStyle::None;
    cell->textLabel().setText(label_);
    styleRowLabel(cell->textLabel());

    auto slider = std::make_shared<platform::Slider>(platform::Rect({0, 0}, kSliderSize));
    slider->setRange(minimum_, maximum_);
    slider->setValue(static_cast<float>(platform::realValue(model_->objectForKey(key_))));
    // Reports changes during the drag and not only at its end, so store and updateAction can run
    // many times in one gesture and should stay cheap.
    slider->continuous = true;
    if (changesTintColor()) slider->tint = shell::theme().inkColor();
    slider->setEnabled(enabled);
    slider->addTarget(platform::ControlEvent::ValueChanged, [row = weakRow(this)](platform::Control& control) {
        if (auto self = row.lock()) self->store(static_cast<platform::Slider&>(control));
    });
    cell->setView(slider);
    return cell;
}

void IFSliderCellController::store(platform::Slider& slider) {
    model_->setObject(platform::Value(static_cast<double>(slider.value())), key_);
    // Called after the write, so an action that reads the setting finds the new value. The action
    // is optional.
    if (updateAction) updateAction(slider);
}

}  // namespace settings
