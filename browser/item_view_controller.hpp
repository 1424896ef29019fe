#pragma once
// The base of the two kinds of screen a navigation stack shows, the folder
// screen and the document screen, and the contract through which the stack,
// the container view and the root view controller use them. An item
// controller owns its title controller, whose path is the item's, and its
// search controller; the container installs its views by hand.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "browser/path_view_controller.hpp"
#include "browser/search_view_controller.hpp"
#include "platform/foundation/value.hpp"
#include "shell/item_controller.hpp"

namespace platform {
class ScrollView;
}

namespace browser {

// The saved scroll offsets: an archived dictionary from item path to offset.
inline constexpr std::string_view OpenDocumentContentOffsetDefaultsKey = "OpenDocumentContentOffsetDefaultsKey";

class ItemViewController : public shell::ItemController, public PathViewControllerDelegate {
public:
    enum class Kind { Item, Folder, File };

    // Makes the title controller this controller's and gives it the path.
    ItemViewController(Kind kind, std::shared_ptr<PathViewController> pathViewController, const std::string& path);
    ~ItemViewController() override;

    bool isFolderViewController() const override { return kind_ == Kind::Folder; }
    bool isFileViewController() const override { return kind_ == Kind::File; }

    // The item's path is the one its title controller holds.
    const std::string& path() const override;
    // Re-points the item (after a move or rename) without the title
    // controller's change messages; remembered as the open item in a
    // "LOCALDOC" window.
    void setPath(const std::string& path);

    const std::shared_ptr<PathViewController>& pathViewController() const { return pathViewController_; }
    // The name its title field shows.
    std::u16string windowTitle() const override;
    // Made by the subclass; none in a bare item controller.
    const std::shared_ptr<SearchViewController>& searchViewController() const { return searchViewController_; }
    shell::SearchFieldController* searchFieldController() const override { return searchViewController_.get(); }
    const std::optional<platform::Date>& lastModificationDate() const { return lastModificationDate_; }

    // The content view (the inherited view) as the scroll view it is.
    std::shared_ptr<platform::ScrollView> scrollView();

    // The container sends this with NO at every activation: the item re-reads
    // itself from disk.
    void viewWillAppear(bool animated) override;
    // Records the file's modification date; subclasses read the item and call this first.
    void syncViewWithDisk(bool animated) override;
    // The file's modification date is not the one recorded at the last read.
    bool changedOnDisk() const override;
    // The path controller remembers the item as the open document or folder.
    void saveOpenPathsState();

    // The title field edits the name with all of it selected.
    void rename();
    // "Sync All Now".
    void sync();
    // "Sync This Folder".
    void syncDirectory();

    void saveContentOffset();
    void restoreContentOffset();

    // A bare item controller has none.
    platform::UndoManager* undoManager() const override { return nullptr; }

    MenuView* pathViewPopupMenuView(PathViewController& controller) override;
    void pathViewChangedTitle(PathViewController& controller) override;
    void pathViewReturnKeypressed(PathViewController& controller) override;
    void pathViewWillChangePath(PathViewController& controller, const std::string& from,
                                const std::string& to) override;
    void pathViewDidChangePath(PathViewController& controller, const std::string& from,
                               const std::string& to) override;

protected:
    void setSearchViewController(std::shared_ptr<SearchViewController> controller) {
        searchViewController_ = std::move(controller);
    }

private:
    bool inLocalDocWindow() const;

    Kind kind_;
    std::shared_ptr<PathViewController> pathViewController_;
    std::shared_ptr<SearchViewController> searchViewController_;
    std::optional<platform::Date> lastModificationDate_;
};

}  // namespace browser
