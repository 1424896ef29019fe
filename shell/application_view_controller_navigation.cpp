// The hub's navigation: its stacks and root view, opening folders and
// documents by path, new files and folders, searches, state saving, reloads,
// the open document's undo manager and rotation.

#include <vector>

#include "platform/foundation/bundle.hpp"
#include "platform/foundation/file_manager.hpp"
#include "platform/foundation/localized.hpp"
#include "platform/foundation/notification_center.hpp"
#include "platform/foundation/path.hpp"
#include "platform/foundation/run_loop.hpp"
#include "platform/foundation/user_defaults.hpp"
#include "platform/ui/screen.hpp"
#include "platform/ui/ui_context.hpp"
#include "platform/ui/window.hpp"
#include "shell/application_hub.hpp"
#include "shell/application_view.hpp"
#include "shell/application_view_controller.hpp"
#include "shell/navigation_factory.hpp"
#include "shell/reloads_data.hpp"
#include "shell/window_mode_host.hpp"
#include "sync/path_controller.hpp"

namespace shell {
namespace {

// An animated open has moved its screens in before the folder syncs.
constexpr double kSyncAfterAnimatedOpen = 0.4;
// The next turn of the run loop, as the single-precision value the field uses.
constexpr double kNextTurn = static_cast<double>(0.0000001f);

bool isPad() {
    platform::UiContext* ui = platform::UiContext::current();
    return ui && ui->device().idiom == platform::Idiom::Pad;
}

// The longest path both lie in, by whole components.
std::string commonAncestor(const std::string& a, const std::string& b) {
    const std::vector<std::string> left = platform::path::components(a), right = platform::path::components(b);
    std::string common;
    for (std::size_t i = 0; i < left.size() && i < right.size() && left[i] == right[i]; ++i)
        common = common.empty() ? left[i] : platform::path::append(common, left[i]);
    return common;
}

// The components of `path` below its ancestor `base`, each as a full path, from the top down.
std::vector<std::string> pathsBelow(const std::string& base, const std::string& path) {
    const std::vector<std::string> all = platform::path::components(path);
    const std::size_t skip = base.empty() ? 0 : platform::path::components(base).size();
    std::vector<std::string> paths;
    std::string current = base;
    for (std::size_t i = skip; i < all.size(); ++i) {
        current = current.empty() ? all[i] : platform::path::append(current, all[i]);
        paths.push_back(current);
    }
    return paths;
}

}  // namespace

void ApplicationViewController::makeBrowsers() {
    if (browsersMade_) return;
    browsersMade_ = true;
    if (NavigationFactory* factory = navigationFactory()) {
        primaryBrowser_ = factory->makeBrowserViewController();
        secondaryBrowser_ = factory->makeBrowserViewController();
    }
}

NavigationStack* ApplicationViewController::primaryBrowser() {
    makeBrowsers();
    return primaryBrowser_.get();
}

NavigationStack* ApplicationViewController::secondaryBrowser() {
    makeBrowsers();
    return secondaryBrowser_.get();
}

ItemController* ApplicationViewController::currentItem(NavigationStack* stack) const {
    return stack ? stack->currentItemViewController() : nullptr;
}

std::u16string ApplicationViewController::windowTitle() const {
    for (NavigationStack* stack : {secondaryBrowser_.get(), primaryBrowser_.get()})
        if (ItemController* item = currentItem(stack); item && !item->path().empty()) return item->windowTitle();
    return title;
}

void ApplicationViewController::loadView() {
    auto root = std::make_shared<ApplicationView>(platform::Screen::main().bounds());
    root->setAutoresizingMask(platform::autoresizing::FlexibleWidth | platform::autoresizing::FlexibleHeight);
    setView(std::move(root));
}

void ApplicationViewController::viewDidLoad() {
    const bool fullScreen = isInFullScreen();
    ApplicationView& root = applicationView();
    if (NavigationStack* primary = primaryBrowser()) {
        primary->setIsPrimaryBrowser(true);
        primary->viewWillAppear(false);
        root.setPrimaryView(primary->paneView());
    }
    if (NavigationStack* secondary = secondaryBrowser(); secondary && isPad() && fullScreen) {
        secondary->viewWillAppear(false);
        root.setSecondaryView(secondary->paneView());
    }
}

ApplicationView& ApplicationViewController::applicationView() { return static_cast<ApplicationView&>(*view()); }

bool ApplicationViewController::isInFullScreen() const {
    std::shared_ptr<platform::View> shown = viewIfLoaded();
    platform::Window* window = shown ? shown->window() : nullptr;
    return !window || window->isFullScreen();
}

bool ApplicationViewController::isNewCloudWindow() const {
    return isNewCloudMode(static_cast<const platform::View*>(viewIfLoaded().get()));
}

bool ApplicationViewController::openItem(const std::string& path, bool animated) {
    return openItem(path, false, !isNewCloudWindow(), animated);
}

bool ApplicationViewController::openItem(const std::string& requested, bool editingPath, bool allowAutosync,
                                         bool animated) {
    const bool fullScreen = isInFullScreen();
    // A single document: the system document browser shows it, except in the
    // document pane of a tablet in full screen.
    if (isNewCloudWindow()) return isPad() && fullScreen ? replaceDocumentInPane(requested, editingPath) : true;

    std::string path = platform::path::standardized(requested);
    for (;;) {
        if (disableOpenItems_) return false;
        const platform::FileInfo info = platform::FileManager::shared().stat(path, true);
        if (info.exists && info.isDirectory) return openFolder(path, editingPath, allowAutosync, animated);
        if (info.exists) return openFile(path, editingPath, allowAutosync, animated, fullScreen);
        // A vanished item opens its nearest existing folder, never one at or above the local root.
        syncing::PathController* paths = applicationPathController();
        if (!paths || path == platform::path::standardized(paths->localRoot()) ||
            !platform::path::isWithin(paths->localRoot(), path))
            return false;
        path = platform::path::deletingLastComponent(path);
    }
}

bool ApplicationViewController::openFolder(const std::string& path, bool editingPath, bool allowAutosync,
                                           bool animated) {
    NavigationStack* stack = primaryBrowser();
    NavigationFactory* factory = navigationFactory();
    if (!stack || !factory) return false;

    // What the stack shows decides the pops: from the top, every screen that
    // is a document or not the target or a folder containing it.
    const std::vector<ItemController*> items = stack->itemViewControllers();
    std::size_t kept = items.size();
    while (kept > 0 &&
           (items[kept - 1]->isFileViewController() || !platform::path::isWithin(items[kept - 1]->path(), path)))
        --kept;
    // An emptied stack starts again from the folder that holds Documents.
    const std::string base =
        kept > 0
            ? items[kept - 1]->path()
            : commonAncestor(path, platform::path::deletingLastComponent(platform::FileManager::shared().documents()));

    std::vector<std::shared_ptr<ItemController>> folders;
    for (const std::string& folderPath : pathsBelow(base, path)) {
        std::shared_ptr<ItemController> folder = factory->makeFolderViewController(folderPath);
        if (!folder) return false;
        folders.push_back(std::move(folder));
    }

    disableOpenItems_ = true;
    stack->beginUpdates();
    for (std::size_t i = kept; i < items.size(); ++i) stack->pop(animated);
    for (auto& folder : folders) stack->push(std::move(folder), animated);
    stack->endUpdates(editingPath);
    disableOpenItems_ = false;

    if (allowAutosync) queueFolderSync(path, animated);
    return true;
}

bool ApplicationViewController::openFile(const std::string& path, bool editingPath, bool allowAutosync, bool animated,
                                         bool fullScreen) {
    if (isPad() && fullScreen) {
        if (!replaceDocumentInPane(path, editingPath)) return false;
    } else if (!showsDocument(primaryBrowser(), path)) {
        NavigationStack* stack = primaryBrowser();
        if (!stack) return false;
        NavigationFactory* factory = navigationFactory();
        std::shared_ptr<ItemController> document = factory ? factory->makeDocumentViewController(path) : nullptr;
        if (!document) return false;
        // Whatever the stack shows stays below the document.
        stack->beginUpdates();
        stack->push(std::move(document), animated);
        stack->endUpdates(editingPath);
    }
    if (allowAutosync) queueFolderSync(platform::path::deletingLastComponent(path), animated);
    return true;
}

bool ApplicationViewController::showsDocument(NavigationStack* stack, const std::string& path) {
    const ItemController* current = stack ? stack->currentItemViewController() : nullptr;
    return current && current->isFileViewController() && platform::path::standardized(current->path()) == path;
}

bool ApplicationViewController::replaceDocumentInPane(const std::string& path, bool editingPath) {
    NavigationStack* stack = secondaryBrowser();
    // Asked again for the document it shows (a start asks at launch, as the scene
    // connects, as its window is laid out, and for a URL): the one opened, or
    // being read, stays rather than being read and parsed once more.
    if (showsDocument(stack, platform::path::standardized(path))) return true;
    // No pane yet (a scene that connects before its hub is laid out): no screen is made only to be dropped.
    if (!stack) return false;
    NavigationFactory* factory = navigationFactory();
    std::shared_ptr<ItemController> document = factory ? factory->makeDocumentViewController(path) : nullptr;
    if (!document) return false;
    stack->beginUpdates();
    if (stack->currentItemViewController()) stack->pop(false);
    stack->push(std::move(document), false);
    stack->endUpdates(editingPath);
    return true;
}

void ApplicationViewController::queueFolderSync(const std::string& folder, bool animated) {
    if (!applicationPathController() || !syncing::PathController::syncAutomatically()) return;
    auto enqueue = [folder] {
        if (syncing::PathController* paths = applicationPathController())
            paths->enqueueFolderSyncPathOperationRequest(folder);
    };
    if (animated)
        platform::RunLoop::main().performAfter(kSyncAfterAnimatedOpen, {this, "enqueueFolderSyncPathOperationRequest"},
                                               enqueue, weak_from_this());
    else
        enqueue();
}

void ApplicationViewController::newFile() { newItem(false); }

void ApplicationViewController::newFolder() { newItem(true); }

void ApplicationViewController::newItem(bool folder) {
    platform::UserActivity activity;
    activity.activityType = platform::Bundle::main().identifier() + (folder ? ".newFolder" : ".newFile");
    activity.title = platform::localized(folder ? u"New Folder" : u"New File");
    activity.userInfo = folder ? platform::Dict{{"testFolder", platform::Value(u"testFolderValue")}}
                               : platform::Dict{{"testKey", platform::Value(u"testValue")}};
    activity.eligibleForSearch = true;
    activity.eligibleForPrediction = true;
    userActivity = std::move(activity);

    // The keyboard goes from the field being edited to the new item's title.
    ApplicationView& root = applicationView();
    root.setIgnoreNextkeyboardHideShowIfKeyboardIsShowing(true);
    bool opened = false;
    if (syncing::PathController* paths = applicationPathController()) {
        platform::Result<std::string> made = paths->createItemAtPath(std::nullopt, folder);
        if (made)
            opened = openItem(*made, true, false, true);
        else
            presentError(made.error());
    }
    // Without a new title to edit, the keyboard's next hide and show are real ones.
    if (!opened) root.setIgnoreNextkeyboardHideShowIfKeyboardIsShowing(false);
}

void ApplicationViewController::search(const std::u16string& text) { searchIn(primaryBrowser(), text); }

void ApplicationViewController::searchPad(const std::u16string& text) { searchIn(secondaryBrowser(), text); }

void ApplicationViewController::searchIn(NavigationStack* stack, const std::u16string& text) {
    ItemController* item = currentItem(stack);
    SearchFieldController* field = item ? item->searchFieldController() : nullptr;
    if (!field) return;
    field->updateSearchText(text);
    field->handOverSearchTextAfterDelay(kNextTurn);
}

void ApplicationViewController::saveState() {
    // What is being typed is written too: the window is being left.
    for (NavigationStack* stack : {primaryBrowser(), secondaryBrowser()})
        if (ItemController* item = currentItem(stack)) item->saveNow();
    platform::UserDefaults::standard().synchronize();
}

void ApplicationViewController::reloadData() {
    for (NavigationStack* stack : {primaryBrowser(), secondaryBrowser()})
        if (ItemController* item = currentItem(stack))
            if (std::shared_ptr<platform::View> content = item->viewIfLoaded()) reloadDataIfImplemented(*content);
}

platform::UndoManager* ApplicationViewController::undoManager() const {
    for (const auto& stack : {primaryBrowser_, secondaryBrowser_})
        if (ItemController* item = currentItem(stack.get()); item && item->isFileViewController())
            return item->undoManager();
    return nullptr;
}

void ApplicationViewController::willRotate(platform::Orientation to, double duration) {
    UIViewController::willRotate(to, duration);
    if (std::shared_ptr<platform::View> shown = viewIfLoaded()) shown->setNeedsLayout();
    platform::NotificationCenter::defaultCenter().post(
        ApplicationViewWillRotateNotification, this,
        platform::Dict{{std::string(ToOrientation), platform::Value(static_cast<long long>(to))}});
    for (NavigationStack* stack : {primaryBrowser(), secondaryBrowser()})
        if (ItemController* item = currentItem(stack)) item->willRotate(to, duration);
}

void ApplicationViewController::didRotate(platform::Orientation from) {
    for (NavigationStack* stack : {primaryBrowser(), secondaryBrowser()})
        if (ItemController* item = currentItem(stack)) item->didRotate(from);
}

}  // namespace shell
