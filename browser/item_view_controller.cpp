/*
 * Carries what folder and document screens have in common. The title controller holds the item's
 * path and reports edits back through the delegate methods, while a recorded modification time
 * tells whether the disk has moved on. Scroll offsets are kept in the user defaults by path. Open
 * paths and syncs go through itemServices(), and without it those calls do nothing.
 */
#include "browser/item_view_controller.hpp"

#include "browser/content_view_services.hpp"
#include "browser/item_services.hpp"
#include "browser/path_view_wrapper.hpp"
#include "platform/foundation/archive.hpp"
#include "platform/foundation/file_manager.hpp"
#include "platform/foundation/path.hpp"
#include "platform/foundation/user_defaults.hpp"
#include "platform/ui/scroll_view.hpp"
#include "platform/ui/view.hpp"
#include "support/shared_string_flags.hpp"
#include "shell/window_mode_host.hpp"
#include "sync/path_controller.hpp"

namespace browser {
namespace {

constexpr std::string_view kClassKey = "$class";
constexpr char16_t kPointClass[] = u"Point";

// The class tag lets pointFromValue tell a point from another dictionary: {0, 120} becomes $class
// "Point", x 0, y 120. Change both functions together, since offsets stored earlier are read back.
platform::Value pointValue(platform::Point point) {
    return platform::Value(platform::Dict{{std::string(kClassKey), platform::Value(kPointClass)},
                                          {"x", platform::Value(point.x)},
                                          {"y", platform::Value(point.y)}});
}

// A missing or mistyped part gives no point at all rather than a half-read one, so a bad entry is
// simply not restored.
std::optional<platform::Point> pointFromValue(const platform::Value& value) {
    const platform::Value* tag = value.find(kClassKey);
    const platform::Value* x = value.find("x");
    const platform::Value* y = value.find("y");
    if (!tag || !tag->asString() || *tag->asString() != kPointClass || !x || !y) return std::nullopt;
    auto px = x->asReal(), py = y->asReal();
    if (!px || !py) return std::nullopt;
    return platform::Point{*px, *py};
}

// The stored offsets; none when nothing readable is stored.
std::optional<platform::Dict> storedOffsets() {
    auto data = platform::UserDefaults::standard().data(OpenDocumentContentOffsetDefaultsKey);
    if (!data) return std::nullopt;
    auto value = platform::unarchive(*data);
    if (!value || !value->asDict()) return std::nullopt;
    return *value->asDict();
}

// Null both when no services are installed and when they have no controller, so callers need a
// single check.
syncing::PathController* pathController() {
    ItemServices* services = itemServices();
    return services ? services->pathController() : nullptr;
}

}  // namespace

ItemViewController::ItemViewController(Kind kind, std::shared_ptr<PathViewController> pathViewController,
                                       const std::string& path)
    : kind_(kind), pathViewController_(std::move(pathViewController)) {
    // The title controller must not be null. Messages it sends during this constructor reach this
    // class's own overrides, not a subclass's, because the subclass is not built yet.
    pathViewController_->setDelegate(this);
    pathViewController_->setPath(path, isFolderViewController());
}

// The title controller is shared and may outlive this object, so its raw pointer back must be
// cleared.
ItemViewController::~ItemViewController() { pathViewController_->setDelegate(nullptr); }

const std::string& ItemViewController::path() const { return pathViewController_->path(); }

void ItemViewController::setPath(const std::string& path) {
    // With no delegate set, the change sends this object no messages. The previous delegate is put
    // back rather than assumed to be this one. As pathViewDidChangePath is bypassed, the open path
    // is saved below instead.
    PathViewControllerDelegate* delegate = pathViewController_->delegate();
    pathViewController_->setDelegate(nullptr);
    pathViewController_->setPath(path, isFolderViewController());
    pathViewController_->setDelegate(delegate);
    if (inLocalDocWindow()) saveOpenPathsState();
}

bool ItemViewController::inLocalDocWindow() const {
    return shell::isLocalDocMode(static_cast<const platform::View*>(viewIfLoaded().get()));
}

std::shared_ptr<platform::ScrollView> ItemViewController::scrollView() {
    return std::dynamic_pointer_cast<platform::ScrollView>(view());
}

void ItemViewController::viewWillAppear(bool animated) { syncViewWithDisk(animated); }

void ItemViewController::syncViewWithDisk(bool) {
    platform::FileInfo info = platform::FileManager::shared().stat(path());
    // changedOnDisk makes the same conversion, 1500000000 ns to 1.5 s, and compares for equality.
    // Changing only one of the two would make untouched files look changed.
    if (info.exists)
        lastModificationDate_ = platform::Date{static_cast<double>(info.mtimeNs) / 1e9};
    else
        lastModificationDate_.reset();
}

// A missing file counts as changed only if a date was recorded, that is, if it was there at the
// last read. A file that exists with no date recorded counts as changed too.
bool ItemViewController::changedOnDisk() const {
    const platform::FileInfo info = platform::FileManager::shared().stat(path());
    if (!info.exists) return lastModificationDate_.has_value();
    return lastModificationDate_ != platform::Date{static_cast<double>(info.mtimeNs) / 1e9};
}

void ItemViewController::saveOpenPathsState() {
    syncing::PathController* controller = pathController();
    if (!controller) return;
    // Whatever is not a file, a bare Kind::Item included, is remembered as the open folder.
    if (isFileViewController())
        controller->setOpenFilePath(path());
    else
        controller->setOpenFolderPath(path());
}

void ItemViewController::rename() {
    std::shared_ptr<PathViewWrapper> wrapper = pathViewController_->pathViewWrapper();
    if (!wrapper) return;
    wrapper->pathView().becomeFirstResponder();
    wrapper->selectAllWithNoMenuController();
}

void ItemViewController::sync() {
    ItemServices* services = itemServices();
    if (!services) return;
    // Folder syncs started from here may show their names in the progress alert.
    shell::sharedStringFlags().BeginFullSyncNoAlert = "BeginFullSyncNoAlert";
    // Asked for only if loaded, so that starting a sync does not build the view. Without one, a
    // null window is passed on.
    std::shared_ptr<platform::View> shown = viewIfLoaded();
    services->beginFullSync(shown ? shown->window() : nullptr);
}

void ItemViewController::syncDirectory() {
    if (syncing::PathController* controller = pathController()) controller->enqueueFolderSyncPathOperationRequest(path());
}

// Reads the whole dictionary, replaces this path's entry and writes everything back, so the
// offsets of other items stay. If nothing readable is stored, it starts from an empty one. Nothing
// is saved without a loaded scroll view or for a path with no last component.
void ItemViewController::saveContentOffset() {
    std::shared_ptr<platform::View> shown = viewIfLoaded();
    auto* scroller = dynamic_cast<platform::ScrollView*>(shown.get());
    if (!scroller || platform::path::lastComponent(path()).empty()) return;
    platform::Dict offsets = storedOffsets().value_or(platform::Dict{});
    offsets.insert_or_assign(path(), pointValue(scroller->contentOffset()));
    platform::UserDefaults::standard().set(OpenDocumentContentOffsetDefaultsKey,
                                           platform::Value(platform::archive(platform::Value(std::move(offsets)))));
}

void ItemViewController::restoreContentOffset() {
    std::shared_ptr<platform::View> shown = viewIfLoaded();
    auto* scroller = dynamic_cast<platform::ScrollView*>(shown.get());
    if (!scroller || platform::path::lastComponent(path()).empty()) return;
    std::optional<platform::Dict> offsets = storedOffsets();
    if (!offsets) return;
    auto found = offsets->find(path());
    // An item never saved under this path keeps its present position. Entries are found by exact
    // path, so an offset saved before a move is not found under the new one.
    if (found == offsets->end()) return;
    if (auto offset = pointFromValue(found->second)) scroller->setContentOffset(*offset, true);
}

MenuView* ItemViewController::pathViewPopupMenuView(PathViewController&) { return nullptr; }

std::u16string ItemViewController::windowTitle() const {
    if (pathViewController_ && pathViewController_->title()) return *pathViewController_->title();
    return shell::ItemController::windowTitle();
}

void ItemViewController::pathViewChangedTitle(PathViewController& controller) {
    setTitle(controller.title().value_or(std::u16string()));
}

// Return in the title hands the keyboard to the content. Content with rows begins editing its
// first row instead of taking focus itself; either way it must first be able to become first
// responder.
void ItemViewController::pathViewReturnKeypressed(PathViewController&) {
    std::shared_ptr<platform::View> content = view();
    if (!content->canBecomeFirstResponder()) return;
    if (auto* rows = dynamic_cast<RowEditingContentView*>(content.get()))
        rows->beginFieldEditorForRow(0);
    else
        content->becomeFirstResponder();
}

void ItemViewController::pathViewWillChangePath(PathViewController&, const std::string&, const std::string&) {}

// Each remembered path follows the change only if it is exactly `from`, so renaming an item that
// is not the open one leaves both alone. Outside a "LOCALDOC" window nothing is updated.
void ItemViewController::pathViewDidChangePath(PathViewController&, const std::string& from, const std::string& to) {
    if (!inLocalDocWindow()) return;
    syncing::PathController* controller = pathController();
    if (!controller) return;
    if (controller->openFolderPath() == from) controller->setOpenFolderPath(to);
    if (controller->openFilePath() == from) controller->setOpenFilePath(to);
}

}  // namespace browser
