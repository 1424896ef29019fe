/*
 * Runs the folder screen: it lists a folder, keeps the entries as the table's rows, and acts on
 * taps, deletions and menu choices. syncViewWithDisk starts a listing, and its completion sorts
 * the entries and either reloads the table or merges them in with an animation. items_ is the
 * model behind the table, so a row number or a pointer into it holds only until the next listing.
 * Changed sort settings list the folder anew, while changed paths reload just their own rows. The
 * path controller supplies sync state and activity and may be absent.
 */
#include "browser/folder_view_controller.hpp"

#include <algorithm>
#include <unordered_map>

#include "browser/button.hpp"
#include "browser/browser_view.hpp"
#include "browser/browser_view_controller.hpp"
#include "browser/display_name.hpp"
#include "browser/folder_listing_merge.hpp"
#include "browser/folder_view.hpp"
#include "browser/folder_view_cell.hpp"
#include "browser/folder_view_cell_directory_accessory_view.hpp"
#include "browser/folder_view_cell_selected_background.hpp"
#include "browser/item_services.hpp"
#include "browser/menu_view.hpp"
#include "browser/search_field_view_controller.hpp"
#include "browser/searchbar.hpp"
#include "browser/sync_spinner_view.hpp"
#include "browser/title_field_controller.hpp"
#include "browser/titlebar.hpp"
#include "browser/toolbar.hpp"
#include "browser/window_hub.hpp"
#include "platform/foundation/format.hpp"
#include "platform/foundation/localized.hpp"
#include "platform/foundation/notification_center.hpp"
#include "platform/foundation/path.hpp"
#include "platform/foundation/run_loop.hpp"
#include "platform/foundation/text.hpp"
#include "platform/foundation/uti.hpp"
#include "platform/graphics/image.hpp"
#include "platform/ui/alert_controller.hpp"
#include "platform/ui/animation.hpp"
#include "platform/ui/device_profile.hpp"
#include "platform/ui/edit_menu.hpp"
#include "platform/ui/ui_context.hpp"
#include "platform/ui/window.hpp"
#include "shell/application_hub.hpp"
#include "shell/color_helpers.hpp"
#include "shell/window_mode_host.hpp"
#include "support/shared_string_flags.hpp"
#include "sync/path_change_keys.hpp"
#include "sync/path_controller.hpp"

