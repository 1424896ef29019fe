/*
 * Declares a row whose label and action are fixed at construction, while its look stays open to
 * change through public fields that are read each time a cell is filled.
 */
#pragma once
// A settings row that runs an action when tapped.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/graphics/image.hpp"
#include "platform/graphics/text_style.hpp"
#include "platform/ui/table_view_cell.hpp"
#include "settings/table/if_cell_controller.hpp"

namespace settings {

// Must be owned by a shared_ptr, because didSelect takes a share of the row while its action runs.
class IFButtonCellController : public IFCellController {
public:
    using Action = std::function<void(IFButtonCellController& row)>;

    IFButtonCellController(std::u16string label, Action action);

    const std::u16string& label() const { return label_; }
    platform::Alignment textAlignment = platform::Alignment::Center;
    std::optional<platform::Image> image;
    // A detail-disclosure row is not selectable.
    platform::Accessory accessoryType = platform::Accessory::None;
    // Null for a row without a view of its own.
    std::shared_ptr<platform::View> accessoryView;

    std::shared_ptr<platform::TableViewCell> cell(platform::TableView& tableView, platform::IndexPath path) override;
    void didSelect(platform::TableView& tableView, platform::IndexPath path) override;

private:
    // Worked out from accessoryType at each call, so a changed type already counts at the next
    // tap, before the cell is filled again.
    bool selectable() const { return accessoryType != platform::Accessory::DetailDisclosureButton; }

    std::u16string label_;
    Action action_;
};

}  // namespace settings
