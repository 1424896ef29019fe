#pragma once
// The list a choice row pushes: one row per choice, a checkmark on the
// stored one. A tap stores the choice at once and the list stays open.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/value.hpp"
#include "platform/ui/table_view.hpp"
#include "platform/ui/view_controller.hpp"
#include "settings/table/if_cell_controller.hpp"

namespace settings {

class IFCellModel;

class IFChoiceTableViewController : public platform::UIViewController,
                                    public platform::TableViewDataSource,
                                    public platform::TableViewDelegate {
public:
    static constexpr double kRowHeight = 44;

    IFChoiceTableViewController();
    ~IFChoiceTableViewController() override;

    std::vector<std::u16string> choices;
    // Without them a choice is stored as its row number.
    std::optional<std::vector<platform::Value>> choiceValues;
    std::shared_ptr<IFCellModel> model;
    std::string key;
    IFUpdateAction updateAction;

    int numberOfRows(platform::TableView& tableView, int section) override;
    std::shared_ptr<platform::TableViewCell> cell(platform::TableView& tableView, platform::IndexPath path) override;
    std::optional<double> heightForRow(platform::TableView&, platform::IndexPath) override { return kRowHeight; }
    void didSelect(platform::TableView& tableView, platform::IndexPath path) override;

    void loadView() override;
    // Puts a Close button on the right that closes the settings sheet.
    void viewWillAppear(bool animated) override;

    platform::TableView& tableView();

private:
    bool isStoredChoice(int row) const;
    platform::Value valueOf(int row) const;
};

}  // namespace settings
