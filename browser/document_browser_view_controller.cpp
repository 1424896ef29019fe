/*
 * Runs the system document browser screen and brings documents from it into the editor hub. Picks,
 * imports and plain opens go through presentDocumentAtURL, opens with a search through
 * openDocumentAtURL, and both end in presentItem. That method finds the window, chooses between a
 * single document and a walk through the local folders, and gets a hub: a new one for each
 * presentation where scenes are used, else the application delegate's. A mark in the shared string
 * flags ties the creation of a document to the presentation after it, and a notification about
 * changed paths keeps the shown folder current.
 */
#include "browser/document_browser_view_controller.hpp"

#include <algorithm>
#include <memory>
#include <utility>

#include "browser/document.hpp"
#include "browser/document_view_controller.hpp"
#include "browser/item_presentation.hpp"
#include "browser/path_changes.hpp"
#include "browser/single_document.hpp"
#include "platform/foundation/path_value.hpp"
#include "platform/foundation/bundle.hpp"
#include "platform/foundation/file_manager.hpp"
#include "platform/foundation/localized.hpp"
#include "platform/foundation/notification_center.hpp"
#include "platform/foundation/path.hpp"
#include "platform/foundation/text.hpp"
#include "platform/foundation/user_defaults.hpp"
#include "platform/graphics/image.hpp"
#include "platform/ui/animation.hpp"
#include "platform/ui/application.hpp"
#include "platform/ui/bar_button_item.hpp"
#include "platform/ui/navigation_controller.hpp"
#include "platform/ui/window.hpp"
#include "shell/application_controller.hpp"
#include "shell/application_hub.hpp"
#include "shell/application_view.hpp"
#include "shell/application_view_controller.hpp"
#include "shell/color_helpers.hpp"
#include "shell/defaults_keys.hpp"
#include "shell/navigation_factory.hpp"
#include "shell/scene_controller.hpp"
#include "shell/snapshot_fade.hpp"
#include "support/logger.hpp"
#include "support/shared_string_flags.hpp"
#include "support/window_modes.hpp"
#include "sync/path_change_keys.hpp"

