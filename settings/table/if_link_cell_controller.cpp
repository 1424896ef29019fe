/*
 * Fills a row that leads to a child screen, with an optional value text at its right, and pushes
 * that screen on a tap. The child first receives the settings store, if it accepts one, and then
 * its title; the push comes last, so the screen opens with both in place.
 */
#include "settings/table/if_link_cell_controller.hpp"

#include "platform/graphics/text_layout.hpp"
#include "platform/ui/navigation_controller.hpp"
#include "platform/ui/navigation_item.hpp"
#include "platform/ui/table_view.hpp"
#include "settings/table/if_cell_appearance.hpp"
#include "settings/table/if_control_table_view_cell.hpp"
#include "settings/table/if_model_receiver.hpp"

namespace settings {

IFLinkCellController::IFLinkCellController(std::u16string label, std::shared_ptr<platform::UIViewController> controller,
                                           std::shared_ptr<IFCellModel> model)
    : label_(std::move(label)), controller_(std::move(controller)), model_(std::move(model)) {}

std::shared_ptr<platform::TableViewCell> IFLinkCellController::cell(platform::TableView& tableView,
                                                                    platform::IndexPath) {
    auto cell = IFControlTableViewCell::reusable(tableView, "LinkDataCell");
    cell->setAccessoryType(platform::Accessory::DisclosureIndicator);
    cell->textLabel().setText(label_);
    styleRowLabel(cell->textLabel());
    cell->imageView().setImage(image);
    if (choice) {
        double labelWidth = platform::measureLine(label_, cell->textLabel().font()).width;
        // The value text gets what the label leaves of a fixed 255: a label 100 wide leaves 255 -
        // (100 + 20) = 135. The label is measured after styling, in the font it will be drawn
        // with.
        cell->setView(makeValueText(*choice, {kValueTextWidth - (labelWidth + kValueTextGap), kValueTextHeight},
                                    platform::Font::system(17), kInkShade));
    } else {
        // A recycled cell may still hold the value text of another row.
        cell->setView(nullptr);
    }
    return cell;
}

void IFLinkCellController::didSelect(platform::TableView& tableView, platform::IndexPath path) {
    if (controller_) {
        if (auto* receiver = dynamic_cast<IFModelReceiver*>(controller_.get())) receiver->setModel(model_);
        controller_->navigationItem().title = label_;
        if (platform::NavigationController* navigation = navigationControllerOf(tableView))
            navigation->push(controller_, true);
    }
    // Reached without a child screen too, so the row does not stay highlighted.
    tableView.deselectRow(path, false);
}

}  // namespace settings
