/*
 * Keeps a stack of item controllers and shows the last one in a single pane. push and pop change
 * the stack inside beginUpdates and endUpdates, and only the outermost endUpdates calls
 * showCurrentItem, which hands the item to the BrowserView and then renews the Back button. Going
 * back is no pop: it asks the hub to open the parent folder's path. Notifications of changed paths
 * rewrite the paths of moved items and reload the shown item at most once each. A shared_ptr must
 * own the controller, since push and the Back button need pointers to itself.
 */
#include "browser/browser_view_controller.hpp"

#include <cassert>

#include "browser/browser_view.hpp"
#include "browser/button.hpp"
#include "browser/document_view_controller.hpp"
#include "browser/item_services.hpp"
#include "browser/item_view_controller.hpp"
#include "browser/menu_view.hpp"
#include "browser/path_changes.hpp"
#include "browser/searchbar.hpp"
#include "browser/titlebar.hpp"
#include "platform/foundation/file_manager.hpp"
#include "platform/foundation/localized.hpp"
#include "platform/foundation/notification_center.hpp"
#include "platform/foundation/path.hpp"
#include "platform/graphics/image.hpp"
#include "platform/ui/ui_context.hpp"
#include "platform/ui/window.hpp"
#include "shell/application_hub.hpp"
#include "shell/focus_mode.hpp"
#include "shell/snapshot_fade.hpp"
#include "shell/window_mode_host.hpp"
#include "support/logger.hpp"
#include "support/shared_string_flags.hpp"
#include "sync/path_change_keys.hpp"
#include "sync/path_controller.hpp"

