#pragma once
// One row of a settings screen: it makes and configures its own cell, and
// may answer a tap and its own height.

#include <functional>
#include <memory>
#include <optional>

#include "platform/geometry/index_path.hpp"
#include "platform/ui/responder.hpp"

namespace platform {
class TableView;
class TableViewCell;
}  // namespace platform

namespace settings {

// Told after every write of a row, with the control that made the change
// (the choice list's table view for a choice, the picker for a colour).
using IFUpdateAction = std::function<void(platform::Responder& sender)>;

class IFCellController : public std::enable_shared_from_this<IFCellController> {
public:
    virtual ~IFCellController() = default;
    virtual std::shared_ptr<platform::TableViewCell> cell(platform::TableView& tableView, platform::IndexPath path) = 0;
    virtual void didSelect(platform::TableView&, platform::IndexPath) {}
    // nullopt: the table's standard row height.
    virtual std::optional<double> heightForRow(platform::TableView&, platform::IndexPath) { return std::nullopt; }

protected:
    // For the actions of controls: a cell may outlive the row that filled it.
    template <class Row>
    static std::weak_ptr<Row> weakRow(Row* row) {
        return std::static_pointer_cast<Row>(row->shared_from_this());
    }
};

}  // namespace settings
