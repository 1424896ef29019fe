/*
 * Shows the stored searches in a table and writes edits and deletions back to the cloud-mirrored
 * defaults. The working copy mirrors what the rows show until the next reread, so an operation
 * first copies the entry its row shows, then rereads the store and looks that entry up again, and
 * finally changes and stores the list. Asking for the row count rereads, sorts and stores the
 * list, which is why a reload puts an edited name in its sorted place. Return, Done and the loss
 * of focus all lead to saveToFile, where two members guard against re-entry.
 */
#include "settings/screens/saved_search_view_controller.hpp"

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>

#include "platform/foundation/cloud_key_value_store.hpp"
#include "platform/foundation/dispatch.hpp"
#include "platform/foundation/localized.hpp"
#include "platform/foundation/text.hpp"
#include "platform/foundation/user_defaults.hpp"
#include "platform/ui/bar_button_item.hpp"
#include "platform/ui/navigation_controller.hpp"
#include "platform/ui/navigation_item.hpp"
#include "platform/ui/text_field.hpp"
#include "settings/table/close_button.hpp"
#include "settings/screens/to_do_cell.hpp"
#include "shell/defaults_keys.hpp"
#include "shell/saved_searches.hpp"

namespace settings {
namespace {

constexpr const char* kCellIdentifier = "ToDoCell";

platform::CloudMirroredDefaults savedSearchStore() {
    return platform::CloudMirroredDefaults(platform::UserDefaults::standard(),
                                           platform::CloudKeyValueStore::defaultStore());
}

// A missing key and a value that is not a string both read as empty text, so an incomplete entry
// can still be sorted and shown.
std::u16string entryText(const platform::Value& entry, std::string_view key) {
    const platform::Value* value = entry.find(key);
    return value && value->asString() ? *value->asString() : std::u16string();
}

// Names as the user reads them: the user's language, case ignored.
void sortByName(platform::Array& entries) {
    // Stable, so entries whose names compare equal keep their stored order. The list is sorted
    // again at each row count, and equal names must not change places between what is shown and
    // what is stored.
    std::stable_sort(entries.begin(), entries.end(), [](const platform::Value& a, const platform::Value& b) {
        return platform::compareLocalizedCaseInsensitive(entryText(a, shell::SavedSearchNameKey),
                                                         entryText(b, shell::SavedSearchNameKey)) < 0;
    });
}

}  // namespace

SavedSearchViewController::SavedSearchViewController() = default;

// The fields and the table refer to this screen by plain pointers, and something else may still
// hold them when it goes. Cells already destroyed are skipped through the weak pointers, and a
// field that has since been given another delegate keeps it.
SavedSearchViewController::~SavedSearchViewController() {
    for (const auto& weak : cells_) {
        auto cell = weak.lock();
        if (!cell) continue;
        for (ToDoCell::Field* field : {&cell->toDoTextField(), &cell->toDoTextField1()})
            if (field->delegate == this) field->delegate = nullptr;
    }
    // viewIfLoaded, because view() could build the table just to tear it down.
    if (auto table = std::dynamic_pointer_cast<platform::TableView>(viewIfLoaded())) {
        table->dataSource = nullptr;
        table->tableDelegate = nullptr;
    }
}

// The reference points into the working copy, so do not keep using it across a reread, which
// replaces the contents.
platform::Array& SavedSearchViewController::SavedArray() {
    if (!savedArray_) rereadSavedArray();
    return *savedArray_;
}

void SavedSearchViewController::rereadSavedArray() {
    platform::CloudMirroredDefaults store = savedSearchStore();
    savedArray_ = shell::savedSearches(store);
}

// Writes the complete working copy. Callers reread just before changing it, so that entries added
// by another window are part of what is written.
void SavedSearchViewController::storeSavedArray() {
    platform::CloudMirroredDefaults store = savedSearchStore();
    store.write(shell::StoredFilterKeyXYZ, platform::Value(SavedArray()));
    store.synchronize();
}

void SavedSearchViewController::loadView() {
    auto table = std::make_shared<platform::TableView>(platform::TableStyle::Plain, platform::Rect());
    table->dataSource = this;
    table->tableDelegate = this;
    table->rowHeight = ToDoCell::kRowHeight;
    table->setAutoresizingMask(platform::autoresizing::FlexibleWidth | platform::autoresizing::FlexibleHeight);
    setView(table);
}

// The cast is unchecked and holds because loadView installs a TableView as the view.
platform::TableView& SavedSearchViewController::tableView() { return static_cast<platform::TableView&>(*view()); }

void SavedSearchViewController::viewDidLoad() {
    navigationItem().title = platform::localized(u"Saved Search");
    showCloseButton();
    doneBarButtonItem_ = platform::BarButtonItem::titled(platform::localized(u"Done"), platform::ItemStyle::Plain,
                                                         [this](platform::BarButtonItem&) { onDoneButton(); });
    tableView().registerCell(kCellIdentifier, [this] {
        auto cell = std::make_shared<ToDoCell>(kCellIdentifier);
        // Remembered weakly: the destructor needs to reach the cells, but the table decides how
        // long they live.
        cells_.push_back(cell);
        return cell;
    });
    // The reload is queued rather than run here, and the screen may be gone when its turn comes,
    // so the block holds it weakly.
    std::weak_ptr<UIViewController> weak = weak_from_this();
    platform::dispatchMain([weak] {
        if (auto self = std::static_pointer_cast<SavedSearchViewController>(weak.lock())) self->tableView().reloadData();
    });
}

void SavedSearchViewController::showCloseButton() {
    navigationItem().rightItem = makeCloseButton(*this, &SavedSearchViewController::dismissModalViewControllerAction);
    if (platform::NavigationController* navigation = navigationController()) navigation->updateBars();
}

// Has side effects: the working copy is replaced, sorted and written back. cell() and shownEntry()
// index that same copy, so the sort has to be finished before rows are filled, or a row's number
// would not match its entry.
int SavedSearchViewController::numberOfRows(platform::TableView&, int) {
    // From the store, not the working copy: another window may have added
    // an entry since, and writing the older copy back would lose it.
    rereadSavedArray();
    sortByName(SavedArray());
    storeSavedArray();
    return static_cast<int>(SavedArray().size());
}

std::shared_ptr<platform::TableViewCell> SavedSearchViewController::cell(platform::TableView& tableView,
                                                                         platform::IndexPath path) {
    // Registered in viewDidLoad, which runs as soon as the table is made.
    auto cell = std::static_pointer_cast<ToDoCell>(tableView.dequeueReusableCell(kCellIdentifier));
    const platform::Value& entry = SavedArray().at(static_cast<std::size_t>(path.row));
    ToDoCell::Field& name = cell->toDoTextField();
    ToDoCell::Field& query = cell->toDoTextField1();
    // Cells are reused, so the row has to be set again at each fill. saveToFile finds the entry
    // through indexPath and picks the name or the query by the tag.
    for (ToDoCell::Field* field : {&name, &query}) {
        field->delegate = this;
        field->indexPath = path;
    }
    name.setTag(ToDoCell::kNameTag);
    query.setTag(ToDoCell::kQueryTag);
    name.setText(entryText(entry, shell::SavedSearchNameKey));
    query.setText(entryText(entry, shell::SavedSearchQueryKey));
    return cell;
}

// Returns a copy, because callers reread the list next and a reference into it would not survive.
// A row outside the list, such as the -1 for an unknown field, gives none.
std::optional<platform::Value> SavedSearchViewController::shownEntry(int row) const {
    if (!savedArray_ || row < 0 || row >= static_cast<int>(savedArray_->size())) return std::nullopt;
    return (*savedArray_)[static_cast<std::size_t>(row)];
}

// The row is tried first so that among equal entries the right one is meant: with four entries
// where the last two are equal, row 3 gives 3, while a search from the front would give 2. If
// another window put an entry in front, the entry shown at row 1 no longer matches there and the
// search finds it at 2.
std::optional<std::size_t> SavedSearchViewController::storedIndexOf(const std::optional<platform::Value>& shown,
                                                                    int row) const {
    if (!shown || !savedArray_) return std::nullopt;
    const platform::Array& stored = *savedArray_;
    if (row >= 0 && row < static_cast<int>(stored.size()) && stored[static_cast<std::size_t>(row)] == *shown)
        return static_cast<std::size_t>(row);
    auto found = std::find(stored.begin(), stored.end(), *shown);
    if (found == stored.end()) return std::nullopt;
    return static_cast<std::size_t>(found - stored.begin());
}

// Stores a field's text without losing what other windows did: the entry shown is copied, the list
// reread, the entry found again and its one changed key written. Text that was not changed is
// stored as well. The table is reloaded even if the entry has disappeared, so that its row goes
// too.
void SavedSearchViewController::saveToFile(platform::TextField& field) {
    // Re-entered from the resign below, through shouldEndEditing.
    if (saving_) return;
    saving_ = true;
    auto* indexed = dynamic_cast<ToDoCell::Field*>(&field);
    int row = indexed ? indexed->indexPath.row : -1;
    // Has to come before the reread, after which the same row may hold a different entry.
    std::optional<platform::Value> shown = shownEntry(row);
    rereadSavedArray();
    // An entry deleted elsewhere meanwhile is not brought back.
    if (std::optional<std::size_t> index = storedIndexOf(shown, row)) {
        platform::Value& stored = (*savedArray_)[*index];
        // Starts from the stored dictionary so that keys this screen does not show survive the
        // edit. An entry that is no dictionary is replaced by a new one.
        platform::Dict entry = stored.asDict() ? *stored.asDict() : platform::Dict();
        if (field.tag() == ToDoCell::kNameTag)
            entry[std::string(shell::SavedSearchNameKey)] = platform::Value(field.text());
        else if (field.tag() == ToDoCell::kQueryTag)
            entry[std::string(shell::SavedSearchQueryKey)] = platform::Value(field.text());
        stored = platform::Value(std::move(entry));
        storeSavedArray();
    }
    tableView().reloadData();
    // After Return the field still has the focus and is asked to give it up here. When the call
    // came from shouldEndEditing, ending_ names this field and the step is skipped.
    if (ending_ != &field) field.resignFirstResponder();
    saving_ = false;
}

// Deletes the entry the row shows, wherever it now stands in the stored list. If it was already
// removed elsewhere, nothing is erased or stored, and the reload brings the table up to date.
void SavedSearchViewController::commitEditing(platform::TableView& tableView, platform::EditingStyle style,
                                              platform::IndexPath path) {
    if (style != platform::EditingStyle::Delete) return;
    std::optional<platform::Value> shown = shownEntry(path.row);
    // Copied before the reread so that the two lists can be compared. The comparison must also
    // come before the erase, which would make them differ in any case.
    std::optional<platform::Array> shownList = savedArray_;
    rereadSavedArray();
    std::optional<std::size_t> index = storedIndexOf(shown, path.row);
    bool unchanged = shownList == savedArray_;
    if (index) {
        savedArray_->erase(savedArray_->begin() + static_cast<std::ptrdiff_t>(*index));
        storeSavedArray();
    }
    // The row can only be taken out alone when the rest of the list is as shown.
    if (index && unchanged && tableView.numberOfRows(path.section) == static_cast<int>(shownList->size())) {
        tableView.deleteRows({path}, platform::RowAnimation::Fade);
        renumberVisibleRows(tableView);
    } else {
        tableView.reloadData();
    }
}

void SavedSearchViewController::renumberVisibleRows(platform::TableView& tableView) {
    // The rows below a deleted one move up in cells that are not filled
    // again; their fields must point at their new rows, or an edit there
    // would land in the entry below.
    for (const platform::IndexPath& path : tableView.indexPathsForVisibleRows())
        if (auto* cell = dynamic_cast<ToDoCell*>(tableView.cellForRow(path))) {
            cell->toDoTextField().indexPath = path;
            cell->toDoTextField1().indexPath = path;
        }
}

// Storing never keeps the field from ending: the answer is true even when the entry was not found.
bool SavedSearchViewController::shouldEndEditing(platform::TextInput& field) {
    if (auto* text = dynamic_cast<platform::TextField*>(&field)) {
        // The field is resigning already: saveToFile must not resign it again.
        ending_ = &field;
        saveToFile(*text);
        ending_ = nullptr;
    }
    return true;
}

// saveToFile also resigns the field, which calls shouldEndEditing while saving_ is set. The inner
// call returns at once, so the text is stored a single time.
bool SavedSearchViewController::shouldReturn(platform::TextInput& field) {
    if (auto* text = dynamic_cast<platform::TextField*>(&field)) saveToFile(*text);
    return true;
}

void SavedSearchViewController::didBeginEditing(platform::TextInput&) {
    navigationItem().rightItem = doneBarButtonItem_;
    if (platform::NavigationController* navigation = navigationController()) navigation->updateBars();
}

void SavedSearchViewController::didEndEditing(platform::TextInput&) { showCloseButton(); }

// The request reaches shouldEndEditing, which stores the text, and didEndEditing then puts the
// close button back.
void SavedSearchViewController::onDoneButton() {
    // Asking the field to end, not forcing it, lets it store its text first.
    view()->endEditing(false);
}

void SavedSearchViewController::dismissModalViewControllerAction() {
    // Dismissing through the navigation controller closes the whole sheet and not just this list.
    // The screen dismisses itself when it stands alone.
    if (platform::NavigationController* navigation = navigationController())
        navigation->dismiss(true);
    else
        dismiss(true);
    savedSearchStore().synchronize();
}

}  // namespace settings
