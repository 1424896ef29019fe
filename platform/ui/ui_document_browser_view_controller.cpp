/*
 * Lets the user browse folders, pick documents, create new ones and run custom actions on them.
 * folder_ drives what is shown: without it the list holds the locations, with it the folder's
 * subfolders and the files of accepted types. reloadEntries turns it into entries_ and
 * shownTitle_, then refreshes the bar and the table, which reads entries_ through the data source
 * methods. Picks and creation requests go to the delegate; an import does its file work on a
 * background queue and reports on the main thread. Handlers that may run late hold the browser
 * weakly.
 */
#include "platform/ui/ui_document_browser_view_controller.hpp"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "platform/foundation/bundle.hpp"
#include "platform/foundation/dispatch.hpp"
#include "platform/foundation/file_manager.hpp"
#include "platform/foundation/localized.hpp"
#include "platform/foundation/path.hpp"
#include "platform/foundation/system_log.hpp"
#include "platform/foundation/text.hpp"
#include "platform/foundation/uti.hpp"
#include "platform/ui/application.hpp"
#include "platform/ui/bar_button_item.hpp"
#include "platform/ui/edit_menu.hpp"
#include "platform/ui/gesture_recognizer.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/ui_toolbar.hpp"

namespace platform {
namespace {

constexpr const char* kCellIdentifier = "DocumentBrowserCell";
constexpr double kItemGap = 8;

// A function-local static: one hook for all browsers, made on first use.
std::function<void()>& repeatedImportHook() {
    static std::function<void()> hook;
    return hook;
}

// The bar on top, the list below it, under the status bar when it shows.
class DocumentBrowserView : public View {
public:
    DocumentBrowserView(std::shared_ptr<UIToolbar> bar, std::shared_ptr<TableView> table)
        : bar_(std::move(bar)), table_(std::move(table)) {
        addSubview(bar_);
        addSubview(table_);
    }

    void layoutSubviews() override {
        Size size = bounds().size;
        double top = Application::shared().statusBarFrame().size.height;
        bar_->setFrame(Rect(0, top, size.width, UIToolbar::kHeight));
        double below = top + UIToolbar::kHeight;
        // In a view too short for the status bar and the toolbar, the list gets height 0, not a
        // negative one.
        table_->setFrame(Rect(0, below, size.width, std::max(0.0, size.height - below)));
    }

