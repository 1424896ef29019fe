/*
 * Turns the row's stored label, image and accessory into a cell on request, and runs the stored
 * action on a tap. Both paths ask selectable(), so a row that shows no highlight also runs
 * nothing.
 */
#include "settings/table/if_button_cell_controller.hpp"

#include "platform/ui/table_view.hpp"
#include "settings/table/if_cell_appearance.hpp"

namespace settings {

namespace {
// Shared by all rows of this class, so a dequeued cell may last have shown a different one.
constexpr const char* kIdentifier = "ButtonDataCell";
}

IFButtonCellController::IFButtonCellController(std::u16string label, Action action)
    : label_(std::move(label)), action_(std::move(action)) {}

std::shared_ptr<platform::TableViewCell> IFButtonCellController::cell(platform::TableView& tableView,
                                                                      platform::IndexPath) {
    std::shared_ptr<platform::TableViewCell> cell = tableView.dequeueReusableCell(kIdentifier);
    if (!cell) cell = std::make_shared<platform::TableViewCell>(platform::CellStyle::Default, kIdentifier);
    platform::Label& text = cell->textLabel();
    text.setText(label_);
    text.setAlignment(textAlignment);
    styleRowLabel(text);
    // Set even when empty, or a reused cell would keep the image or accessory of its previous row.
    cell->imageView().setImage(image);
    cell->setAccessoryType(accessoryType);
    cell->setAccessoryView(accessoryView);
    cell->selectionStyle = selectable() ? platform::SelectionStyle::Default : platform::SelectionStyle::None;
    return cell;
}

void IFButtonCellController::didSelect(platform::TableView& tableView, platform::IndexPath path) {
    if (!selectable()) {
        tableView.deselectRow(path, false);
        return;
    }
    // The action may rebuild the screen's rows, and this one with them.
    std::shared_ptr<IFCellController> keep = shared_from_this();
    // A row may have no action; the tap then just fades the selection out.
    if (action_) action_(*this);
    tableView.deselectRow(path, true);
}

}  // namespace settings
