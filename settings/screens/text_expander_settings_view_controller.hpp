#pragma once
// The snippet-expansion settings: the expansion switch, and a row that
// fetches or updates the snippets from the snippet app and shows how many
// are loaded and when; without the snippet app the switch is disabled and
// the row opens the app's store page. The status is read again whenever the
// screen appears, the app becomes active or a setting changes.

#include <memory>
#include <string_view>

#include "platform/foundation/observer_token.hpp"
#include "platform/ui/switch.hpp"
#include "platform/ui/table_view.hpp"
#include "platform/ui/table_view_cell.hpp"
#include "platform/ui/view_controller.hpp"

namespace platform {
class SnippetExpansionClient;
}

namespace settings {

// The screen's own record of its switch.
inline constexpr std::string_view SnippetExpansionEnabled = "SnippetExpansionEnabled";
// Where the snippet app is offered when it is missing.
inline constexpr std::string_view SnippetAppStorePageDefaultsKey = "SnippetAppStorePageDefaultsKey";

class TextExpanderSettingsViewController : public platform::UIViewController,
                                           public platform::TableViewDataSource,
                                           public platform::TableViewDelegate {
public:
    enum Row { BlankRow = 0, ToggleRow = 1, UpdateRow = 2 };
    static constexpr double kSwitchX = 260, kPadSwitchX = 480, kSwitchY = 6;

    // Registers the store page, once per platform context.
    static void initialize();

    TextExpanderSettingsViewController();
    ~TextExpanderSettingsViewController() override;

    void loadView() override;
    void viewDidLoad() override;
    // Puts the Close that closes the settings sheet on the right of the bar.
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    platform::TableView& tableView();

    // Makes the cells when missing and shows the current state in them.
    void updateCells();
    void switchAction(platform::Switch& sender);

    int numberOfRows(platform::TableView&, int) override { return 3; }
    std::shared_ptr<platform::TableViewCell> cell(platform::TableView& tableView, platform::IndexPath path) override;
    void didSelect(platform::TableView& tableView, platform::IndexPath path) override;

    const std::shared_ptr<platform::TableViewCell>& textExpanderToggleCell() const { return textExpanderToggleCell_; }
    const std::shared_ptr<platform::TableViewCell>& textExpanderUpdateCell() const { return textExpanderUpdateCell_; }
    const std::shared_ptr<platform::Switch>& textExpanderToggle() const { return textExpanderToggle_; }

private:
    void refresh();

    std::shared_ptr<platform::TableViewCell> blankCell_, textExpanderToggleCell_, textExpanderUpdateCell_;
    std::shared_ptr<platform::Switch> textExpanderToggle_;
    std::unique_ptr<platform::SnippetExpansionClient> textExpander_;
    platform::ObserverToken activeObserver_, defaultsObserver_;
};

}  // namespace settings