namespace browser {
namespace {

// The picture of the old screen waits this long (a single-precision value) before it fades.
constexpr double kFilesBrowserFadeDelay = static_cast<double>(0.65f);

std::string parentOf(const std::string& path) { return platform::path::deletingLastComponent(path); }

// Without item services or their path controller the documents directory serves as the root, so
// the comparisons with it still work.
std::string localRoot() {
    ItemServices* services = itemServices();
    syncing::PathController* controller = services ? services->pathController() : nullptr;
    return controller ? controller->localRoot() : platform::FileManager::shared().documents();
}

bool isPad() {
    platform::UiContext* ui = platform::UiContext::current();
    return ui && ui->device().idiom == platform::Idiom::Pad;
}

}  // namespace

BrowserViewController::BrowserViewController(std::shared_ptr<platform::UIViewController> documentBrowser)
    : documentBrowserViewController_(std::move(documentBrowser)) {
    // The callbacks hold a plain pointer to the controller, so the observations are kept as
    // members and must not outlast it.
    auto& center = platform::NotificationCenter::defaultCenter();
    pathsObserver_ = center.observe(std::string(syncing::PathsChangedNotification), nullptr,
                                    [this](const platform::Notification& n) { pathsChangedNotification(n); });
    scrollsHeadingsObserver_ = center.observe(std::string(shell::ScrollsHeadingsChangedNotification), nullptr,
                                              [this](const platform::Notification&) { scrollsHeadingsChanged(); });
    focusWillStartObserver_ =
        center.observe(std::string(shell::DocumentFocusModeAnimationWillStart), nullptr,
                       [this](const platform::Notification&) { toggleDocumentFocusModeAnimationWillStart(); });
    focusDidStopObserver_ =
        center.observe(std::string(shell::DocumentFocusModeAnimationDidStop), nullptr,
                       [this](const platform::Notification& n) { toggleDocumentFocusModeAnimationDidStop(n); });
}

// Items held elsewhere can outlive the stack and must not go on naming it as their parent.
BrowserViewController::~BrowserViewController() {
    for (const auto& item : itemViewControllers_) item->setParentViewController(nullptr);
}

void BrowserViewController::loadView() {
    auto pane = std::make_shared<BrowserView>();
    pane->setAutoresizingMask(platform::autoresizing::FlexibleWidth | platform::autoresizing::FlexibleHeight);
    // The setting is read here once; later changes arrive through scrollsHeadingsChanged, which
    // can therefore ignore a pane that is not loaded.
    pane->setHeaderBarsScroll(shell::applicationHub().scrollsHeadings());
    setView(std::move(pane));
}

// The cast holds because loadView installs a BrowserView. Callers that must not cause the pane to
// load ask viewIfLoaded first.
std::shared_ptr<BrowserView> BrowserViewController::browserView() {
    return std::static_pointer_cast<BrowserView>(view());
}

std::shared_ptr<shell::PaneView> BrowserViewController::paneView() { return browserView(); }

ItemViewController* BrowserViewController::currentItemViewController() const {
    return itemViewControllers_.empty() ? nullptr : itemViewControllers_.back().get();
}

std::vector<shell::ItemController*> BrowserViewController::itemViewControllers() const {
    std::vector<shell::ItemController*> items;
    for (const auto& item : itemViewControllers_) items.push_back(item.get());
    return items;
}

void BrowserViewController::beginUpdates() { ++updating_; }

// Only the call that brings the count to zero shows anything. When a caller's own pair surrounds a
// push, the count goes 1, 2, 1 and the push shows nothing; the caller's endUpdates takes it to 0
// and its editingPath is the one that counts. Several changes thus give one transition.
void BrowserViewController::endUpdates(bool editingPath) {
    if (updating_ == 0) {
        RELLUMO_LOG(shell::LogLevelWarn, u"endUpdates without beginUpdates is ignored");
        return;
    }
    if (--updating_ > 0) return;
    showCurrentItem(editingPath);
}

void BrowserViewController::push(std::shared_ptr<shell::ItemController> controller, bool animated) {
    auto item = std::dynamic_pointer_cast<ItemViewController>(std::move(controller));
    // A wrong or null controller stops a debug build; otherwise the stack stays as it was.
    assert(item && "a navigation stack shows item controllers only");
    if (!item) return;
    beginUpdates();
    // The parent is set before the item is shown, so the item can already reach the stack when its
    // view appears.
    item->setParentViewController(std::static_pointer_cast<shell::ViewController>(shared_from_this()));
    itemViewControllers_.push_back(std::move(item));
    // In a batch of several changes the last push or pop decides the direction and the animation.
    updatingIsPush_ = true;
    updatingIsAnimated_ = animated;
    endUpdates(false);
}

// Takes off the top item and shows the one below, or an empty pane after the last. The local
// pointer keeps the item alive during the switch, and the caller receives it without a parent.
std::shared_ptr<shell::ItemController> BrowserViewController::pop(bool animated) {
    if (itemViewControllers_.empty()) {
        RELLUMO_LOG(shell::LogLevelWarn, u"pop of an empty navigation stack is ignored");
        return nullptr;
    }
    beginUpdates();
    std::shared_ptr<ItemViewController> item = std::move(itemViewControllers_.back());
    itemViewControllers_.pop_back();
    item->setParentViewController(nullptr);
    updatingIsPush_ = false;
    updatingIsAnimated_ = animated;
    endUpdates(false);
    return item;
}

void BrowserViewController::showCurrentItem(bool editingPath) {
    std::shared_ptr<ItemViewController> current = itemViewControllers_.empty() ? nullptr : itemViewControllers_.back();
    // The Documents folder cannot be renamed: its title is never left editing, taking the next key.
    if (current && current->path() == localRoot()) editingPath = false;
    browserView()->setViewController(std::move(current), editingPath, updatingIsAnimated_, updatingIsPush_);
    // Comes after the switch; the button depends on the item now on top.
    updateBackButton();
}

// Gives the title bar a Back button, or none at the root folder, which has nothing above it to
// open. The other early returns leave the present left button untouched.
void BrowserViewController::updateBackButton() {
    std::shared_ptr<BrowserView> pane = browserView();
    // A single document's controller keeps its own buttons.
    if (!shell::isLocalDocMode(static_cast<const platform::View*>(pane.get()))) return;
    ItemViewController* current = currentItemViewController();
    if (current && current->path() == localRoot()) {
        pane->titlebar()->setLeftButton(nullptr);
        return;
    }
    // On a tablet in full screen the document pane goes back through the folders beside it.
    platform::Window* window = pane->window();
    if (isPad() && window && window->isFullScreen() && !pane->isPrimaryBrowser()) return;
    // The pane's title bar holds the button and the controller holds the pane, so a strong pointer
    // in the action would keep all of them alive for good.
    std::weak_ptr<platform::UIViewController> weak = weak_from_this();
    auto button = Button::buttonWithImage(
        platform::Image::named(kBackImage), platform::localized(u"Back"), std::nullopt,
        [weak](platform::Control&) {
            if (auto self = weak.lock()) static_cast<BrowserViewController&>(*self).back();
        },
        kBackInsets);
    pane->titlebar()->setLeftButton(std::move(button));
}

void BrowserViewController::setIsPrimaryBrowser(bool primary) { browserView()->setIsPrimaryBrowser(primary); }

void BrowserViewController::hideSearchbar() { browserView()->searchbar()->setHidden(true); }

// Opens the parent by its path, so it works even when the folder is not in this stack: from
// /Docs/A/x.txt it opens /Docs/A. A pane that no hub contains uses the application's hub.
void BrowserViewController::back() {
    ItemViewController* current = currentItemViewController();
    if (!current) return;
    shell::ApplicationViewController* hub = shell::hubContaining(*browserView());
    if (!hub) hub = &shell::applicationHub();
    hub->openItem(parentOf(current->path()), true);
}

void BrowserViewController::goFilesBrowser() {
    // A pane that is not loaded or stands in no window has nothing to fade from; the test also
    // avoids loading it just for this.
    platform::Window* window = viewIfLoaded() ? browserView()->window() : nullptr;
    if (!documentBrowserViewController_ || !window) return;
    // Completed reminders no longer mark items done.
    shell::sharedStringFlags().DoNotReadAppleReminders = "DoNotReadAppleReminders";
    shell::bringInWithSnapshotFade(*window, documentBrowserViewController_, shell::kSnapshotFadeDuration,
                                   kFilesBrowserFadeDelay);
}

// Renames the moved item and whatever lies inside it, in the whole stack. Moving /Docs/A to
// /Docs/B turns /Docs/A/x.txt into /Docs/B/x.txt: from has 7 characters, so substr(8) skips the
// slash too and leaves x.txt. Equality is tested first because that start would lie past the end
// of an equal path and throw.
void BrowserViewController::rewriteMovedPaths(const std::string& from, const std::string& to) {
    // Bottom first, so that the shown item is the last one remembered as open.
    for (const auto& item : itemViewControllers_) {
        const std::string path = item->path();
        if (path == from)
            item->setPath(to);
        else if (liesInside(path, from))
            item->setPath(platform::path::append(to, path.substr(from.size() + 1)));
    }
}

// Each loop only notes that a reload is needed, so a notification listing many changes reads the
// disk once. Hidden items have moved paths rewritten but are not reloaded.
void BrowserViewController::pathsChangedNotification(const platform::Notification& notification) {
    ItemViewController* current = currentItemViewController();
    if (!current) return;
    const platform::Dict& info = notification.userInfo;
    bool resync = false;

    for (const std::string& removed : pathsUnder(info, syncing::RemovedPathsKey)) {
        const std::string& shown = current->path();
        // The item or a folder holding it, or a child of the shown folder.
        if (!shown.empty() && (liesInside(shown, removed) || shown == parentOf(removed))) resync = true;
    }
    for (const auto& [from, to] : movesUnder(info)) {
        // The path is copied before the rewrite, so the test below compares with the place shown
        // before this move. A later move in the list sees the path already rewritten by the
        // earlier ones.
        const std::string shown = current->path();
        // An item that moved along with its folder only needs its new path, not a reload.
        const bool followsMove = liesInside(shown, from);
        rewriteMovedPaths(from, to);
        // Something moved out of, into or within the shown folder.
        if (!followsMove && current->isFolderViewController() && (parentOf(from) == shown || parentOf(to) == shown))
            resync = true;
    }
    for (const std::string& modified : pathsUnder(info, syncing::ModifiedPathsKey)) {
        const std::string& shown = current->path();
        // A document reacts to its own path only; a folder also reacts to its direct children, but
        // not to items deeper down.
        if (modified == shown || (current->isFolderViewController() && shown == parentOf(modified))) resync = true;
    }
    // A new item matters only to the folder that directly holds it, so a shown document skips this
    // list.
    if (current->isFolderViewController())
        for (const std::string& created : pathsUnder(info, syncing::CreatedPathsKey))
            if (current->path() == parentOf(created)) resync = true;

    if (resync) current->syncViewWithDisk(true);
}

void BrowserViewController::scrollsHeadingsChanged() {
    if (viewIfLoaded()) browserView()->setHeaderBarsScroll(shell::applicationHub().scrollsHeadings());
}

void BrowserViewController::toggleDocumentFocusModeAnimationWillStart() {
    MenuView::sharedInstance()->closeIfShowing();
}

void BrowserViewController::toggleDocumentFocusModeAnimationDidStop(const platform::Notification& notification) {
    // The cast gives null for a folder and for an empty stack, and the message is then dropped.
    if (auto* document = dynamic_cast<DocumentViewController*>(currentItemViewController()))
        document->toggleDocumentFocusModeAnimationDidStop(notification);
}

}  // namespace browser
