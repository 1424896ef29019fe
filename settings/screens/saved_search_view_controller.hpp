#pragma once
// The saved-search list of the settings: every saved search with its name
// and query, both editable in place, and swipe to delete. The list lives in
// the cloud-mirrored defaults and other windows add to it meanwhile, so
// every edit and deletion starts again from the list as stored.

#include <memory>
#include <optional>
#include <vector>

#include "platform/foundation/value.hpp"
#include "platform/ui/table_view.hpp"
#include "platform/ui/text_input.hpp"
#include "platform/ui/view_controller.hpp"

namespace platform {
class BarButtonItem;
class TextField;
}  // namespace platform

namespace settings {

class ToDoCell;

class SavedSearchViewController : public platform::UIViewController,
                                  public platform::TableViewDataSource,
                                  public platform::TableViewDelegate,
                                  public platform::TextInputDelegate {
public:
    SavedSearchViewController();
    ~SavedSearchViewController() override;

    // The working copy of the stored list, read on first use.
    platform::Array& SavedArray();
    // The right button while a field is edited.
    const std::shared_ptr<platform::BarButtonItem>& doneBarButtonItem() const { return doneBarButtonItem_; }

    // Writes the field's text into the entry of its row and stores the list.
    void saveToFile(platform::TextField& field);
    void dismissModalViewControllerAction();
    void onDoneButton();

    int numberOfRows(platform::TableView& tableView, int section) override;
    std::shared_ptr<platform::TableViewCell> cell(platform::TableView& tableView, platform::IndexPath path) override;
    std::optional<bool> canEdit(platform::TableView&, platform::IndexPath) override { return true; }
    void commitEditing(platform::TableView& tableView, platform::EditingStyle style, platform::IndexPath path) override;
    std::optional<platform::EditingStyle> editingStyle(platform::TableView&, platform::IndexPath) override {
        return platform::EditingStyle::Delete;
    }

    bool shouldEndEditing(platform::TextInput& field) override;
    bool shouldReturn(platform::TextInput& field) override;
    void didBeginEditing(platform::TextInput& field) override;
    void didEndEditing(platform::TextInput& field) override;

    void loadView() override;
    void viewDidLoad() override;

    platform::TableView& tableView();

private:
    void rereadSavedArray();
    void storeSavedArray();
    // Where the entry shown at the row is in the working copy just reread:
    // the row itself while the list is unchanged, else the first equal entry.
    std::optional<std::size_t> storedIndexOf(const std::optional<platform::Value>& shown, int row) const;
    std::optional<platform::Value> shownEntry(int row) const;
    void showCloseButton();
    void renumberVisibleRows(platform::TableView& tableView);

    std::optional<platform::Array> savedArray_;
    std::shared_ptr<platform::BarButtonItem> doneBarButtonItem_;
    std::vector<std::weak_ptr<ToDoCell>> cells_;
    bool saving_ = false;
    platform::TextInput* ending_ = nullptr;
};

}  // namespace settings
