/*
 * Runs one window from connection to disconnection: it decides what the window shows, puts the
 * lock over it, and saves and syncs as the window comes and goes. Connecting builds a hub that
 * opens the stored folder, may bring the document browser in over it, restores an activity and
 * presents the lock last. Later callbacks depend on what the window's root is at that moment and
 * on goingToFullView_: leaving a window that does not fill a pad's screen records the open path,
 * and becoming active at full screen rebuilds the window from it.
 */
#include "shell/scene_controller.hpp"

#include "platform/foundation/path_value.hpp"
#include "platform/foundation/cloud_key_value_store.hpp"
#include "platform/foundation/file_manager.hpp"
#include "platform/foundation/path.hpp"
#include "platform/foundation/platform_context.hpp"
#include "platform/foundation/run_loop.hpp"
#include "platform/foundation/system_log.hpp"
#include "platform/foundation/text.hpp"
#include "platform/foundation/user_defaults.hpp"
#include "platform/services/user_notifications/user_notification_center.hpp"
#include "platform/ui/animation.hpp"
#include "platform/ui/screen.hpp"
#include "shell/application_hub.hpp"
#include "shell/color_helpers.hpp"
#include "shell/defaults_keys.hpp"
#include "shell/open_url_handler.hpp"
#include "shell/sample_documents.hpp"
#include "shell/snapshot_fade.hpp"
#include "support/logger.hpp"
#include "support/shared_string_flags.hpp"
#include "support/window_modes.hpp"