namespace browser {
namespace {

// The key under which the selection of the open document's row waits on the run loop, and by which
// it is cancelled.
constexpr std::string_view kSelectOpenDocumentRow = "refreshSelection";
// The slide of the rows into their new places.
constexpr double kRowChangeDuration = 0.3;

// Null when there are no item services, so callers test the result and do without sync
// information.
syncing::PathController* pathController() {
    ItemServices* services = itemServices();
    return services ? services->pathController() : nullptr;
}

bool isPad() { return platform::UiContext::current()->device().idiom == platform::Idiom::Pad; }

// The pane that shows the item: its title wrapper sits in the pane's title bar.
BrowserView* paneShowing(ItemViewController& item) {
    std::shared_ptr<PathViewWrapper> wrapper = item.pathViewController()->pathViewWrapper();
    // Without a wrapper, or with one that sits in no pane, the walk ends in null and
    // viewWillAppear leaves the bars as they are.
    for (platform::View* up = wrapper ? wrapper->superview() : nullptr; up; up = up->superview())
        if (auto* pane = dynamic_cast<BrowserView*>(up)) return pane;
    return nullptr;
}

// Sync trouble shows in the highlight colour, a file still to be downloaded in half ink, and one
// that will not be downloaded in very faint ink. Any other state gets the full ink.
platform::Color rowColor(syncing::PathState state) {
    shell::ApplicationViewController& hub = shell::applicationHub();
    switch (state) {
        case syncing::PathStateError: return hub.highlightColor();
        case syncing::PathStateTemporaryPlaceholder:
            return shell::dm_colorWithColorLight(hub.inkColorByPercent(0.5), hub.darkInkColorByPercent(0.5));
        case syncing::PathStatePermanentPlaceholder:
            return shell::dm_colorWithColorLight(hub.inkColorByPercent(0.15), hub.darkInkColorByPercent(0.15));
        default: return shell::dm_colorWithColorLight(hub.inkColor(), hub.darkInkColor());
    }
}

// The table has a single section, so each row number becomes a path in section 0.
std::vector<platform::IndexPath> rowsOf(const std::vector<std::size_t>& rows) {
    std::vector<platform::IndexPath> paths;
    paths.reserve(rows.size());
    for (std::size_t row : rows) paths.push_back({0, static_cast<int>(row)});
    return paths;
}

void presentMessage(shell::ApplicationViewController& hub, const std::u16string& message) {
    auto alert = platform::AlertController::make(std::nullopt, message, platform::AlertStyle::Alert);
    alert->addAction(u"OK", platform::ActionStyle::Default);
    hub.present(alert, true);
}

}  // namespace

std::vector<std::string> FolderViewController::importDocumentTypes() {
    return {std::string(platform::uti::kOutline), std::string(platform::uti::kPlainText),
            std::string(platform::uti::kUtf8PlainText)};
}

FolderViewController::FolderViewController(const std::string& path)
    : ItemViewController(Kind::Folder, std::make_shared<TitleFieldController>(), path),
      searchFieldViewController_(std::make_shared<SearchFieldViewController>()) {
    // The search controller is told about this screen by plain pointer; the destructor takes the
    // pointer back.
    searchFieldViewController_->setDelegate(this);
    setSearchViewController(searchFieldViewController_);
    setTitle(platform::u16(platform::path::lastComponent(path)));
    auto& center = platform::NotificationCenter::defaultCenter();
    pathsObserver_ = center.observe(std::string(syncing::PathsChangedNotification), nullptr,
                                    [this](const platform::Notification& n) { pathsChanged(n); });
    extensionsObserver_ = center.observe(std::string(shell::ShowFileExtensionsChangedNotification), nullptr,
                                         [this](const platform::Notification&) {
                                             // The setting changes only how names are shown, so
                                             // the rows are drawn from the entries at hand without
                                             // a new listing. A view not yet loaded needs nothing
                                             // and is not loaded for this.
                                             if (std::shared_ptr<platform::View> shown = viewIfLoaded())
                                                 static_cast<FolderView&>(*shown).reloadData();
                                         });
    // Entries are put in order when a listing completes, so a changed sort setting takes effect
    // through a new listing, here without animation.
    auto relist = [this](const platform::Notification&) { syncViewWithDisk(false); };
    sortByObserver_ = center.observe(std::string(shell::SortByChangedNotification), nullptr, relist);
    sortFoldersObserver_ = center.observe(std::string(shell::SortFoldersChangedNotification), nullptr, relist);
}

// The listing, the search controller, the picker and the run loop can each outlive this screen
// while still pointing to it. Each is cancelled or has its pointer cleared here, so that none
// calls into a destroyed object.
FolderViewController::~FolderViewController() {
    if (fileListingOperation_) fileListingOperation_->cancel();
    searchFieldViewController_->setDelegate(nullptr);
    if (auto picker = picker_.lock()) picker->delegate = nullptr;
    platform::RunLoop::main().cancelPerforms(this);
}

void FolderViewController::loadView() {
    auto table = std::make_shared<FolderView>();
    table->dataSource = this;
    table->tableDelegate = this;
    table->accessibilityLabel = platform::localized(u"Folder contents");
    setView(table);
    platform::TextField& title = pathViewController()->pathViewWrapper()->pathView();
    title.accessibilityLabel = platform::localized(u"Folder title");
    title.accessibilityHint = platform::localized(u"Renames the folder");
}

// The cast relies on loadView, which sets a FolderView and nothing else.
FolderView& FolderViewController::folderView() { return static_cast<FolderView&>(*view()); }

// Uses the view only if it is loaded, so that asking for the hub does not load it; before that,
// the lookup gets null. The hub is looked up at each call because it depends on the window that
// holds the view.
shell::ApplicationViewController& FolderViewController::hub() { return windowHub(viewIfLoaded().get()); }

bool FolderViewController::inLocalDocWindow() { return shell::isLocalDocMode(viewIfLoaded().get()); }

// False on other devices, before the view is loaded, while it is in no window, and when its window
// fills the screen.
bool FolderViewController::inPadWindowBesideOthers() {
    std::shared_ptr<platform::View> shown = viewIfLoaded();
    platform::Window* window = shown ? shown->window() : nullptr;
    return isPad() && window && !window->isFullScreen();
}

// Looks only at the item each of the two panes shows now, not at those further back in its stack.
// A pane or its item may be missing.
bool FolderViewController::isShownInAPane(const std::string& path) {
    shell::ApplicationViewController& shown = hub();
    for (shell::NavigationStack* pane : {shown.primaryBrowser(), shown.secondaryBrowser()})
        if (shell::ItemController* item = pane ? pane->currentItemViewController() : nullptr; item && item->path() == path)
            return true;
    return false;
}

std::optional<std::size_t> FolderViewController::rowForItemAtPath(const std::string& path) const {
    for (std::size_t row = 0; row < items_.size(); ++row)
        if (items_[row].path() == path) return row;
    return std::nullopt;
}

// Gives null for another section or a row outside the list, which lets callers handle an outdated
// row number. The pointer goes into items_ and must not be used once a new listing has replaced
// the rows.
const syncing::PathModel* FolderViewController::itemForIndexPath(platform::IndexPath indexPath) const {
    if (indexPath.section != 0 || indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= items_.size())
        return nullptr;
    return &items_[static_cast<std::size_t>(indexPath.row)];
}

std::vector<std::shared_ptr<platform::View>> FolderViewController::toolbarItems() const {
    // The buttons hold the screen weakly, so a toolbar that lasts longer does not keep it alive,
    // and a late tap does nothing. The const is cast away in the action because this method is
    // const while hub() is not.
    std::weak_ptr<const platform::UIViewController> weak = weak_from_this();
    // Each button asks the hub of the window that shows this screen at the time of the tap.
    auto command = [weak](void (shell::ApplicationViewController::*run)()) {
        return [weak, run](platform::Control&) {
            auto self = std::const_pointer_cast<platform::UIViewController>(weak.lock());
            if (self) (static_cast<FolderViewController&>(*self).hub().*run)();
        };
    };
    auto button = [](const char* image, const char16_t* label, Button::Action action, platform::EdgeInsets insets) {
        return Button::buttonWithImage(platform::Image::named(image), platform::localized(label), std::nullopt,
                                       std::move(action), insets);
    };
    return {
        button("showSettings.png", u"Settings", command(&shell::ApplicationViewController::showSettings), {0, 5, 0, 15}),
        Toolbar::flexibleSpace(),
        searchFieldViewController_->beginSearchButton(),
        Toolbar::flexibleSpace(),
        button("newFolder.png", u"New folder", command(&shell::ApplicationViewController::newFolder), {0, 15, 0, 15}),
        Toolbar::flexibleSpace(),
        button("newDocument.png", u"New document", command(&shell::ApplicationViewController::newFile), {0, 15, 0, 5}),
    };
}

void FolderViewController::viewWillAppear(bool animated) {
    ItemViewController::viewWillAppear(animated);
    if (BrowserView* pane = paneShowing(*this)) {
        // The Back button holds the pane's stack weakly, for the title bar can keep the button
        // after the stack is gone.
        std::weak_ptr<shell::ViewController> stack = browserViewController();
        pane->titlebar()->setRightButton(Button::buttonWithImage(
            platform::Image::named("fileBrowser.png"), platform::localized(u"Back"), std::nullopt,
            [stack](platform::Control&) {
                if (auto browser = std::dynamic_pointer_cast<BrowserViewController>(stack.lock())) browser->goFilesBrowser();
            },
            {0, 5, 0, 10}));
        // The search bar belongs to the pane and may still carry the buttons of the item shown
        // before.
        pane->searchbar()->setRightButton(nullptr);
        pane->searchbar()->setLeftButton(nullptr);
    }
    FolderView& table = folderView();
    // Coming back to the folder clears the row that was tapped to leave it. In an iPad window
    // beside others, the line below then arranges for the open document's row to be marked again.
    if (std::optional<platform::IndexPath> selected = table.indexPathForSelectedRow()) table.deselectRow(*selected, false);
    if (inPadWindowBesideOthers() && refreshSelection_ && inLocalDocWindow()) scheduleSelectOpenDocumentRow();
}

void FolderViewController::viewWillDisappear(bool) {
    // Away from the iPad, the scroll position is saved as the screen leaves and restored in
    // viewDidLoad.
    if (!isPad()) saveContentOffset();
}

void FolderViewController::viewDidLoad() {
    if (!isPad()) restoreContentOffset();
}

void FolderViewController::syncViewWithDisk(bool animated) {
    ItemViewController::syncViewWithDisk(animated);
    // The listing may complete after this call returns, so the wish to animate is stored for
    // fileListingOperationCompleted.
    animateViewUpdates_ = animated;
    // Only the newest listing counts; one still running for an older search text or an older state
    // of the folder is stopped.
    if (fileListingOperation_) fileListingOperation_->cancel();
    const std::u16string& text = searchFieldViewController_->searchField()->text();
    // An empty search field is passed as no search at all, which lists the folder itself; any
    // other text narrows the listing.
    fileListingOperation_ = syncing::FileListingOperation::create(
        path(), true, text.empty() ? std::nullopt : std::optional<std::u16string>(text), this);
    fileListingOperation_->start();
}

// Read from the application's hub and not the window's, so folder screens in different windows
// sort alike.
FolderSortOrder FolderViewController::sortOrder() const {
    shell::ApplicationViewController& hub = shell::applicationHub();
    return {hub.sortBy(), hub.sortFolders()};
}

void FolderViewController::fileListingOperationCompleted(syncing::FileListingOperation& listing) {
    // A cancelled listing may still report. Comparing it with the current operation keeps its
    // outdated entries out of the table.
    if (&listing != fileListingOperation_.get()) return;
    FolderView& table = folderView();
    // The selection goes before the rows change, since its row number could then mean another
    // entry. While didSelect is opening an item the flag is down, and the tapped row stays marked.
    if (refreshSelection_)
        if (std::optional<platform::IndexPath> selected = table.indexPathForSelectedRow()) table.deselectRow(*selected, false);

    syncing::PathController* controller = pathController();
    if (!listing.results()) {
        // Gone or unreadable: its parent folder shows instead, but never a folder above the local root.
        if (controller && controller->isInsideLocalRoot(path(), false)) {
            hub().openItem(platform::path::deletingLastComponent(path()), animateViewUpdates_);
            return;
        }
        items_.clear();
        table.reloadData();
        // The error is shown once for a run of failures; the next listing that succeeds lowers the
        // flag, and a later failure is reported again.
        if (!reportedListingFailure_) {
            reportedListingFailure_ = true;
            presentError(platform::Error{
                "DirectoryLocationDomain", 0,
                platform::format(platform::localized(u"The folder “%@” can't be read."),
                                 {platform::u16(platform::path::lastComponent(path()))}),
                {}});
        }
        return;
    }
    reportedListingFailure_ = false;

    // Looks up the time recorded by sync for an entry and divides it by 1e9, so 1500000000 becomes
    // 1.5. An entry without a record, or a record without a time, gives no value, and the sorting
    // has to cope with that.
    SyncedModificationTime syncedTime = [controller](const syncing::PathModel& entry) -> std::optional<double> {
        auto record = controller ? controller->shadowMetadataForLocalPath(entry.path(), false) : nullptr;
        if (!record || !record->clientMTime()) return std::nullopt;
        return static_cast<double>(*record->clientMTime()) / 1e9;
    };
    std::vector<syncing::PathModel> sorted = sortedFolderEntries(*listing.results(), sortOrder(), syncedTime);
    // Merging keeps the rows that stay and moves them; the plain way swaps the entries and reloads
    // the whole table.
    if (animateViewUpdates_) {
        mergeIntoRows(std::move(sorted));
    } else {
        items_ = std::move(sorted);
        table.reloadData();
    }
    // The row deselected above is marked again once the new rows are in. An empty folder has no
    // row to mark.
    if (!items_.empty() && inPadWindowBesideOthers() && refreshSelection_ && inLocalDocWindow())
        scheduleSelectOpenDocumentRow();
}

// Takes the table from the old rows to the new in two batches, deletions first. If a, b, c becomes
// a, c, d, row 1 is deleted, which leaves a, c, and then row 2 is inserted. Deleted rows are
// counted in the old list and inserted ones in the new, so the two cannot share one step here.
void FolderViewController::mergeIntoRows(std::vector<syncing::PathModel> sorted) {
    // The changes are worked out first, while items_ still holds the old rows and sorted has not
    // been moved from.
    const FolderListingChanges changes = folderListingChanges(items_, sorted);
    FolderView& table = folderView();
    platform::animation::animate(kRowChangeDuration, 0, {.beginFromCurrentState = true}, [&] {
        // Each batch starts before the rows change, so that it counts the rows the table had.
        if (!changes.deletedRows.empty()) {
            table.beginUpdates();
            // items_ must shrink between beginUpdates and endUpdates, so that the row count the
            // table asks for matches the deletions it is told of.
            items_ = keptRows(items_, changes.deletedRows);
            table.deleteRows(rowsOf(changes.deletedRows), platform::RowAnimation::None);
            table.endUpdates();
        }
        if (!changes.insertedRows.empty()) {
            table.beginUpdates();
            items_ = std::move(sorted);
            table.insertRows(rowsOf(changes.insertedRows), platform::RowAnimation::None);
            table.endUpdates();
        } else {
            // With nothing to insert, the new entries still replace the old, so items_ ends up as
            // the sorted listing either way.
            items_ = std::move(sorted);
        }
    });
}

// Each change of the text starts a new listing and cancels the one before, so fast typing ends
// with the results for the last text.
void FolderViewController::searchViewTextDidChange(SearchViewController&) { syncViewWithDisk(false); }

void FolderViewController::pathsChanged(const platform::Notification& notification) {
    std::shared_ptr<platform::View> shown = viewIfLoaded();
    if (!shown || items_.empty()) return;
    // One map from path to row serves both lists, so that a long list of changes does not search
    // the rows again for each path.
    std::unordered_map<std::string, std::size_t> rows;
    for (std::size_t row = 0; row < items_.size(); ++row) rows.emplace(items_[row].path(), row);
    std::vector<platform::IndexPath> changed;
    for (std::string_view key : {syncing::StateChangedPathsKey, syncing::ActivityChangedPathsKey}) {
        auto found = notification.userInfo.find(key);
        // Either list may be missing from the notification or hold something other than text; such
        // parts are skipped.
        const platform::Array* paths = found == notification.userInfo.end() ? nullptr : found->second.asArray();
        if (!paths) continue;
        for (const platform::Value& value : *paths) {
            const std::u16string* text = value.asString();
            if (!text) continue;
            const std::string changedPath = platform::utf8(*text);
            // Search results from subfolders keep their rows as they are.
            if (platform::path::deletingLastComponent(changedPath) != path()) continue;
            auto row = rows.find(changedPath);
            if (row == rows.end()) continue;
            platform::IndexPath indexPath{0, static_cast<int>(row->second)};
            // A path can stand in both lists, or twice in one, but its row is reloaded only once.
            if (std::find(changed.begin(), changed.end(), indexPath) == changed.end()) changed.push_back(indexPath);
        }
    }
    for (const platform::IndexPath& indexPath : changed)
        static_cast<FolderView&>(*shown).reloadRows({indexPath}, platform::RowAnimation::None);
}

void FolderViewController::scheduleSelectOpenDocumentRow() {
    std::weak_ptr<platform::UIViewController> alive = weak_from_this();
    // A delay of 0 puts the selection off until the run loop comes round again, after the current
    // reload or appearance has finished.
    platform::RunLoop::main().performAfter(0, {this, kSelectOpenDocumentRow}, [this] { selectOpenDocumentRow(); },
                                           alive);
}

void FolderViewController::selectOpenDocumentRow() {
    // Both viewWillAppear and a finished listing can schedule this; the first to run drops any
    // other still waiting.
    platform::RunLoop::main().cancelPerforms(this, kSelectOpenDocumentRow);
    syncing::PathController* controller = pathController();
    std::optional<std::string> open = controller ? controller->openFilePath() : std::nullopt;
    // Only a document directly in this folder is marked, so one in a subfolder is left alone even
    // when a search lists it.
    if (!open || platform::path::deletingLastComponent(*open) != path()) return;
    // The row is marked without animation or scrolling, so the list stays where the user left it.
    // A document the current listing does not hold is passed over.
    if (std::optional<std::size_t> row = rowForItemAtPath(*open))
        folderView().selectRow(platform::IndexPath{0, static_cast<int>(*row)}, false, platform::ScrollPosition::None);
}

int FolderViewController::numberOfRows(platform::TableView&, int section) {
    return section == 0 ? static_cast<int>(items_.size()) : 0;
}

std::shared_ptr<platform::TableViewCell> FolderViewController::cell(platform::TableView& table,
                                                                    platform::IndexPath indexPath) {
    auto row = std::dynamic_pointer_cast<FolderViewCell>(table.dequeueReusableCell(FolderViewCell::kReuseIdentifier));
    // Only a new cell needs the selection style and background; a reused one still has them.
    if (!row) {
        row = std::make_shared<FolderViewCell>();
        row->selectionStyle = platform::SelectionStyle::Blue;
        row->setSelectedBackgroundView(std::make_shared<FolderViewCellSelectedBackground>());
    }
    const syncing::PathModel* entry = itemForIndexPath(indexPath);
    // A row number the model no longer covers still has to yield a cell, so it gets one that is
    // not filled in.
    if (!entry) return row;
    syncing::PathController* controller = pathController();
    const syncing::PathActivity activity =
        controller ? controller->pathActivityForPath(entry->path()) : syncing::PathActivityNone;
    const bool syncing = activity >= 1 && activity <= 3;
    // The spinner takes the place of the folder mark while an entry syncs, but only when the flag
    // holds exactly this text. Otherwise a syncing folder keeps its mark and a syncing document
    // shows nothing.
    if (syncing && shell::sharedStringFlags().BringSyncSpinnerView == "BringSyncSpinnerView") {
        auto spinner = std::make_shared<syncing::SyncSpinnerView>();
        spinner->startAnimating();
        row->setAccessoryView(spinner);
    } else if (entry->isDirectory()) {
        row->setAccessoryView(std::make_shared<FolderViewCellDirectoryAccessoryView>());
    } else {
        // A reused cell may still carry the mark or spinner of its former entry, so a plain
        // document has to clear it.
        row->setAccessoryView(nullptr);
    }
    // Without a path controller the entry counts as unsynced, which rowColor shows in full ink.
    const syncing::PathState state = controller ? controller->stateForPath(entry->path()) : syncing::PathStateUnsynced;
    row->showEntry(shell::applicationHub().displayNameForPath(entry->path(), entry->isDirectory()), rowColor(state), entry->isDirectory());
    return row;
}

void FolderViewController::commitEditing(platform::TableView&, platform::EditingStyle style,
                                         platform::IndexPath indexPath) {
    const syncing::PathModel* entry = itemForIndexPath(indexPath);
    syncing::PathController* controller = pathController();
    // Nothing is removed for another editing style, for a row that is no longer in the list, or
    // without a path controller to do the removal.
    if (style != platform::EditingStyle::Delete || !entry || !controller) return;
    // The row goes when the removal's notification has the folder listed anew.
    if (platform::Result<void> removed = controller->removeItemAtPath(entry->path()); !removed)
        presentError(removed.error());
}

bool FolderViewController::contextMenuRequested(const platform::ContextMenuRequest& request) {
    FolderView& list = folderView();
    std::optional<platform::IndexPath> row;
    // A request with a place means the row under it, and finding none there does not fall back to
    // the selection. One without a place, as from the keyboard, means the selected row, and only
    // while the table has the keys.
    if (std::optional<platform::Point> point = request.location(list)) row = list.indexPathForRow(*point);
    else if (list.isFirstResponder()) row = list.indexPathForSelectedRow();
    const syncing::PathModel* entry = row ? itemForIndexPath(*row) : nullptr;
    if (!entry) return false;
    list.becomeFirstResponder();
    // A delete button left out by a swipe is put away first, so the row does not offer deletion
    // twice.
    list.hideDeleteConfirmation();
    // By path: the rows may be listed anew while the menu is open.
    std::weak_ptr<platform::UIViewController> weak = weak_from_this();
    platform::EditMenu& menu = platform::EditMenu::shared();
    menu.setItems({{platform::localized(u"Delete"), [weak, path = entry->path()] {
                        auto screen = std::static_pointer_cast<FolderViewController>(weak.lock());
                        if (!screen) return;
                        // The row is looked up by path when Delete is chosen. If a new file has
                        // pushed the entry from row 2 to row 3, row 3 is deleted; if the entry has
                        // gone, nothing happens.
                        if (std::optional<std::size_t> at = screen->rowForItemAtPath(path))
                            screen->folderView().commitDeletion({0, static_cast<int>(*at)});
                    }}});
    menu.setTargetRect(list.rectForRow(*row), &list);
    menu.setVisible(true, true);
    // The answer is whether the menu really came up, not merely that it was asked for.
    return menu.isVisible();
}

// Tells the user about an entry's sync trouble and decides whether the tap may go on. Each return
// fills the outer optional; an empty inner one names no row to select, as for the two placeholder
// states, which have no content to open.
std::optional<std::optional<platform::IndexPath>> FolderViewController::willSelect(platform::TableView&,
                                                                                   platform::IndexPath indexPath) {
    const syncing::PathModel* entry = itemForIndexPath(indexPath);
    syncing::PathController* controller = pathController();
    // With no entry or no path controller there is no state to object to, so the tap goes through.
    if (!entry || !controller) return std::optional<platform::IndexPath>(indexPath);
    const std::u16string name = platform::u16(entry->name());
    switch (controller->stateForPath(entry->path())) {
        case syncing::PathStateError: {
            std::optional<platform::Error> error = controller->errorForPath(entry->path());
            // The cause goes on a line of its own through the second %@ of the message; when no
            // error is recorded, that part is empty.
            const std::u16string detail =
                error ? platform::format(u"\n %@", {error->localizedDescription}) : std::u16string();
            presentMessage(hub(), platform::format(platform::localized(
                                                       u"There was an error syncing “%@”. It may be out of date.%@"),
                                                   {name, detail}));
            // A document with a sync error can still be opened, since the message only warns that
            // it may be out of date.
            return std::optional<platform::IndexPath>(indexPath);
        }
        case syncing::PathStateTemporaryPlaceholder:
            presentMessage(hub(), platform::format(platform::localized(u"“%@” is downloading from Dropbox and can't be "
                                                                       u"opened until the download is complete."),
                                                   {name}));
            return std::optional<platform::IndexPath>(std::nullopt);
        case syncing::PathStatePermanentPlaceholder:
            presentMessage(hub(), platform::format(platform::localized(
                                                       u"“%@” did not have a recognized file extension and won't be "
                                                       u"downloaded. You can add custom extensions in the View "
                                                       u"preferences."),
                                                   {name}));
            return std::optional<platform::IndexPath>(std::nullopt);
        default: return std::optional<platform::IndexPath>(indexPath);
    }
}

void FolderViewController::didSelect(platform::TableView&, platform::IndexPath indexPath) {
    const syncing::PathModel* entry = itemForIndexPath(indexPath);
    if (!entry) return;
    // The path is copied because entry points into items_, which a listing started by the opening
    // could replace.
    const std::string tapped = entry->path();
    syncing::PathController* controller = pathController();
    // With no open file the optional is empty and does not equal the tapped path, so the item
    // counts as not open.
    const bool isOpenDocument = controller && controller->openFilePath() == tapped;
    // On a full-screen iPad the open document is shown beside the folder; one only remembered as
    // open (the window came back from the system document browser with a new hub) opens.
    if (isOpenDocument && !(inPadWindowBesideOthers() && inLocalDocWindow()) && isShownInAPane(tapped)) return;
    // Opening another item can take this screen off its stack. The extra reference keeps it alive
    // until refreshSelection_ has been set again below.
    std::shared_ptr<platform::UIViewController> keep = shared_from_this();
    // While the flag is down, a listing that completes does not clear the tapped row, and neither
    // it nor viewWillAppear schedules a new selection.
    refreshSelection_ = false;
    hub().openItem(tapped, true);
    refreshSelection_ = true;
}

MenuView* FolderViewController::pathViewPopupMenuView(PathViewController&) {
    std::shared_ptr<MenuView> menu = MenuView::sharedInstance();
    // The menu is one shared object, so items left by its last user have to go first.
    menu->removeAllItems();
    auto item = [&](const char16_t* text, const char* choice) {
        // The choice is stored as a std::string on purpose: the any_cast that reads it back would
        // not match a const char*.
        menu->addItem(MenuViewItem::menuViewItem(platform::localized(text), 1, true, false, std::string(choice)));
    };
    item(u"Rename", "rename");
    // Import is offered only from system version 8.0 on.
    if (platform::UiContext::current()->device().systemAtLeast(8, 0)) item(u"Import From Cloud Storage", "import");
    menu->addItem(MenuViewItem::separatorItem());
    item(u"Sync All Now", "sync");
    item(u"Sync This Folder", "sync-directory");
    menu->setTarget(weak_from_this());
    std::weak_ptr<platform::UIViewController> weak = weak_from_this();
    // The shared menu can outlive this screen, so its action holds the screen weakly and does
    // nothing once it is gone.
    menu->setAction([weak](MenuView& chosen) {
        if (auto self = std::static_pointer_cast<FolderViewController>(weak.lock())) self->pathViewPopupMenuViewChoice(chosen);
    });
    return menu.get();
}

void FolderViewController::pathViewPopupMenuViewChoice(MenuView& menu) {
    std::string choice;
    // The last selected item decides. With no selection, or an item whose data is not a string
    // such as a separator, the choice stays empty and the menu just closes.
    if (!menu.selectedItems().empty())
        if (const auto* data = std::any_cast<std::string>(&menu.selectedItems().back()->userData)) choice = *data;
    if (choice == "import")
        import();
    else if (choice == "sync")
        sync();
    else if (choice == "sync-directory")
        syncDirectory();
    else if (choice == "rename")
        rename();
    // The menu is closed after the chosen command has been started, and also when no command
    // matched.
    menu.close();
}

void FolderViewController::presentError(const platform::Error& error) {
    // Goes through the hub of the window that holds this screen, so the error appears there and
    // not in another window.
    hub().presentError(error);
}

}  // namespace browser
