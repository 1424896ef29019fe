#pragma once
// The base of the tag colour and font screens: a screen that is one plain
// table, its own data source and delegate, with a Close button that closes
// the whole settings sheet.

#include "platform/ui/table_view.hpp"
#include "platform/ui/view_controller.hpp"

namespace settings {

class TagTableViewController : public platform::UIViewController,
                               public platform::TableViewDataSource,
                               public platform::TableViewDelegate {
public:
    ~TagTableViewController() override;

    void loadView() override;
    // The screen's table (loads the view).
    platform::TableView& tableView();

    // No row of these screens can be edited.
    std::optional<bool> canEdit(platform::TableView&, platform::IndexPath) override { return false; }

protected:
    // A done-style "Close" on the right of the navigation bar.
    void putCloseButton();
    // The title shown when whoever pushed the screen gave it none.
    void setTitleUnlessGiven(std::u16string title);
};

}  // namespace settings