namespace browser {
namespace {

using platform::UserDefaults;

const platform::DeviceProfile& device() { return platform::Application::shared().device(); }
bool usesScenes() { return device().systemAtLeast(13, 0); }
bool isPad() { return device().idiom == platform::Idiom::Pad; }

shell::ApplicationController* applicationController() {
    return dynamic_cast<shell::ApplicationController*>(platform::Application::shared().delegate());
}

// 0 the white style, 1 the light one, anything else the dark one.
platform::BrowserStyle browserStyleSetting() {
    switch (UserDefaults::standard().integer(shell::DocumentBrowserStyleDefaultsKey)) {
        case 0: return platform::BrowserStyle::White;
        case 1: return platform::BrowserStyle::Light;
        default: return platform::BrowserStyle::Dark;
    }
}

// A folder as the file store names it in its notifications.
std::string storeSpelling(const std::string& folder) {
    // Paths are compared as plain strings below, so both sides need one spelling: an "e" followed
    // by a combining accent becomes the single accented letter, as in the store's paths.
    return platform::utf8(platform::nfc(platform::u16(platform::path::standardized(folder))));
}

// presentItem tests for DoNotLaunchEditorValue alone, so this other text counts as no mark.
void clearCreatedDocumentMark() { shell::sharedStringFlags().OpenNewCloudFile = "OpenNewCloudFile"; }

// The window the browser is the root of, or is to become the root of again:
// its view's, else that of the scene or application delegate that keeps it.
platform::Window* windowOfDocumentBrowser(const platform::UIViewController& browser) {
    // The browser's view is in no window while a hub is the root, so the delegates are asked next.
    // They are matched by the identity of the browser they keep, which stops one window's browser
    // from acting on another's window.
    if (auto shown = browser.viewIfLoaded(); shown && shown->window()) return shown->window();
    for (platform::WindowScene* scene : platform::Application::shared().connectedScenes())
        if (auto* delegate = dynamic_cast<shell::SceneController*>(scene->delegate()))
            if (delegate->documentBrowserViewController().get() == &browser) return delegate->window().get();
    shell::ApplicationController* app = applicationController();
    if (app && app->documentBrowserViewController().get() == &browser) return app->window().get();
    return nullptr;
}

}  // namespace

platform::Color documentBrowserRed() { return platform::Color::rgba(0.85098, 0.054902, 0.211765, 1); }

DocumentBrowserViewController::DocumentBrowserViewController()
    : UIDocumentBrowserViewController({"public.text", "public.plain-text"}) {
    // A constructor cannot use weak_from_this yet, so the callback holds a bare this and the
    // observation must not outlast the controller.
    pathsObserver_ = platform::NotificationCenter::defaultCenter().observe(
        std::string(syncing::PathsChangedNotification), nullptr,
        [this](const platform::Notification& notification) { pathsChanged(notification); });
}

// Follows the shown folder first and looks at its contents last: a move or removal that takes the
// folder along browses elsewhere and returns, and otherwise the list is reloaded at most once,
// however many paths changed.
void DocumentBrowserViewController::pathsChanged(const platform::Notification& notification) {
    if (!currentFolder()) return;
    const std::string shown = storeSpelling(*currentFolder());
    const platform::Dict& info = notification.userInfo;
    const auto moves = movesUnder(info);
    // The part below the moved folder is kept: with "/a/b/c" shown and "/a/b" moved to "/a/x", the
    // rest is "/c" and the browser goes to "/a/x/c".
    for (const auto& [from, to] : moves)
        if (liesInside(shown, from)) return browse(to + shown.substr(from.size()));
    const std::vector<std::string> removed = pathsUnder(info, syncing::RemovedPathsKey);
    for (const std::string& path : removed) {
        if (!liesInside(shown, path)) continue;
        std::string nearest = platform::path::deletingLastComponent(path);
        // Parents may have gone in the same change, so this climbs to the first folder still on
        // disk: with "/a/b/c" removed and "/a/b" gone too, it stops at "/a". The root ends the
        // climb in any case.
        while (nearest != "/" && !platform::FileManager::shared().stat(nearest, true).isDirectory)
            nearest = platform::path::deletingLastComponent(nearest);
        return browse(nearest);
    }
    // Direct children alone change the list: with "/a" shown, "/a/n.txt" counts and "/a/b/n.txt"
    // does not.
    auto inShown = [&](const std::string& path) { return platform::path::deletingLastComponent(path) == shown; };
    bool listChanged = std::any_of(removed.begin(), removed.end(), inShown);
    for (const std::string& path : pathsUnder(info, syncing::CreatedPathsKey))
        listChanged = listChanged || inShown(path);
    // Both ends of a move count, because it can take an item out of the shown folder or bring one
    // in.
    for (const auto& [from, to] : moves) listChanged = listChanged || inShown(from) || inShown(to);
    if (listChanged) reloadEntries();
}

void DocumentBrowserViewController::viewDidLoad() {
    UIDocumentBrowserViewController::viewDidLoad();
    delegate = this;
    setAllowsDocumentCreation(true);
    allowsPickingMultipleItems = false;
    shell::ApplicationViewController& hub = shell::applicationHub();
    view()->setBackgroundColor(shell::dm_colorWithColorLight(hub.paperColor(), hub.darkPaperColor()));
    setBrowserStyle(browserStyleSetting());
    std::optional<platform::Image> image = platform::Image::named(kSettingsImage);
    auto settingsAction = [this](platform::BarButtonItem&) { showSettingsFromBrowser(); };
    setAdditionalLeadingItems({image ? platform::BarButtonItem::image(*image, platform::ItemStyle::Done, settingsAction)
                                     : platform::BarButtonItem::titled(platform::localized(u"Settings"),
                                                                       platform::ItemStyle::Done, settingsAction)});
    showStatusBarD_ = UserDefaults::standard().boolean(shell::ShowStatusBarDefaultsKey);
    if (usesScenes() && isPad()) {
        // The action is stored in this controller, so a strong pointer in it would keep the
        // controller alive for good.
        std::weak_ptr<platform::UIViewController> weak = weak_from_this();
        customActions = {{platform::Bundle::main().identifier() + std::string(kNewWindowSuffix), u"Open in a New Window",
                          {"public.text", "public.plain-text"}, false, [weak](std::vector<platform::Url> urls) {
                              auto browser = std::static_pointer_cast<DocumentBrowserViewController>(weak.lock());
                              if (browser) browser->openInNewWindow(urls);
                          }}};
    }
}

void DocumentBrowserViewController::viewWillAppear(bool) {
    UIDocumentBrowserViewController::viewWillAppear(false);
    // Tint and style are read from the settings again at each appearance, so a change made while
    // the browser was covered shows when it returns.
    updateTintColor();
    setBrowserStyle(browserStyleSetting());
    if (UserDefaults::standard().boolean(shell::ShowFileExtensionsDefaultsKey)) {
        if (usesScenes()) setShouldShowFileExtensions(true);
        else RELLUMO_LOG(shell::LogLevelInfo, u"API_NOT_AVAILABLE");
    }
}

void DocumentBrowserViewController::updateTintColor() {
    if (!UserDefaults::standard().boolean(shell::TintDocumentBrowserDefaultsKey)) {
        setTintColor(documentBrowserRed());
        return;
    }
    shell::ApplicationViewController& hub = shell::applicationHub();
    setTintColor(shell::dm_colorWithColorLight(hub.editorColor(), hub.darkEditorColor()));
}

void DocumentBrowserViewController::updateBrowserStyle() { setBrowserStyle(browserStyleSetting()); }

void DocumentBrowserViewController::showSettingsFromBrowser() {
    view()->endEditing(true);
    shell::ApplicationController* app = applicationController();
    if (!app || !app->services().settings) return;
    std::shared_ptr<platform::UIViewController> sheet = app->services().settings->viewControllerForDisplayingSettings();
    if (sheet) present(sheet, true);
}

void DocumentBrowserViewController::setShowStatusBarD(bool show) {
    showStatusBarD_ = !show;
    platform::animation::begin("");
    platform::animation::setBeginsFromCurrentState(true);
    UserDefaults::standard().set(shell::ShowStatusBarDefaultsKey, show);
    platform::Application::shared().statusBarHidden = !show;
    view()->setNeedsLayout();
    // The layout has to run before the commit, so that the frames it changes move within the
    // animation.
    view()->layoutIfNeeded();
    platform::animation::commit();
}

platform::UserActivity DocumentBrowserViewController::openDetailUserActivity(const platform::Url& url) const {
    platform::UserActivity activity{platform::Bundle::main().identifier() + ".openFile",
                                    platform::u16(shell::GalleryOpenDetailPath),
                                    {}};
    activity.userInfo[std::string(shell::GalleryOpenDetailPhotoIdKey)] = platform::pathValue(url.path());
    return activity;
}

void DocumentBrowserViewController::openInNewWindow(const std::vector<platform::Url>& urls) {
    if (urls.empty()) return;
    if (usesScenes()) platform::Application::shared().requestSceneSessionActivation(openDetailUserActivity(urls.front()));
    presentDocumentAtURL(urls.front());
}

void DocumentBrowserViewController::didRequestCreation(platform::UIDocumentBrowserViewController&,
                                                       ImportHandler importHandler) {
    // Catches what createDocument throws before it returns. The background work and the completion
    // run later, outside this try. The mark may already be set by then, so it is cleared, and the
    // handler is still called, with no file, because the system browser waits for an answer to its
    // request.
    try {
        Document::createDocument([importHandler](std::shared_ptr<Document> document) {
            // Move takes the file out of the temporary folder instead of leaving a copy there.
            importHandler(document->fileURL(), platform::ImportMode::Move);
        });
    } catch (const std::exception& failure) {
        RELLUMO_LOG(shell::LogLevelError, u"A new document could not be made: " + platform::u16(failure.what()));
        clearCreatedDocumentMark();
        importHandler(std::nullopt, platform::ImportMode::None);
    }
}

void DocumentBrowserViewController::didPick(platform::UIDocumentBrowserViewController&, std::vector<platform::Url> urls) {
    if (!urls.empty()) presentDocumentAtURL(urls.front());
}

void DocumentBrowserViewController::didImport(platform::UIDocumentBrowserViewController&, platform::Url,
                                              platform::Url to) {
    // After a move the file is found at its new place, so the source URL is of no use here. For a
    // document just created this is the presentation that uses up the mark.
    presentDocumentAtURL(to);
}

void DocumentBrowserViewController::failedToImport(platform::UIDocumentBrowserViewController&, platform::Url,
                                                   platform::Error) {
    // The created file did not arrive, so no presentation will consume its mark.
    clearCreatedDocumentMark();
}

void DocumentBrowserViewController::presentDocumentAtURL(const platform::Url& url) {
    presentItem(url.path(), true, std::nullopt);
}

void DocumentBrowserViewController::openDocumentAtURL(const std::string& path, const std::u16string& searchString) {
    // The browser must be back in its window first, as presentItem may present the document over
    // it.
    becomeRoot();
    presentItem(path, false, searchString);
}

void DocumentBrowserViewController::becomeRoot() {
    platform::Window* window = windowOfDocumentBrowser(*this);
    if (!window) return;
    std::shared_ptr<platform::UIViewController> root = window->rootViewController();
    // A hub as root is swapped for the browser with no duration and no delay, and nothing else
    // needs closing.
    if (std::dynamic_pointer_cast<shell::ApplicationViewController>(root)) {
        shell::bringInWithSnapshotFade(*window, shared_from_this(), 0, 0);
        return;
    }
    if (!usesScenes()) return;
    // A controller that already presents something cannot present another, so an open single
    // document is closed through the scene's hub before the next one comes.
    if (root && root->presentedViewController()) {
        if (shell::SceneController* scene = shell::sceneControllerForView(window))
            if (scene->applicationViewController()) closeSingleDocument(*scene->applicationViewController());
    }
    if (root != shared_from_this()) window->setRootViewController(shared_from_this());
}

void DocumentBrowserViewController::presentItem(const std::string& path, bool resolveLinks,
                                            const std::optional<std::u16string>& search) {
    platform::Window* window = windowOfDocumentBrowser(*this);
    if (!window) {
        RELLUMO_LOG(shell::LogLevelError, u"The document browser is in no window");
        return;
    }
    bool fullScreen = window->isFullScreen();
    shell::SharedStringFlags& flags = shell::sharedStringFlags();
    bool justCreated = false;
    // Read before it is cleared, and cleared even if the presentation fails further down, so a
    // mark serves one presentation at most. A search leaves it for the presentation it was meant
    // for.
    if (!search) {
        justCreated = flags.OpenNewCloudFile == shell::DoNotLaunchEditorValue;
        clearCreatedDocumentMark();
    }

    const std::string documents = platform::FileManager::shared().documents();
    ItemPresentation shown = presentationForItem(path, documents, resolveLinks);
    // Checked before the flags, the scene or the hub are touched, so a path with nothing to show
    // leaves the window as it was.
    if (shown.mode.empty()) {
        RELLUMO_LOG(shell::LogLevelWarn, u"Nothing to show at " + platform::u16(path));
        return;
    }

    shell::SceneController* scene = usesScenes() ? shell::sceneControllerForView(window) : nullptr;
    if (usesScenes()) {
        if (scene) scene->setNewCloudFilePathURL(shown.mode);
        flags.NewCloudFilePath1 = shown.mode;
    } else {
        flags.CurrentDocumentURL = shown.mode;
    }
    std::shared_ptr<shell::ApplicationViewController> hub;
    // The scene keeps the new hub, which is how becomeRoot later finds the document to close.
    // Without a scene controller this local pointer is its sole owner until the hub is put on
    // screen.
    if (usesScenes()) {
        hub = std::make_shared<shell::ApplicationViewController>();
        if (scene) scene->setApplicationViewController(hub);
    } else if (shell::ApplicationController* app = applicationController()) {
        hub = app->applicationViewController();
    }
    if (!hub) return;
    platform::animation::performWithoutAnimation(
        [&] { hub->setShowStatusBar(UserDefaults::standard().boolean(shell::ShowStatusBarDefaultsKey)); });

    // Does nothing for a plain open, so the steps below can call it without a check.
    auto giveSearch = [&](bool toDocumentPane) {
        if (!search) return;
        if (toDocumentPane) hub->searchPad(*search);
        else hub->search(*search);
    };

    if (shown.mode == shell::WindowModeNewCloud) {
        // A document the browser has just made stays listed in it, without an editor.
        if (usesScenes() && justCreated) return;
        shell::NavigationFactory* factory = shell::navigationFactory();
        auto controller = std::dynamic_pointer_cast<DocumentViewController>(
            factory ? factory->makeDocumentViewController(shown.path) : nullptr);
        if (!controller) {
            RELLUMO_LOG(shell::LogLevelError, u"No document screen can be made");
            return;
        }
        // The document is handed over unopened, so its text is still null at this point.
        controller->setTaskDocument(std::make_shared<Document>(platform::Url::file(shown.path)));
        if (usesScenes()) {
            controller->setSyncViewString(std::string(shell::WindowModeNewCloud));
            // An empty controller forms the bottom of the stack. The hub is pushed on top once
            // present has succeeded, so a refused presentation leaves it in no stack.
            auto navigation = std::make_shared<platform::NavigationController>(std::make_shared<platform::UIViewController>());
            navigation->modalPresentationStyle = platform::PresentationStyle::FullScreen;
            navigation->modalTransitionStyle = platform::TransitionStyle::CoverVertical;
            navigation->setNavigationBarHidden(true, false);
            if (!present(navigation, false)) {
                RELLUMO_LOG(shell::LogLevelError, u"The document could not be shown");
                return;
            }
            navigation->push(hub, false);
        } else {
            shell::bringInWithSnapshotFade(*window, hub, kFadeDuration, kFadeDelay);
        }
        // On the pad the document replaces the one in the secondary pane, with pop and push inside
        // one update. Elsewhere it is pushed onto the primary pane with animation.
        if (isPad()) {
            shell::NavigationStack* pane = hub->secondaryBrowser();
            if (!pane) return;
            pane->beginUpdates();
            if (pane->currentItemViewController()) pane->pop(false);
            pane->push(controller, false);
            pane->endUpdates(false);
        } else if (shell::NavigationStack* pane = hub->primaryBrowser()) {
            pane->push(controller, true);
        }
        giveSearch(isPad());
        if (isPad()) {
            // The call flips the mode instead of setting it, so it depends on the stored setting.
            // A search is given again after each change to the pane, up to three times in all.
            if (!UserDefaults::standard().boolean(shell::DocumentFocusModeDefaultsKey)) {
                hub->applicationView().toggleDocumentFocusMode();
                giveSearch(true);
            }
            hub->applicationView().removeToggleDocumentFocusButton();
            giveSearch(true);
        }
        return;
    }

    // The scene's mode, set to shown.mode above, is replaced for an item reached through the
    // documents folder, while the shared flag keeps shown.mode.
    if (scene) scene->setNewCloudFilePathURL(std::string(shell::WindowModeLocalDoc));
    // The hub takes the browser's place as root here, and from then on the browser's window is
    // found through the delegates.
    shell::bringInWithSnapshotFade(*window, hub, kFadeDuration, kFadeDelay);
    if (shell::NavigationStack* pane = hub->primaryBrowser()) pane->hideSearchbar();
    // The documents folder is opened first and the walk goes on from there, so a walk of two steps
    // makes three openItem calls. An empty walk stays at the documents folder and gives no search.
    hub->openItem(documents, true, false, false);
    bool padFillingScreen = isPad() && fullScreen;
    for (const std::string& step : shown.walk) {
        hub->openItem(step, false);
        if (padFillingScreen && UserDefaults::standard().boolean(shell::DocumentFocusModeDefaultsKey))
            hub->applicationView().toggleDocumentFocusMode();
        // Given after every step, so the item opened last gets it too. A pad window that does not
        // fill the screen takes the plain search, like a phone.
        giveSearch(padFillingScreen);
    }
}

}  // namespace browser
