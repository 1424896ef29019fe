/*
 * Draws a row with the text of the current choice at its right, and on a tap pushes a list that
 * edits the same stored value. The list gets the row's store, key and update action, so it writes
 * by itself and the row reads the result when its cell is next built. Building a cell can also
 * write to the store, when the index found there is out of range.
 */
#include "settings/table/if_choice_cell_controller.hpp"

#include "platform/foundation/value_conversions.hpp"
#include "platform/graphics/text_layout.hpp"
#include "platform/ui/navigation_controller.hpp"
#include "platform/ui/table_view.hpp"
#include "settings/table/if_cell_appearance.hpp"
#include "settings/table/if_cell_model.hpp"
#include "settings/table/if_choice_table_view_controller.hpp"
#include "settings/table/if_control_table_view_cell.hpp"
#include "shell/theme.hpp"

namespace settings {

IFChoiceCellController::IFChoiceCellController(std::u16string label, std::vector<std::u16string> choices,
                                               std::optional<std::vector<platform::Value>> choiceValues,
                                               std::string key, std::shared_ptr<IFCellModel> model)
    : label_(std::move(label)),
      choices_(std::move(choices)),
      choiceValues_(std::move(choiceValues)),
      key_(std::move(key)),
      model_(std::move(model)) {}

std::shared_ptr<platform::TableViewCell> IFChoiceCellController::cell(platform::TableView& tableView,
                                                                      platform::IndexPath) {
    auto cell = IFControlTableViewCell::reusable(tableView, "ChoiceDataCell");
    cell->setAccessoryType(platform::Accessory::DisclosureIndicator);
    cell->textLabel().setText(label_);
    styleRowLabel(cell->textLabel());

    // The shown entry is the stored value as an index, also with choice values.
    std::int64_t index = platform::integerValue(model_->objectForKey(key_));
    // A missing value reads as 0 and needs no correction. With three choices, 3 or -1 is replaced
    // by 0 in the store too, so the stored index agrees with the text shown.
    if (index < 0 || index >= static_cast<std::int64_t>(choices_.size())) {
        model_->setObject(platform::Value(0), key_);
        index = 0;
    }
    platform::Font font = shell::theme().font();
    double labelWidth = platform::measureLine(label_, font).width;
    // With no choices even index 0 is out of range, so the list must not be indexed.
    std::u16string shown = choices_.empty() ? std::u16string() : choices_[index];
    // The label and the value share kValueTextWidth: a label 60 points wide leaves 195 for the
    // value.
    cell->setView(makeValueText(std::move(shown), {kValueTextWidth - labelWidth, kValueTextHeight}, font, kInkShade));
    return cell;
}

void IFChoiceCellController::didSelect(platform::TableView& tableView, platform::IndexPath path) {
    auto list = std::make_shared<IFChoiceTableViewController>();
    list->title = label_;
    list->choices = choices_;
    list->choiceValues = choiceValues_;
    list->model = model_;
    list->key = key_;
    list->updateAction = updateAction;
    // A table outside a navigation controller has nowhere to push to; the tap then only clears the
    // selection.
    if (platform::NavigationController* navigation = navigationControllerOf(tableView)) navigation->push(list, true);
    tableView.deselectRow(path, false);
}

}  // namespace settings
