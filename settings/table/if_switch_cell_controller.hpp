#pragma once
// A settings row with an on/off switch over a boolean setting. A flip stores
// the switch's new state; the switch shows the stored value again at each
// layout of its cell.

#include <memory>
#include <string>

#include "settings/table/if_cell_controller.hpp"

namespace platform {
class Switch;
}

namespace settings {

class IFCellModel;

class IFSwitchCellController : public IFCellController {
public:
    IFSwitchCellController(std::u16string label, std::string key, std::shared_ptr<IFCellModel> model);

    bool enabled = true;
    IFUpdateAction updateAction;

    std::shared_ptr<platform::TableViewCell> cell(platform::TableView& tableView, platform::IndexPath path) override;

private:
    void toggle(platform::Switch& control);

    std::u16string label_;
    std::string key_;
    std::shared_ptr<IFCellModel> model_;
};

}  // namespace settings