namespace shell {
namespace {

const platform::DeviceProfile& device() { return platform::Application::shared().device(); }
bool isPad() { return device().idiom == platform::Idiom::Pad; }

// Follows the chain of presented controllers to its end; a controller that presents nothing is
// returned itself, and null stays null.
platform::UIViewController* topPresented(platform::UIViewController* controller) {
    while (controller && controller->presentedViewController()) controller = controller->presentedViewController();
    return controller;
}

// The process's current scene, kept without owning it.
struct CurrentSceneSlot {
    // May dangle once the scene is destroyed, so it must be read together with the watch below, as
    // currentScene() does.
    SceneController* scene = nullptr;
    std::optional<platform::LifetimeToken::Watch> alive;
};

// The slot is made on first use and stored in the platform context, so it belongs to that context
// and not to a static variable.
CurrentSceneSlot& currentSceneSlot() {
    platform::PlatformContext& context = platform::context();
    if (auto* slot = context.extension<CurrentSceneSlot>()) return *slot;
    return context.setExtension(std::make_unique<CurrentSceneSlot>());
}

// The document an "openFile" activity restores; none for any other activity.
std::optional<std::string> restoredDocumentPath(const platform::UserActivity& activity) {
    if (activity.title != platform::u16(GalleryOpenDetailPath)) return std::nullopt;
    auto found = activity.userInfo.find(GalleryOpenDetailPhotoIdKey);
    return found != activity.userInfo.end() ? platform::pathFromValue(found->second) : std::nullopt;
}

}  // namespace

// Gives null once the scene's lifetime token has expired, so a scene need not unregister itself
// when it is destroyed.
SceneController* currentScene() {
    CurrentSceneSlot& slot = currentSceneSlot();
    return slot.alive && !slot.alive->expired() ? slot.scene : nullptr;
}

// Passing null clears the slot. The old watch is dropped first, so the new pointer is not paired
// with the lifetime of the previous scene.
void setCurrentScene(SceneController* scene) {
    CurrentSceneSlot& slot = currentSceneSlot();
    slot.scene = scene;
    slot.alive.reset();
    if (scene) slot.alive = scene->lifetime();
}

// A window passed in is used directly, and another view goes through the window it is in. A view
// outside a window, a window without a scene and a scene with another kind of delegate all give
// null.
SceneController* sceneControllerForView(const platform::View* view) {
    if (!view) return nullptr;
    const platform::Window* window = dynamic_cast<const platform::Window*>(view);
    if (!window) window = view->window();
    platform::WindowScene* scene = window ? window->windowScene() : nullptr;
    return scene ? dynamic_cast<SceneController*>(scene->delegate()) : nullptr;
}

// The path controller can fail to be created. The scene then goes on without one, which is why
// later uses test the pointer, and sync is told of it only when it exists.
SceneController::SceneController(ApplicationServices services) : services_(std::move(services)) {
    pathController_ = syncing::PathController::create();
    if (!pathController_) RELLUMO_LOG(LogLevelError, u"The Documents folder could not be made");
    if (services_.sync && pathController_) services_.sync->addViewingPathController(pathController_);
}

SceneController::~SceneController() = default;

bool SceneController::isLocalDocMode() const { return newCloudFilePathURL_ == WindowModeLocalDoc; }
bool SceneController::isNewCloudMode() const { return newCloudFilePathURL_ == WindowModeNewCloud; }

// Tells whether the hub is what the window shows now. It is false while the document browser is
// the root, even though hub_ still exists.
bool SceneController::rootIsHub() const { return window_ && hub_ && window_->rootViewController() == hub_; }

bool SceneController::fillsScreen() const { return window_ && window_->isFullScreen(); }

bool SceneController::isPadFillingScreen() const { return isPad() && fillsScreen(); }

bool SceneController::isLinkedAndSyncingAutomatically() const {
    return services_.sync && services_.sync->isLinked() && services_.sync->syncAutomatically();
}

bool SceneController::canUseTouchID() const { return services_.settings && services_.settings->canUseTouchID(); }

// False when there is no path, no navigation service or the navigation does not open the item,
// which lets the caller fall back to another path.
bool SceneController::openItem(ApplicationViewController& hub, const std::optional<std::string>& path) {
    return path && services_.navigation && services_.navigation->openItem(hub, *path, false);
}

// A stored folder that is absent or cannot be opened falls back to the Documents root, so the hub
// does not stay without a list as long as the root opens.
void SceneController::openFolderOrDocuments(ApplicationViewController& hub, const std::optional<std::string>& folder) {
    if (!openItem(hub, folder) && pathController_) openItem(hub, pathController_->localRoot());
}

// Replaces hub_ but leaves the window alone: the old hub stays on screen until the caller installs
// another root, and rootIsHub() is false until the new one is the root.
std::shared_ptr<ApplicationViewController> SceneController::makeHub() {
    hub_ = std::make_shared<ApplicationViewController>();
    platform::animation::performWithoutAnimation([&] { hub_->setShowStatusBar(hub_->showStatusBar()); });
    return hub_;
}

void SceneController::willConnect(platform::WindowScene& scene, const platform::SceneSession& session,
                                  const platform::ConnectionOptions& options) {
    scene_ = &scene;
    // Configured even while biometrics cannot be evaluated, as at launch.
    if (services_.settings)
        services_.settings->setKeychainService({"testService", "testAccount", u"Please authenticate to proceed.", 500});
    platform::UserNotificationCenter& center = platform::UserNotificationCenter::current();
    // The answer arrives later and is merely logged when refused; connecting does not wait for it.
    center.requestAuthorization(platform::presentation_option::Alert | platform::presentation_option::Sound,
                                [](bool granted, std::optional<platform::Error>) {
                                    if (!granted) platform::systemLog(u"Something went wrong");
                                });

    window_ = std::make_shared<platform::Window>(scene);
    std::optional<std::string> hello = recordLaunchedVersion(services_.sync && services_.sync->isLinked());
    // Has to come before openFilePath() is read below, so that the sample just copied becomes the
    // file this launch opens.
    if (hello && isPadFillingScreen() && pathController_) pathController_->setOpenFilePath(*hello);

    std::optional<std::string> folder = pathController_ ? pathController_->openFolderPath() : std::nullopt;
    std::optional<std::string> file = pathController_ ? pathController_->openFilePath() : std::nullopt;
    std::optional<platform::UserActivity> activity = session.stateRestorationActivity;
    // An activity handed over with the connection takes precedence over the one saved in the
    // session, and just the first of several is used.
    if (!options.userActivities.empty()) activity = options.userActivities.front();
    // The document browser presents a restored document in a hub of its own: opened in this
    // one too, the file would be read and parsed for a screen that is dropped.
    const bool browserRestoresDocument = activity && restoredDocumentPath(*activity) && services_.documentBrowser;

    makeHub();
    ApplicationViewController& theme = applicationHub();
    window_->setBackgroundColor(dm_colorWithColorLight(theme.paperColor(), theme.darkPaperColor()));
    window_->setRootViewController(hub_);
    hub_->view()->layoutIfNeeded();
    // The folder is opened in any window, but the file after it only where a pad window fills the
    // screen and the browser is not about to present a restored document.
    openFolderOrDocuments(*hub_, folder);
    if (isPadFillingScreen() && file && !browserRestoresDocument) openItem(*hub_, file);
    window_->makeKeyAndVisible();

    if (services_.documentBrowser) {
        // Kept in the member because configureWindow() and returnFromSplitView() reuse this same
        // browser; configureWindow() refuses to restore while it is null.
        documentBrowser_ = services_.documentBrowser->makeDocumentBrowser();
        bringInWithSnapshotFade(*window_, documentBrowser_);
        platform::animation::performWithoutAnimation([&] {
            services_.documentBrowser->setShowStatusBarD(*documentBrowser_,
                                                         services_.documentBrowser->showStatusBarD(*documentBrowser_));
        });
        window_->makeKeyAndVisible();
    }

    if (activity) configureWindow(*window_, *activity);

    // Comes after the root is settled and a restored document is presented, because the lock goes
    // on top of whatever is presented at this moment. The code field is focused afterwards, since
    // it can be found only once its screen is in the chain.
    presentLock(true);
    focusPasscodeField();
}

// True only when the document was handed to the browser. Another activity title, a missing path or
// a missing browser gives false, with the window's root left as it was.
bool SceneController::configureWindow(platform::Window& window, const platform::UserActivity& activity) {
    if (activity.title != platform::u16(GalleryOpenDetailPath)) return false;
    const std::optional<std::string> path = restoredDocumentPath(activity);
    if (!path) {
        platform::systemLog(u"didn't get documentpath");
        return false;
    }
    if (!services_.documentBrowser || !documentBrowser_) return false;
    // The browser has to be the root before it presents the document. From the hub it is brought
    // in by the fade helper; from another root, an editor still presented there is closed first
    // and the root is then swapped if it is not already the browser.
    if (window.rootViewController() == hub_ && hub_) {
        bringInWithSnapshotFade(window, documentBrowser_, 0, 0);
    } else {
        std::shared_ptr<platform::UIViewController> root = window.rootViewController();
        if (root && root->presentedViewController() && hub_) services_.documentBrowser->closePresentedEditor(*hub_);
        if (root != documentBrowser_) window.setRootViewController(documentBrowser_);
    }
    services_.documentBrowser->presentDocumentAtURL(*documentBrowser_, *path);
    return true;
}

platform::UIViewController* SceneController::lockPresenter() const {
    if (!window_) return nullptr;
    std::shared_ptr<platform::UIViewController> root = window_->rootViewController();
    // Over whatever the window shows, so that no sheet stays unlocked in front of the lock.
    return topPresented(root.get());
}

// Searches the whole chain from the root and not just its top, so a lock screen counts even when
// the passcode screen has been presented over it.
bool SceneController::lockShown() const {
    if (!window_ || !services_.settings) return false;
    for (platform::UIViewController* c = window_->rootViewController().get(); c; c = c->presentedViewController())
        if (services_.settings->isLockScreen(*c)) return true;
    return false;
}

// Puts up the splash first and then, where Touch ID cannot be used, the passcode screen. The
// presenter is looked up again for the second step, so the passcode lands on top of the splash.
void SceneController::presentLock(bool animated) {
    // A window that is still locked (minimised again before the code) keeps its one lock.
    if (lockShown()) return;
    presentLockComponent(animated);
    if (!canUseTouchID()) showPasscodeScreenIfPasscodeEnabled();
}

// Repeats the lockShown() check because didEnterBackground() also calls this directly, without
// going through presentLock().
void SceneController::presentLockComponent(bool animated) {
    if (lockShown() || !services_.settings || !services_.settings->isPasscodeSet()) return;
    if (platform::UIViewController* presenter = lockPresenter()) {
        std::shared_ptr<platform::UIViewController> splash = services_.settings->makeLockSplashViewController();
        if (splash && !presenter->present(splash, animated))
            RELLUMO_LOG(LogLevelError, u"The lock screen could not be presented");
    }
}

// Needs both the switch in the defaults and a stored passcode. It does not ask lockShown(),
// because the splash may already be up and the passcode still has to go over it.
void SceneController::showPasscodeScreenIfPasscodeEnabled() {
    if (!services_.settings || !window_) return;
    if (!platform::UserDefaults::standard().boolean(PasscodeEnableDefaultsKey)) return;
    if (!services_.settings->hasPasscode()) return;
    // A passcode screen anywhere in the chain ends the call, so returning to the foreground
    // several times does not stack up copies.
    for (platform::UIViewController* c = window_->rootViewController().get(); c; c = c->presentedViewController())
        if (dynamic_cast<PasscodeScreen*>(c)) return;
    std::shared_ptr<PasscodeScreen> passcode = services_.settings->makePasscodeViewController();
    if (!passcode) return;
    passcode->setViewState(0);
    // The color takes channels from 0 to 1, so byte values are divided by 255.0: 224 becomes about
    // 0.878. A whole-number divisor would truncate all three to 0.
    if (isPad()) passcode->view()->setBackgroundColor(platform::Color::rgba(224 / 255.0, 227 / 255.0, 232 / 255.0, 1));
    platform::UIViewController* presenter = lockPresenter();
    if (!presenter || !presenter->present(passcode, false))
        RELLUMO_LOG(LogLevelError, u"The passcode screen could not be presented");
}

// Does nothing when no passcode screen is presented, so callers can use it without checking first.
void SceneController::focusPasscodeField() {
    if (!window_) return;
    for (platform::UIViewController* c = window_->rootViewController().get(); c; c = c->presentedViewController())
        if (auto* screen = dynamic_cast<PasscodeScreen*>(c)) screen->hiddenTextField().becomeFirstResponder();
}

void SceneController::didDisconnect(platform::WindowScene&) {
    // The window closes: the row being typed in ends and everything unsaved
    // is written first, as when the window leaves the foreground.
    if (hub_ && services_.navigation) {
        services_.navigation->hideKeyboard(*hub_);
        services_.navigation->saveState(*hub_);
    }
    // The scene is going away, so background time still held for its sync is given up and the
    // pointer to it, which this class does not own, is cleared.
    backgroundTask_.end();
    scene_ = nullptr;
}

std::optional<platform::UserActivity> SceneController::stateRestorationActivity(platform::WindowScene& scene) {
    return scene.userActivity;
}

// Handles the first URL alone. The application's services are used when its delegate is an
// ApplicationController; otherwise a smaller set is built from this scene's own path controller
// and browser.
void SceneController::openURLContexts(platform::WindowScene&, const std::vector<platform::Url>& urls) {
    if (urls.empty()) return;
    auto* application = dynamic_cast<ApplicationController*>(platform::Application::shared().delegate());
    OpenURLServices services;
    if (application) {
        services = application->openURLServices();
    } else if (pathController_) {
        services.localRoot = pathController_->localRoot();
        services.defaultExtension = syncing::PathController::defaultTextFileType();
        services.documentBrowser = services_.documentBrowser.get();
    }
    handleOpenURL(urls.front(), *target_, services);
}

void SceneController::didBecomeActive(platform::WindowScene&) {
    sharedStringFlags().BringSyncSpinnerView = "BringSyncSpinnerView";
    if (rootIsHub() && isLocalDocMode() && isLinkedAndSyncingAutomatically()) {
        // Set before the sync is queued, so that code asking for currentScene() during that work
        // finds this window.
        setCurrentScene(this);
        services_.sync->enqueueSyncOperationsForVisiblePaths();
    }
    platform::Application::shared().statusBarStyle = platform::UserDefaults::standard().boolean(NightModeStatusBar)
                                                          ? preferredStatusBarStyle()
                                                          : platform::StatusBarStyle::Default;
    applyAppearanceToEveryWindow();

    std::shared_ptr<platform::UIViewController> root = window_ ? window_->rootViewController() : nullptr;
    // Behind a lock the keys stay with the lock's code field: the document under it would take them.
    if (lockShown()) {
        // The branches exclude each other: while a lock is shown, neither the focus change nor the
        // reread of the open documents takes place.
        focusPasscodeField();
    } else if (hub_ && services_.navigation && (rootIsHub() || (root && root->presentedViewController()))) {
        // The secondary pane gets the focus when it has an item open; otherwise the primary one
        // does.
        HubNavigation::Pane pane = services_.navigation->currentItemPath(*hub_, HubNavigation::Pane::Secondary)
                                       ? HubNavigation::Pane::Secondary
                                       : HubNavigation::Pane::Primary;
        services_.navigation->focusCurrentItem(*hub_, pane);
        // Coming back to the window is coming to the foreground: another program may have
        // written the open document meanwhile.
        services_.navigation->rereadDocumentsChangedOnDisk(*hub_);
    }

    // Completes what willResignActive() began: the mark it left is acted on once the window fills
    // a pad's screen with the hub still as root in local mode.
    if (isPadFillingScreen() && goingToFullView_ == WentFromSplitViewValue && rootIsHub() && isLocalDocMode())
        returnFromSplitView();
}

// With the system option on, the override is empty and each window follows the system; with it
// off, the windows are held to light. It covers all windows of the application, not just this
// scene's.
void SceneController::applyAppearanceToEveryWindow() {
    bool followSystem = platform::UserDefaults::standard().boolean(SystemDarkModeOption);
    for (platform::Window* window : platform::Application::shared().windows())
        window->setOverrideAppearance(followSystem ? std::optional<platform::Appearance>()
                                                   : std::optional<platform::Appearance>(platform::Appearance::Light));
}

void SceneController::returnFromSplitView() {
    std::string splitPath = splitViewFilePath_;
    // Replaces the mark that didBecomeActive() tests, so the next activation does not rebuild the
    // window again.
    goingToFullView_ = "GoingToFullViewSC";
    // A path that is still a directory gets a fresh hub as the window's root, opened at the stored
    // folder; the code after this block deals with the rest through the browser.
    if (platform::FileManager::shared().stat(splitPath, true).isDirectory) {
        // Read before the new hub is made and opened, so the folder is the one stored when the
        // window came back.
        std::optional<std::string> folder = pathController_ ? pathController_->openFolderPath() : std::nullopt;
        makeHub();
        // The light and dark pair, as at connection, so a dark window keeps its paper.
        ApplicationViewController& theme = applicationHub();
        window_->setBackgroundColor(dm_colorWithColorLight(theme.paperColor(), theme.darkPaperColor()));
        window_->setRootViewController(hub_);
        hub_->view()->layoutIfNeeded();
        if (services_.navigation) services_.navigation->hideSearchbar(*hub_, HubNavigation::Pane::Secondary);
        openFolderOrDocuments(*hub_, folder);
        return;
    }
    // A file, or a path that is gone: the browser opens what is still there.
    if (pathController_) openItem(*hub_, pathController_->localRoot());
    makeHub();
    if (services_.navigation) services_.navigation->hideSearchbar(*hub_, HubNavigation::Pane::Primary);
    if (services_.documentBrowser && documentBrowser_) {
        bringInWithSnapshotFade(*window_, documentBrowser_);
        services_.documentBrowser->presentDocumentAtURL(*documentBrowser_, splitPath);
    }
}

void SceneController::willResignActive(platform::WindowScene&) {
    if (!hub_) return;
    // The window is left: what is typed in it is written, the row staying in editing.
    if ((isLocalDocMode() || isNewCloudMode()) && services_.navigation) services_.navigation->saveState(*hub_);
    if (rootIsHub() && !isPadFillingScreen() && isLocalDocMode()) {
        std::optional<std::string> current;
        if (services_.navigation) current = services_.navigation->currentItemPath(*hub_, HubNavigation::Pane::Primary);
        // With nothing open in the primary pane the remembered path becomes empty, which also
        // clears one left from an earlier time.
        splitViewFilePath_ = current.value_or(std::string());
        goingToFullView_ = WentFromSplitViewValue;
        if (services_.navigation) services_.navigation->hideSearchbar(*hub_, HubNavigation::Pane::Primary);
    }
}

void SceneController::willEnterForeground(platform::WindowScene&) {
    // The background time is handed back before the lock is considered, whether or not the timeout
    // has passed.
    backgroundTask_.reenterForeground();
    // Back after the passcode's timeout: the own passcode covers the window.
    if (passcodeTimeout_.waiting() && passcodeTimeout_.lockOnReturn(platform::RunLoop::main().now()) &&
        !canUseTouchID())
        showPasscodeScreenIfPasscodeEnabled();
    // Not tied to the timeout: a passcode screen presented on the way to the background also needs
    // its field focused on return.
    focusPasscodeField();
}

void SceneController::didEnterBackground(platform::WindowScene&) {
    // Editing ends before the save below, so the row being typed in is finished when the state is
    // written.
    if (hub_ && services_.navigation) services_.navigation->hideKeyboard(*hub_);
    if (isLocalDocMode()) {
        if (hub_ && services_.navigation) services_.navigation->saveState(*hub_);
        if (isLinkedAndSyncingAutomatically()) {
            setCurrentScene(this);
            std::optional<std::string> folder = pathController_ ? pathController_->openFolderPath() : std::nullopt;
            std::optional<std::string> file = pathController_ ? pathController_->openFilePath() : std::nullopt;
            if (folder) services_.sync->enqueueFolderSync(*folder);
            if (file) {
                std::string fileFolder = platform::path::deletingLastComponent(*file);
                // The file's folder is queued just when it differs from the open one. With
                // "/Docs/Work" open, "/Docs/Work/a.txt" adds nothing; with "/Docs" open, it adds
                // "/Docs/Work". With no folder stored, it is always queued.
                if (fileFolder != folder) services_.sync->enqueueFolderSync(fileFolder);
            }
            // Asked for after the folders are queued, and only on devices that can keep running in
            // the background.
            if (device().multitasking) backgroundTask_.begin();
        }
    }
    platform::UserDefaults::standard().synchronize();
    platform::CloudKeyValueStore::defaultStore().synchronize();
    // The own passcode covers the window now only when it locks at once; else the return decides.
    passcodeTimeout_.left(platform::RunLoop::main().now());
    // Both branches try to put up the splash, so the window is covered even when the passcode
    // itself waits for the return. A delay of 60 seconds, for example, takes the second branch,
    // and willEnterForeground() then asks whether to lock.
    if (PasscodeTimeout::chosenSeconds() == 0) presentLock(true);
    else presentLockComponent(true);
}

}  // namespace shell
