#pragma once
// A settings row that shows the chosen entry of a list and pushes the list
// to choose another.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/value.hpp"
#include "settings/table/if_cell_controller.hpp"

namespace settings {

class IFCellModel;

class IFChoiceCellController : public IFCellController {
public:
    static constexpr double kValueTextWidth = 255, kValueTextHeight = 22, kInkShade = 0.7;

    // Without choice values the row number of the choice is stored.
    IFChoiceCellController(std::u16string label, std::vector<std::u16string> choices,
                           std::optional<std::vector<platform::Value>> choiceValues, std::string key,
                           std::shared_ptr<IFCellModel> model);

    IFUpdateAction updateAction;

    std::shared_ptr<platform::TableViewCell> cell(platform::TableView& tableView, platform::IndexPath path) override;
    void didSelect(platform::TableView& tableView, platform::IndexPath path) override;

private:
    std::u16string label_;
    std::vector<std::u16string> choices_;
    std::optional<std::vector<platform::Value>> choiceValues_;
    std::string key_;
    std::shared_ptr<IFCellModel> model_;
};

}  // namespace settings
