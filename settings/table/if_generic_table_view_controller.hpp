#pragma once
// The base of every settings screen: a grouped table whose sections are
// groups of row controllers. A subclass lists its groups, headers and
// footers in constructTableGroups; they are built on the first question of
// the table and kept until cleared. Closing the screen can ask the hub to
// drop its cached theme, since a row may have changed a font or colour.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/table_view.hpp"
#include "platform/ui/view_controller.hpp"
#include "settings/table/if_cell_controller.hpp"
#include "settings/table/if_model_receiver.hpp"

namespace settings {

class IFCellModel;
class IFTextViewTableView;

class IFGenericTableViewController : public platform::UIViewController,
                                     public platform::TableViewDataSource,
                                     public platform::TableViewDelegate,
                                     public IFModelReceiver {
public:
    using Group = std::vector<std::shared_ptr<IFCellController>>;

    IFGenericTableViewController();
    ~IFGenericTableViewController() override;

    // Sets tableGroups, tableHeaders and tableFooters. The base makes one
    // empty group and no headers or footers.
    virtual void constructTableGroups();
    void clearTableGroups();
    // Builds the groups again and reloads the table.
    void updateAndReload();

    int numberOfSections(platform::TableView& tableView) override;
    int numberOfRows(platform::TableView& tableView, int section) override;
    std::shared_ptr<platform::TableViewCell> cell(platform::TableView& tableView, platform::IndexPath path) override;
    std::optional<double> heightForRow(platform::TableView& tableView, platform::IndexPath path) override;
    void didSelect(platform::TableView& tableView, platform::IndexPath path) override;
    std::optional<std::u16string> titleForHeader(platform::TableView& tableView, int section) override;
    std::optional<std::u16string> titleForFooter(platform::TableView& tableView, int section) override;

    void loadView() override;
    // Reloads the rows, hides the tool bar when the screen has no items and
    // puts a Done button on the right that closes the sheet.
    void viewWillAppear(bool animated) override;
    void willRotate(platform::Orientation to, double duration) override;
    bool shouldAutorotate(platform::Orientation orientation) const override;

    // On a full-screen iPad the sheet leaves the app visible, so the theme is
    // refreshed at once; elsewhere the flag defers it to the close.
    void setClearDefaultsCaches(bool clear);
    bool clearDefaultsCaches() const { return clearDefaultsCaches_; }
    virtual void dismissModalViewControllerAction();

    const std::shared_ptr<IFCellModel>& model() const { return model_; }
    void setModel(std::shared_ptr<IFCellModel> model) override { model_ = std::move(model); }

    // The screen's table (loads the view).
    IFTextViewTableView& tableView();

protected:
    // A tablet window in full screen, where the sheet leaves the app in view.
    bool isPadInFullScreen() const;

    std::optional<std::vector<Group>> tableGroups;
    // One text per group; an empty text shows no header or footer.
    std::optional<std::vector<std::u16string>> tableHeaders, tableFooters;

private:
    const Group& group(int section);

    std::shared_ptr<IFCellModel> model_;
    bool clearDefaultsCaches_ = false;
};

}  // namespace settings
