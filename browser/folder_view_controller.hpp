#pragma once
// The screen of one folder of the local document store: its entries as rows
// (listed on a thread of their own, filtered by the search text, sorted as
// the settings say, merged into the rows on screen with few row changes),
// rows that follow their sync states and activities, taps that open what
// they hit, swipe to delete (also from a row's context menu), the tool bar's
// and title menu's commands, and the import of a file from outside the app.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "browser/folder_listing_order.hpp"
#include "browser/item_view_controller.hpp"
#include "platform/foundation/observer_token.hpp"
#include "platform/ui/context_menu_request.hpp"
#include "platform/ui/document_picker_view_controller.hpp"
#include "platform/ui/table_view.hpp"
#include "sync/file_listing_operation.hpp"
#include "sync/path_model.hpp"

namespace platform {
struct Notification;
}

namespace shell {
class ApplicationViewController;
}

namespace browser {

class FolderView;
class SearchFieldViewController;

class FolderViewController : public ItemViewController,
                             public SearchViewControllerDelegate,
                             public platform::TableViewDataSource,
                             public platform::TableViewDelegate,
                             public syncing::FileListingOperationDelegate,
                             public platform::DocumentPickerDelegate,
                             public platform::ContextMenuResponder {
public:
    // The types the import picker offers, in this order.
    static std::vector<std::string> importDocumentTypes();

    explicit FolderViewController(const std::string& path);
    ~FolderViewController() override;

    void loadView() override;
    FolderView& folderView();

    const std::vector<syncing::PathModel>& items() const { return items_; }
    // The row of the entry at that path, if it is listed.
    std::optional<std::size_t> rowForItemAtPath(const std::string& path) const;
    const syncing::PathModel* itemForIndexPath(platform::IndexPath indexPath) const;
    bool refreshSelection() const { return refreshSelection_; }
    bool animateViewUpdates() const { return animateViewUpdates_; }
    SearchFieldViewController& searchFieldViewController() const { return *searchFieldViewController_; }

    // The settings button, the search button, and the new-folder and
    // new-document buttons, with flexible spaces between them, made anew.
    std::vector<std::shared_ptr<platform::View>> toolbarItems() const override;

    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidLoad() override;

    // Lists the folder anew (recursively, filtered, while the search field
    // holds text); with `animated` the changes of the listing are animated.
    void syncViewWithDisk(bool animated) override;
    // Selects the row of the document remembered as open, when it is in this folder.
    void selectOpenDocumentRow();

    // The title menu: rename, import, and the two syncs.
    MenuView* pathViewPopupMenuView(PathViewController& controller) override;
    void pathViewPopupMenuViewChoice(MenuView& menu);

    // Asks for a file from outside the app; it is copied to the top of the
    // local document folder and opened with its title being edited.
    void import();

    void searchViewTextDidChange(SearchViewController& controller) override;

    void fileListingOperationStarted(syncing::FileListingOperation&) override {}
    void fileListingOperationCompleted(syncing::FileListingOperation& listing) override;

    int numberOfRows(platform::TableView&, int section) override;
    std::shared_ptr<platform::TableViewCell> cell(platform::TableView& table, platform::IndexPath indexPath) override;
    std::optional<bool> canEdit(platform::TableView&, platform::IndexPath) override { return true; }
    void commitEditing(platform::TableView&, platform::EditingStyle style, platform::IndexPath indexPath) override;
    std::optional<std::optional<platform::IndexPath>> willSelect(platform::TableView&,
                                                                 platform::IndexPath indexPath) override;
    void didSelect(platform::TableView&, platform::IndexPath indexPath) override;
    std::optional<platform::EditingStyle> editingStyle(platform::TableView&, platform::IndexPath) override {
        return platform::EditingStyle::Delete;
    }
    std::optional<std::u16string> titleForDeleteConfirmation(platform::TableView&, platform::IndexPath) override {
        return u"Delete";
    }

    // A right click on a row, or the Menu key on the selected one: a menu with Delete, which
    // deletes the row's entry as its swipe's button does. The list takes the keys.
    bool contextMenuRequested(const platform::ContextMenuRequest& request) override;

    void didPickDocumentAtURL(platform::DocumentPickerViewController& picker, const platform::Url& url) override;
    void didFailToPickDocument(platform::DocumentPickerViewController& picker, const platform::Error& error) override;

private:
    shell::ApplicationViewController& hub();
    bool inLocalDocWindow();
    // An iPad window that does not fill its screen (split view, slide over).
    bool inPadWindowBesideOthers();
    // A pane of the window's hub shows the item at the path.
    bool isShownInAPane(const std::string& path);
    void pathsChanged(const platform::Notification& notification);
    void scheduleSelectOpenDocumentRow();
    void mergeIntoRows(std::vector<syncing::PathModel> sorted);
    FolderSortOrder sortOrder() const;
    void presentError(const platform::Error& error);
    // Import once the picked file is in the inbox.
    void importOrReplace(const std::string& source);
    void replaceWithPicked(const std::string& source, const std::string& existing);
    void keepBoth(const std::string& source, const std::string& target);
    // Removes the picked copy and the inbox it leaves empty, then opens the import.
    void finishImport(const std::string& source, const std::string& imported);
    void relistAfterImport();

    std::shared_ptr<SearchFieldViewController> searchFieldViewController_;
    std::shared_ptr<syncing::FileListingOperation> fileListingOperation_;
    std::vector<syncing::PathModel> items_;
    bool animateViewUpdates_ = false;
    bool refreshSelection_ = true;
    // The last listing could not read the folder and said so; the next failure stays quiet.
    bool reportedListingFailure_ = false;
    std::weak_ptr<platform::DocumentPickerViewController> picker_;
    platform::ObserverToken pathsObserver_, extensionsObserver_, sortByObserver_, sortFoldersObserver_;
};

}  // namespace browser
