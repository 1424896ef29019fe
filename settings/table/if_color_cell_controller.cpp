/*
 * Shows a stored colour as a swatch and on a tap pushes a colour picker with this row as its
 * delegate. Each colour the picker reports is archived, written to the store and announced to the
 * update action. The row keeps only a weak reference to the picker, which the navigation
 * controller owns once it is pushed, and uses it to end the delegate link when the row goes first.
 */
#include "settings/table/if_color_cell_controller.hpp"

#include "platform/ui/bar_button_item.hpp"
#include "platform/ui/navigation_controller.hpp"
#include "platform/ui/navigation_item.hpp"
#include "platform/ui/table_view.hpp"
#include "settings/color_picker/color_swatch_view.hpp"
#include "settings/color_picker/hex_color_view_controller.hpp"
#include "settings/table/if_cell_appearance.hpp"
#include "settings/table/if_cell_model.hpp"
#include "settings/table/if_control_table_view_cell.hpp"
#include "shell/color_defaults.hpp"

namespace settings {
namespace {

// Gives no colour when the key is unset or holds something other than bytes, such as text.
std::optional<platform::Color> colorIn(const std::optional<platform::Value>& stored) {
    const platform::Bytes* data = stored ? stored->asData() : nullptr;
    return data ? shell::unarchivedColor(*data) : std::nullopt;
}

}  // namespace

IFColorCellController::IFColorCellController(std::u16string label, std::string key, std::shared_ptr<IFCellModel> model)
    : label_(std::move(label)), key_(std::move(key)), model_(std::move(model)) {}

// The picker can outlive the row and holds a plain pointer to it. The link is cleared only if it
// still leads here, so a delegate set by someone else stays.
IFColorCellController::~IFColorCellController() {
    std::shared_ptr<HexColorViewController> picker = picker_.lock();
    if (picker && picker->delegate() == this) picker->setDelegate(nullptr);
}

std::shared_ptr<platform::TableViewCell> IFColorCellController::cell(platform::TableView& tableView,
                                                                     platform::IndexPath) {
    auto cell = IFControlTableViewCell::reusable(tableView, "ColorDataCell");
    cell->setAccessoryType(platform::Accessory::DisclosureIndicator);
    cell->textLabel().setText(label_);
    styleRowLabel(cell->textLabel());
    auto swatch = std::make_shared<ColorSwatchView>();
    swatch->setColor(colorIn(model_->objectForKey(key_)));
    cell->setView(swatch);
    return cell;
}

void IFColorCellController::didSelect(platform::TableView& tableView, platform::IndexPath path) {
    auto picker = std::make_shared<HexColorViewController>();
    picker->setHexColor(colorIn(model_->objectForKey(key_)));
    // The tag carries the row number, so the picker for the second row of a section gets 1.
    picker->setUserTag(path.row);
    picker->setColorTag(HexColorViewController::kSettingsColorRow);
    picker->setDelegate(this);
    picker->navigationItem().title = label_;
    // The settings screen is found through the table's data source; if that is no view controller,
    // the picker goes without a copied close button.
    if (auto* screen = dynamic_cast<platform::UIViewController*>(tableView.dataSource)) {
        if (const auto& close = screen->navigationItem().rightItem)
            picker->navigationItem().rightItem =
                platform::BarButtonItem::titled(close->title, close->style, close->action);
    }
    // Remembered so that the destructor can reach the picker.
    picker_ = picker;
    if (platform::NavigationController* navigation = navigationControllerOf(tableView)) navigation->push(picker, true);
    tableView.deselectRow(path, false);
}

// Called for each colour picked while the picker stays open. shared_from_this needs the row to be
// owned by a shared_ptr.
void IFColorCellController::colorPicker(HexColorViewController& picker, const platform::Color& color, std::int64_t) {
    // The update may rebuild the screen's rows, this one with them.
    std::shared_ptr<IFCellController> keep = shared_from_this();
    // Written before the action is called, so that rows rebuilt by it read the new colour.
    model_->setObject(platform::Value(shell::archivedColor(color)), key_);
    if (updateAction) updateAction(picker);
}

}  // namespace settings
