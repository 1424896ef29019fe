#pragma once
// The system document browser: it lists the places documents are kept (the
// app's Documents folder, then the provider folders, by default the home
// folder), browses their folders and shows the documents of its content
// types, with the leading bar items, a Create button and the custom actions
// of an item's menu. A pick, a creation and an import are told to its
// delegate; the browser never presents a document itself.
//
// Creation: the delegate answers the request through an import handler,
// once, with the new file and how to bring it in; a move or copy lands in
// the folder shown (Documents when the places are shown) under a name not
// taken yet, and is reported on a later turn.

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/error.hpp"
#include "platform/foundation/url.hpp"
#include "platform/graphics/color.hpp"
#include "platform/ui/context_menu_request.hpp"
#include "platform/ui/table_view.hpp"
#include "platform/ui/view_controller.hpp"

namespace platform {

class BarButtonItem;
class UIDocumentBrowserViewController;
class UIToolbar;

// The platform's values.
enum class BrowserStyle { White = 0, Light = 1, Dark = 2 };
enum class ImportMode { None, Copy, Move };

// An action of an item's menu, offered for items of its content types.
struct BrowserAction {
    std::string identifier;
    std::u16string title;
    std::vector<std::string> supportedContentTypes;
    bool supportsMultipleItems = false;
    std::function<void(std::vector<Url>)> handler;
};

// A place the browser offers: a folder and the name it is shown by.
struct BrowserLocation {
    std::u16string name;
    std::string path;
};

// A row of the folder shown.
struct BrowserEntry {
    std::string path;
    std::u16string name;   // as shown: without the extension unless extensions are shown
    bool isFolder = false;
};

struct DocumentBrowserDelegate {
    using ImportHandler = std::function<void(std::optional<Url>, ImportMode)>;
    virtual ~DocumentBrowserDelegate() = default;
    virtual void didRequestCreation(UIDocumentBrowserViewController&, ImportHandler importHandler) = 0;
    virtual void didPick(UIDocumentBrowserViewController&, std::vector<Url> urls) = 0;
    virtual void didImport(UIDocumentBrowserViewController&, Url from, Url to) = 0;
    virtual void failedToImport(UIDocumentBrowserViewController&, Url url, Error error) = 0;
};

class UIDocumentBrowserViewController : public UIViewController,
                                        public ContextMenuResponder,
                                        private TableViewDataSource,
                                        private TableViewDelegate {
public:
    // Lists the documents whose type conforms to one of `contentTypes`.
    explicit UIDocumentBrowserViewController(std::vector<std::string> contentTypes = {"public.text"});
    ~UIDocumentBrowserViewController() override;

    const std::vector<std::string>& contentTypes() const { return contentTypes_; }
    DocumentBrowserDelegate* delegate = nullptr;   // not owned
    bool allowsPickingMultipleItems = false;
    std::vector<BrowserAction> customActions;

    bool allowsDocumentCreation() const { return allowsDocumentCreation_; }
    void setAllowsDocumentCreation(bool allows);
    BrowserStyle browserStyle() const { return browserStyle_; }
    void setBrowserStyle(BrowserStyle style);
    // Unset: names are shown without their extensions.
    std::optional<bool> shouldShowFileExtensions() const { return showsExtensions_; }
    void setShouldShowFileExtensions(bool shows);
    const std::optional<Color>& tintColor() const { return tint_; }
    void setTintColor(std::optional<Color> color);
    const std::vector<std::shared_ptr<BarButtonItem>>& additionalLeadingItems() const { return leadingItems_; }
    void setAdditionalLeadingItems(std::vector<std::shared_ptr<BarButtonItem>> items);

    // The folders offered beside the app's Documents folder; by default the home folder.
    std::vector<BrowserLocation> providerLocations;
    // Documents first, then the provider folders that exist.
    std::vector<BrowserLocation> locations() const;

    // The folder shown; none while the places are listed.
    const std::optional<std::string>& currentFolder() const { return folder_; }
    // Shows a folder (none: the places) and lists it anew.
    void browse(std::optional<std::string> folder);
    // Lists the folder shown again, as on every appearance.
    void reloadEntries();
    const std::vector<BrowserEntry>& entries() const { return entries_; }
    const std::u16string& shownTitle() const { return shownTitle_; }
    std::u16string windowTitle() const override { return shownTitle_; }
    // The actions an item's menu offers for these items.
    std::vector<const BrowserAction*> actionsOffered(const std::vector<Url>& urls) const;

    // What a user does, for tests and the host: a pick (one item unless
    // several may be picked), the Create button, an item menu's action (false
    // when the menu does not offer it), a leading item.
    void userPicks(std::vector<Url> urls);
    void userRequestsCreation();
    bool userInvokesCustomAction(std::string_view identifier, std::vector<Url> urls);
    void userTapsLeadingItem(std::size_t index);

    // Called when a delegate answers one creation request twice (tests fail on it).
    static void setRepeatedImportHook(std::function<void()> hook);

    void loadView() override;
    void viewWillAppear(bool animated) override;
    // A right click on a document's row offers what a long press on it offers.
    bool contextMenuRequested(const ContextMenuRequest& request) override;

private:
    int numberOfRows(TableView&, int section) override;
    std::shared_ptr<TableViewCell> cell(TableView&, IndexPath row) override;
    void didSelect(TableView&, IndexPath row) override;

    void import(const Url& from, ImportMode mode);
    void showActions(std::size_t row);
    void updateBar();
    void applyStyle();
    std::u16string displayName(const std::string& path, bool isFolder) const;

    std::vector<std::string> contentTypes_;
    bool allowsDocumentCreation_ = false;
    BrowserStyle browserStyle_ = BrowserStyle::White;
    std::optional<bool> showsExtensions_;
    std::optional<Color> tint_;
    std::vector<std::shared_ptr<BarButtonItem>> leadingItems_;
    std::optional<std::string> folder_;
    std::vector<BrowserEntry> entries_;
    std::u16string shownTitle_;
    std::shared_ptr<UIToolbar> bar_;
    std::shared_ptr<TableView> table_;
};

}  // namespace platform
