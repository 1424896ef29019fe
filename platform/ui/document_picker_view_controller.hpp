#pragma once
// The system document picker, presented as a sheet. In import mode it lists
// the places documents are kept (the app's Documents folder and the home
// folder), browses their folders and shows the documents of its content
// types; the chosen file is copied into Documents/Inbox under a name not
// taken yet. In export mode it browses folders only, and the files it was
// given are copied into the folder chosen, again under free names. Either
// way the picker dismisses itself and then tells its delegate, on a later
// turn, where the copies are. Cancel, or a copy that fails, tells the
// delegate that nothing was picked.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/url.hpp"
#include "platform/ui/table_view.hpp"
#include "platform/ui/view_controller.hpp"

namespace platform {

class DocumentPickerViewController;
class UIToolbar;

enum class PickerMode { Import, Export };

struct DocumentPickerDelegate {
    virtual ~DocumentPickerDelegate() = default;
    // The copies: one imported file, or the exported files in their new folder.
    virtual void didPick(DocumentPickerViewController&, std::vector<Url> urls) = 0;
    virtual void wasCancelled(DocumentPickerViewController&) {}
};

class DocumentPickerViewController : public UIViewController, private TableViewDataSource, private TableViewDelegate {
public:
    // Import: picks one document whose type conforms to one of `types`.
    DocumentPickerViewController(std::vector<std::string> types, PickerMode mode);
    // Export: copies these files into the folder the user chooses.
    explicit DocumentPickerViewController(std::vector<Url> exported);
    ~DocumentPickerViewController() override;

    DocumentPickerDelegate* delegate = nullptr;   // not owned
    PickerMode mode() const { return mode_; }
    const std::vector<std::string>& documentTypes() const { return types_; }

    // The folders offered beside the app's Documents folder; by default the home folder.
    std::vector<std::string> providerFolders;
    // The folder shown; none while the places are listed.
    const std::optional<std::string>& currentFolder() const { return folder_; }
    void browse(std::optional<std::string> folder);
    // The rows shown: the places, else the folder's subfolders and, when
    // importing, its documents of the picker's types.
    const std::vector<std::string>& entries() const { return entries_; }

    // What a user does, for tests and the host: choose a document to import,
    // choose the folder to export into, cancel.
    void userPicks(const Url& document);
    void userExportsTo(const std::string& folder);
    void userCancels();

    void loadView() override;

private:
    int numberOfRows(TableView&, int section) override;
    std::shared_ptr<TableViewCell> cell(TableView&, IndexPath row) override;
    void didSelect(TableView&, IndexPath row) override;

    std::vector<std::string> places() const;
    void reloadEntries();
    void updateBar();
    // Copies each source into the folder on a background queue, then finishes.
    void copyInto(const std::string& folder, std::vector<std::string> sources);
    void finish(std::optional<std::vector<Url>> copies);

    PickerMode mode_;
    std::vector<std::string> types_;
    std::vector<Url> exported_;
    std::optional<std::string> folder_;
    std::vector<std::string> entries_;
    bool finished_ = false;
    std::shared_ptr<UIToolbar> bar_;
    std::shared_ptr<TableView> table_;
};

}  // namespace platform