    std::string className() const override { return "DocumentBrowserView"; }

private:
    std::shared_ptr<UIToolbar> bar_;
    std::shared_ptr<TableView> table_;
};

std::shared_ptr<BarButtonItem> fixedSpace(double width) {
    auto space = BarButtonItem::system(SystemItem::FixedSpace);
    space->width = width;
    return space;
}

// "name.ext", else "name 2.ext", "name 3.ext", ... in the folder.
std::string unusedPath(const std::string& folder, const std::string& name) {
    FileManager files;
    std::string candidate = path::append(folder, name);
    std::string stem = path::deletingExtension(name), extension = path::extension(name);
    // Counting starts at 2 because the plain name stands for the first. A name without an
    // extension, such as "notes", becomes "notes 2".
    for (int n = 2; files.stat(candidate).exists; ++n) {
        std::string numbered = stem + " " + std::to_string(n);
        candidate = path::append(folder, extension.empty() ? numbered : path::appendingExtension(numbered, extension));
    }
    return candidate;
}

// Uses the last part of the bundle identifier: "org.example.Notes" gives "Notes", and an
// identifier without a dot is used whole. If nothing is left, as after a final dot, the localized
// word stands in.
std::u16string appName() {
    std::string identifier = Bundle::main().identifier();
    size_t dot = identifier.rfind('.');
    std::string name = dot == std::string::npos ? identifier : identifier.substr(dot + 1);
    return name.empty() ? localized(u"Documents") : u16(name);
}

}  // namespace

UIDocumentBrowserViewController::UIDocumentBrowserViewController(std::vector<std::string> contentTypes)
    : contentTypes_(std::move(contentTypes)) {
    // With HOME unset or empty, no Home location is added.
    if (const char* home = std::getenv("HOME"); home && *home) providerLocations.push_back({localized(u"Home"), home});
}

UIDocumentBrowserViewController::~UIDocumentBrowserViewController() {
    // The table points back to this object with raw pointers and can outlive it when something
    // else shares it, so they are cleared. table_ is null if the view was never loaded.
    if (table_) {
        table_->dataSource = nullptr;
        table_->tableDelegate = nullptr;
    }
}

void UIDocumentBrowserViewController::setRepeatedImportHook(std::function<void()> hook) {
    repeatedImportHook() = std::move(hook);
}

void UIDocumentBrowserViewController::loadView() {
    bar_ = std::make_shared<UIToolbar>();
    table_ = std::make_shared<TableView>(TableStyle::Plain);
    table_->dataSource = this;
    table_->tableDelegate = this;
    table_->registerCell(kCellIdentifier, [] { return std::make_shared<TableViewCell>(CellStyle::Subtitle, kCellIdentifier); });
    auto press = std::make_shared<LongPressGestureRecognizer>();
    press->action = [this](GestureRecognizer& recognizer) {
        // A long press reports several states; acting on Began alone brings the menu up once per
        // press.
        if (recognizer.state() != GestureState::Began) return;
        // The location is asked for in the table's own coordinates, which indexPathForRow is
        // given. A press outside the rows does nothing.
        if (auto row = table_->indexPathForRow(recognizer.location(table_.get()))) showActions(static_cast<size_t>(row->row));
    };
    table_->addGestureRecognizer(press);
    setView(std::make_shared<DocumentBrowserView>(bar_, table_));
    // The style colours the bar and the list; what is around them is the app's.
    view()->setBackgroundColor(Color::white(1));
    // Needs bar_ and table_ to exist. The entries are filled just after, and that refreshes both
    // again.
    applyStyle();
    reloadEntries();
}

// The folder may have changed on disk while the browser was not showing, so it is listed again.
void UIDocumentBrowserViewController::viewWillAppear(bool) { reloadEntries(); }

// May be called before the view is loaded: updateBar then returns at once, and the bar reads the
// flag when it is first built.
void UIDocumentBrowserViewController::setAllowsDocumentCreation(bool allows) {
    allowsDocumentCreation_ = allows;
    updateBar();
}

void UIDocumentBrowserViewController::setBrowserStyle(BrowserStyle style) {
    browserStyle_ = style;
    applyStyle();
}

void UIDocumentBrowserViewController::setShouldShowFileExtensions(bool shows) {
    showsExtensions_ = shows;
    // Display names are stored in entries_, so the entries have to be rebuilt; reloading the table
    // alone would show the old names.
    reloadEntries();
}

void UIDocumentBrowserViewController::setTintColor(std::optional<Color> color) {
    tint_ = std::move(color);
    updateBar();
}

void UIDocumentBrowserViewController::setAdditionalLeadingItems(std::vector<std::shared_ptr<BarButtonItem>> items) {
    leadingItems_ = std::move(items);
    updateBar();
}

// The app's documents folder always comes first. Provider locations are checked on every call, so
// one that is not a directory at the moment is left out without being removed from
// providerLocations.
std::vector<BrowserLocation> UIDocumentBrowserViewController::locations() const {
    std::vector<BrowserLocation> all{{appName(), FileManager::shared().documents()}};
    for (const BrowserLocation& location : providerLocations)
        if (FileManager::shared().stat(location.path, true).isDirectory) all.push_back(location);
    return all;
}

// An empty optional goes back to the list of locations.
void UIDocumentBrowserViewController::browse(std::optional<std::string> folder) {
    folder_ = std::move(folder);
    reloadEntries();
}

// The extension is dropped only from files, and only while showing extensions is off or was never
// set: the file "plan.txt" shows as "plan", but a folder "plan.old" keeps its full name.
std::u16string UIDocumentBrowserViewController::displayName(const std::string& p, bool isFolder) const {
    std::string name = path::lastComponent(p);
    if (!isFolder && !showsExtensions_.value_or(false)) name = path::deletingExtension(name);
    return u16(name);
}

void UIDocumentBrowserViewController::reloadEntries() {
    entries_.clear();
    if (!folder_) {
        for (const BrowserLocation& location : locations()) entries_.push_back({location.path, location.name, true});
        shownTitle_ = localized(u"Browse");
    } else {
        auto listed = FileManager::shared().contents(*folder_);
        if (!listed) systemLog(u"The folder cannot be listed: " + listed.error().localizedDescription);
        // A folder that cannot be listed shows as empty; its title and back button still work.
        for (const DirEntry& entry : listed ? *listed : std::vector<DirEntry>{}) {
            // Names that begin with a dot are treated as hidden.
            if (entry.name.empty() || entry.name[0] == '.') continue;
            std::string p = path::append(*folder_, entry.diskName);
            const FileInfo info = FileManager::shared().stat(p, true);
            const bool isFolder = info.isDirectory;
            // A named pipe or a device is no document: opening one would wait for a writer.
            if (!isFolder && !info.isRegular) continue;
            // Folders are listed whatever their name, so the user can go down into them. A file
            // needs an extension with a known type that conforms to one of contentTypes_; with no
            // content types, no file is listed.
            if (!isFolder) {
                std::optional<std::string> type = uti::forExtension(path::extension(entry.name));
                bool shown = type && std::any_of(contentTypes_.begin(), contentTypes_.end(),
                                                 [&](const std::string& t) { return uti::conforms(*type, t); });
                if (!shown) continue;
            }
            entries_.push_back({p, displayName(p, isFolder), isFolder});
        }
        // Sorting uses the names as displayed. With extensions hidden, "a.md" and "a.txt" both
        // compare as "a", and the stable sort keeps them in the order listed.
        std::stable_sort(entries_.begin(), entries_.end(), [](const BrowserEntry& a, const BrowserEntry& b) {
            return compareStandard(a.name, b.name) < 0;
        });
        std::vector<BrowserLocation> places = locations();
        // A folder that is itself a location is titled with the location's name, not with the last
        // part of its path.
        auto place = std::find_if(places.begin(), places.end(), [&](const BrowserLocation& l) { return l.path == *folder_; });
        shownTitle_ = place != places.end() ? place->name : u16(path::lastComponent(*folder_));
    }
    // Comes after shownTitle_ is set, since the bar's title label copies it.
    updateBar();
    if (table_) table_->reloadData();
}

void UIDocumentBrowserViewController::updateBar() {
    // There is no bar until loadView has run.
    if (!bar_) return;
    std::vector<std::shared_ptr<BarButtonItem>> items;
    for (const auto& item : leadingItems_) {
        items.push_back(item);
        items.push_back(fixedSpace(kItemGap));
    }
    // The tint goes to the browser's own buttons; the leading items supplied from outside keep
    // their colours.
    auto tinted = [this](std::shared_ptr<BarButtonItem> item) {
        if (tint_) item->titleAttributes.color = *tint_;
        return item;
    };
    if (folder_) {
        std::vector<BrowserLocation> places = locations();
        // At the root of a location, going back leads to the list of locations, so `up` stays
        // empty and the button reads "Browse". Deeper down it leads to the parent: from
        // "/data/a/b", `up` is "/data/a" and the button reads "a".
        bool atPlace = std::any_of(places.begin(), places.end(), [&](const BrowserLocation& l) { return l.path == *folder_; });
        std::optional<std::string> up;
        if (!atPlace) up = path::deletingLastComponent(*folder_);
        std::u16string back = up ? u16(path::lastComponent(*up)) : localized(u"Browse");
        // `up` is captured by value, so the button keeps its target whatever folder_ becomes
        // later.
        items.push_back(tinted(BarButtonItem::titled(u"\u2039 " + back, ItemStyle::Plain, [this, up](BarButtonItem&) { browse(up); })));
    }
    items.push_back(BarButtonItem::system(SystemItem::FlexibleSpace));
    auto title = std::make_shared<Label>();
    title->setText(shownTitle_);
    title->setFont(Font::boldSystem(17));
    title->setTextColor(browserStyle_ == BrowserStyle::Dark ? Color::white(1) : Color::white(0));
    // Sized after the text and the font are set, as both decide the size.
    title->sizeToFit();
    items.push_back(BarButtonItem::custom(title));
    items.push_back(BarButtonItem::system(SystemItem::FlexibleSpace));
    if (allowsDocumentCreation_)
        items.push_back(tinted(BarButtonItem::titled(localized(u"Create Document"), ItemStyle::Plain,
                                                     [this](BarButtonItem&) { userRequestsCreation(); })));
    bar_->setItems(std::move(items));
}

void UIDocumentBrowserViewController::applyStyle() {
    // bar_ and table_ are made together in loadView, so this test covers both.
    if (!table_) return;
    Color paper = browserStyle_ == BrowserStyle::Dark    ? Color::white(0.11)
                  : browserStyle_ == BrowserStyle::Light ? Color::white(0.95)
                                                         : Color::white(1);
    table_->setBackgroundColor(paper);
    bar_->barTint = browserStyle_ == BrowserStyle::Dark ? Color::white(0.16) : Color::white(0.97);
    bar_->setNeedsDisplay();
    // The title label and the cells take their text colour from the style when they are built, so
    // both are made anew.
    updateBar();
    table_->reloadData();
}

int UIDocumentBrowserViewController::numberOfRows(TableView&, int) { return static_cast<int>(entries_.size()); }

std::shared_ptr<TableViewCell> UIDocumentBrowserViewController::cell(TableView& table, IndexPath row) {
    auto cell = table.dequeueReusableCell(kCellIdentifier);
    // at() throws for a row beyond entries_ rather than reading past the end.
    const BrowserEntry& entry = entries_.at(static_cast<size_t>(row.row));
    cell->textLabel().setText(entry.name);
    cell->textLabel().setTextColor(browserStyle_ == BrowserStyle::Dark ? Color::white(1) : Color::white(0));
    // Set on every use, even to nothing: a reused cell would otherwise keep the path of its
    // earlier row.
    cell->detailTextLabel().setText(folder_ ? std::u16string() : u16(entry.path));
    cell->setAccessoryType(entry.isFolder ? Accessory::DisclosureIndicator : Accessory::None);
    return cell;
}

void UIDocumentBrowserViewController::didSelect(TableView& table, IndexPath row) {
    table.deselectRow(row, false);
    // A copy, not a reference: browse() rebuilds entries_ and would leave a reference dangling.
    const BrowserEntry entry = entries_.at(static_cast<size_t>(row.row));
    if (entry.isFolder) browse(entry.path);
    else userPicks({Url::file(entry.path)});
}

void UIDocumentBrowserViewController::userPicks(std::vector<Url> urls) {
    if (urls.empty() || !delegate) return;
    // Only the first URL is kept when multiple picking is off; the list is known not to be empty
    // here.
    if (!allowsPickingMultipleItems) urls.resize(1);
    delegate->didPick(*this, std::move(urls));
}

void UIDocumentBrowserViewController::userRequestsCreation() {
    if (!allowsDocumentCreation_ || !delegate) return;
    // Shared, because the handler may be copied: all copies then see the same flag, and only the
    // first call counts.
    auto answered = std::make_shared<bool>(false);
    std::weak_ptr<UIViewController> weak = weak_from_this();
    delegate->didRequestCreation(*this, [weak, answered](std::optional<Url> url, ImportMode mode) {
        if (*answered) {
            systemLog(u"An import handler was called a second time");
            if (repeatedImportHook()) repeatedImportHook()();
            return;
        }
        *answered = true;
        // The first call uses up the handler even when it brings no URL or ImportMode::None, in
        // which case nothing is imported. The cast is sound because the weak pointer was taken
        // from this very object; it gives null once the browser is gone.
        auto browser = std::static_pointer_cast<UIDocumentBrowserViewController>(weak.lock());
        if (browser && url && mode != ImportMode::None) browser->import(*url, mode);
    });
}

void UIDocumentBrowserViewController::import(const Url& from, ImportMode mode) {
    // The folder is fixed when the import starts, so browsing elsewhere meanwhile does not
    // redirect the file. In the list of locations, the documents folder is used.
    std::string folder = folder_.value_or(FileManager::shared().documents());
    std::string source = from.path();
    std::weak_ptr<UIViewController> weak = weak_from_this();
    // Only a weak reference goes along: if the browser goes away, the move or copy still runs to
    // its end and just the reports are dropped.
    dispatchBackground([weak, from, source, folder, mode] {
        std::string destination = unusedPath(folder, path::lastComponent(source));
        FileManager files;
        Result<void> done = mode == ImportMode::Move ? files.move(source, destination) : files.copy(source, destination);
        dispatchMain([weak, from, destination, done] {
            auto browser = std::static_pointer_cast<UIDocumentBrowserViewController>(weak.lock());
            if (!browser) return;
            // The list is refreshed before the delegate is told, on success and on failure alike.
            browser->reloadEntries();
            if (!browser->delegate) return;
            if (done) browser->delegate->didImport(*browser, from, Url::file(destination));
            else browser->delegate->failedToImport(*browser, from, done.error());
        });
    });
}

// Returns pointers to the elements of customActions, so they must not be kept across a change to
// it. An action has to support every URL: one file of unknown or unsupported type rules it out,
// and so do two files when it takes single items only.
std::vector<const BrowserAction*> UIDocumentBrowserViewController::actionsOffered(const std::vector<Url>& urls) const {
    std::vector<const BrowserAction*> offered;
    if (urls.empty()) return offered;
    for (const BrowserAction& action : customActions) {
        if (urls.size() > 1 && !action.supportsMultipleItems) continue;
        bool all = std::all_of(urls.begin(), urls.end(), [&](const Url& url) {
            std::optional<std::string> type = uti::forExtension(path::extension(url.path()));
            return type && std::any_of(action.supportedContentTypes.begin(), action.supportedContentTypes.end(),
                                       [&](const std::string& t) { return uti::conforms(*type, t); });
        });
        if (all) offered.push_back(&action);
    }
    return offered;
}

bool UIDocumentBrowserViewController::userInvokesCustomAction(std::string_view identifier, std::vector<Url> urls) {
    // Looks among the offered actions only, so an identifier that does not suit these URLs gives
    // false. The first match wins, and true is returned even when it has no handler.
    for (const BrowserAction* action : actionsOffered(urls)) {
        if (action->identifier != identifier) continue;
        if (action->handler) action->handler(std::move(urls));
        return true;
    }
    return false;
}

void UIDocumentBrowserViewController::userTapsLeadingItem(std::size_t index) {
    // An index past the end is ignored.
    if (index < leadingItems_.size()) leadingItems_[index]->trigger();
}

bool UIDocumentBrowserViewController::contextMenuRequested(const ContextMenuRequest& request) {
    std::optional<Point> point = table_ ? request.location(*table_) : std::nullopt;
    std::optional<IndexPath> row = point ? table_->indexPathForRow(*point) : std::nullopt;
    if (!row) return false;
    showActions(static_cast<std::size_t>(row->row));
    // showActions may put up nothing, as for a folder or a file without actions, so the answer is
    // taken from the menu itself.
    return EditMenu::shared().isVisible();
}

void UIDocumentBrowserViewController::showActions(std::size_t row) {
    // Folders have no actions, and a row beyond the entries is ignored.
    if (row >= entries_.size() || entries_[row].isFolder) return;
    std::vector<Url> urls{Url::file(entries_[row].path)};
    std::vector<EditMenu::Item> items;
    for (const BrowserAction* action : actionsOffered(urls)) {
        // The identifier is copied instead of keeping the action pointer, since customActions may
        // change while the menu is up. The tap looks the action up again and checks that it still
        // applies.
        std::string identifier = action->identifier;
        std::weak_ptr<UIViewController> weak = weak_from_this();
        items.push_back({action->title, [weak, identifier, urls] {
                             auto browser = std::static_pointer_cast<UIDocumentBrowserViewController>(weak.lock());
                             if (browser) browser->userInvokesCustomAction(identifier, urls);
                         }});
    }
    // Without actions the shared menu is left as it was.
    if (items.empty()) return;
    EditMenu& menu = EditMenu::shared();
    menu.setItems(std::move(items));
    menu.setTargetRect(table_->rectForRow(IndexPath{0, static_cast<int>(row)}), table_.get());
    menu.setVisible(true, true);
}

}  // namespace platform
