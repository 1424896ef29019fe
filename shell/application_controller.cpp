/*
 * Carries a single-window app through launch, leaving, return and termination, puts up its
 * passcode lock, and routes alarms and user activities to a window. Launch fills a hub with the
 * remembered folder and may then lay the document browser over it as root; later events check
 * which of the two is root before they save or sync. On systems with scenes the leaving and
 * returning events give up at once, since the scene delegates take them. The mode and the
 * split-view markers live in process-wide string flags: willResignActive writes the markers and
 * didBecomeActive acts on them. Alarms and user activities pass through the lock gate, which asks
 * isLockShown.
 */
#include "shell/application_controller.hpp"

#include "platform/foundation/cloud_key_value_store.hpp"
#include "platform/foundation/file_manager.hpp"
#include "platform/foundation/platform_context.hpp"
#include "platform/foundation/run_loop.hpp"
#include "platform/foundation/system_log.hpp"
#include "platform/foundation/user_defaults.hpp"
#include "platform/graphics/image.hpp"
#include "platform/services/store_review/review_prompt_scheduler.hpp"
#include "platform/services/user_notifications/user_notification_center.hpp"
#include "platform/ui/animation.hpp"
#include "platform/ui/image_view.hpp"
#include "platform/ui/screen.hpp"
#include "shell/color_helpers.hpp"
#include "shell/defaults_keys.hpp"
#include "shell/notification_handler.hpp"
#include "shell/single_window_target.hpp"
#include "shell/snapshot_fade.hpp"
#include "shell/user_activity_handler.hpp"
#include "support/logger.hpp"
#include "support/shared_string_flags.hpp"
#include "support/window_modes.hpp"

namespace shell {
namespace {

// Marks a platform context whose defaults the delegate class has registered.
struct ApplicationControllerClassSetUp {};

// In seconds.
constexpr double kLaunchImageFade = 0.1;

const platform::DeviceProfile& device() { return platform::Application::shared().device(); }
bool isPad() { return device().idiom == platform::Idiom::Pad; }

// The presented controller at the end of the chain the controller presents.
platform::UIViewController* topPresented(platform::UIViewController* controller) {
    while (controller && controller->presentedViewController()) controller = controller->presentedViewController();
    // The controller itself when it presents nothing, and null for null.
    return controller;
}

}  // namespace

// The header's member order matters: backgroundTask_ is built from services_.sync, so services_
// must stay declared before it. The single-window target gets a reference to this object while it
// is still being built.
ApplicationController::ApplicationController(ApplicationServices services)
    : services_(std::move(services)), singleWindow_(std::make_unique<SingleWindowTarget>(*this)) {
    initialize();
    pathController_ = syncing::PathController::create();
    // Construction goes on with a null path controller. Launch then finds no remembered folder or
    // file and has no Documents root to fall back on, so the hub opens nothing.
    if (!pathController_) RELLUMO_LOG(LogLevelError, u"The Documents folder could not be made");
}

ApplicationController::~ApplicationController() {
    // The centre may be gone already (the context tears it down first); it is never made here.
    if (!platform::hasContext()) return;
    auto* center = platform::context().extension<platform::UserNotificationCenter>();
    // Another controller may have registered since; clearing the delegate without this comparison
    // would cut that one off from its alarms.
    if (center && center->delegate == this) center->delegate = nullptr;
}

// The marker is kept in the platform context rather than in a static, so a second controller in
// the same context skips the registration while a new context, with defaults of its own, gets it
// again.
void ApplicationController::initialize() {
    platform::PlatformContext& context = platform::context();
    if (context.extension<ApplicationControllerClassSetUp>()) return;
    context.setExtension(std::make_unique<ApplicationControllerClassSetUp>());
    context.defaults().registerDefaults(platform::Dict{{std::string(PasscodeTimeoutDefaultsKey), 0}});
}

// 13.0 itself already counts as a system with scenes.
bool ApplicationController::usesScenes() const { return device().systemAtLeast(13, 0); }

// False without settings services too. The callers then go on to
// showPasscodeScreenIfPasscodeEnabled, which returns for the same lack, so no lock appears.
bool ApplicationController::canUseTouchID() const { return services_.settings && services_.settings->canUseTouchID(); }

// The app delegate's mode is the process-wide one, never set from system 13.
bool ApplicationController::isLocalDocMode() const { return sharedStringFlags().CurrentDocumentURL == WindowModeLocalDoc; }
bool ApplicationController::isNewCloudMode() const { return sharedStringFlags().CurrentDocumentURL == WindowModeNewCloud; }

// Turns false once the document browser becomes root, although hub_ is kept and can still be
// saved.
bool ApplicationController::rootIsHub() const {
    return window_ && hub_ && window_->rootViewController() == hub_;
}

// False on a phone, whatever its window's size. A phone therefore does write the split-view
// markers when it resigns in local mode with the hub as root, but didBecomeActive, which needs
// true here, does not act on them.
bool ApplicationController::isPadInFullScreen() const { return isPad() && window_ && window_->isFullScreen(); }

// True also vouches for services_.sync, which the callers then use without a null check.
bool ApplicationController::isLinkedAndSyncingAutomatically() const {
    return services_.sync && services_.sync->isLinked() && services_.sync->syncAutomatically();
}

// The order counts: the lock settings and the alarm delegate come first, then the version record,
// the window with its hub, the browser, and last the passcode screen. The lock is presented from
// the window's root, so the root must have its final value by then.
bool ApplicationController::didFinishLaunching(const platform::LaunchOptions&) {
    platform::CloudKeyValueStore::defaultStore().startChangeNotifications();

    if (!usesScenes()) {
        // Configured even while biometrics cannot be evaluated (locked out, say):
        // a code stored with the biometric lock must still lock the app then.
        if (services_.settings)
            services_.settings->setKeychainService(
                {"testService", "testAccount", u"Please authenticate to proceed.", 500});
        platform::UserNotificationCenter& center = platform::UserNotificationCenter::current();
        center.requestAuthorization(platform::presentation_option::Alert | platform::presentation_option::Sound,
                                    [](bool granted, std::optional<platform::Error>) {
                                        if (!granted) platform::systemLog(u"Something went wrong");
                                    });
    }
    // On every version, so that no alarm is lost with the scene that connected last.
    platform::UserNotificationCenter::current().delegate = this;

    // Must run before the remembered paths are read. On a pad's first launch it stores the copied
    // Hello document as the open file, which the lines below read back and open in the same
    // launch.
    recordVersionAndCopySamples();

    std::optional<std::string> folder = pathController_ ? pathController_->openFolderPath() : std::nullopt;
    std::optional<std::string> file = pathController_ ? pathController_->openFilePath() : std::nullopt;

    window_ = std::make_shared<platform::Window>(platform::Screen::main().bounds());
    hub_ = std::make_shared<ApplicationViewController>();
    window_->setBackgroundColor(dm_colorWithColorLight(hub_->paperColor(), hub_->darkPaperColor()));
    // The hub is handed the value it already reports; the call is made for the setter's effect,
    // and the wrapper keeps that effect from animating.
    platform::animation::performWithoutAnimation([&] { hub_->setShowStatusBar(hub_->showStatusBar()); });
    window_->setRootViewController(hub_);
    hub_->view()->layoutIfNeeded();

    openFolderOrDocuments(*hub_, folder);
    // From system 13 this window belongs to no scene and never goes on screen: each scene's
    // window opens the document, which a second reader here would parse and hold once more.
    if (!usesScenes() && isPadInFullScreen() && file) openItem(*hub_, file);

    if (!usesScenes()) window_->makeKeyAndVisible();

    if (!usesScenes() && services_.documentBrowser) {
        documentBrowser_ = services_.documentBrowser->makeDocumentBrowser();
        // The hub has to be filled and laid out by now, because the browser comes in under a
        // fading picture of what the window shows.
        bringInWithSnapshotFade(*window_, documentBrowser_);
        platform::animation::performWithoutAnimation([&] {
            services_.documentBrowser->setShowStatusBarD(*documentBrowser_,
                                                         services_.documentBrowser->showStatusBarD(*documentBrowser_));
        });
        window_->makeKeyAndVisible();
    }

    // From system 13 this window is never shown: each scene locks its own.
    if (!canUseTouchID() && !usesScenes()) {
        showPasscodeScreenIfPasscodeEnabled();
        // Comes after the presentation because it searches for the presented screen; when no lock
        // went up it does nothing.
        focusPasscodeField();
    }

    platform::ReviewPromptScheduler::start(false);
    return true;
}

// The returned path is stored on a pad alone, matching didFinishLaunching, which reopens a file
// just in a pad's full-screen window. An absent sync service counts as not linked.
void ApplicationController::recordVersionAndCopySamples() {
    std::optional<std::string> hello = recordLaunchedVersion(services_.sync && services_.sync->isLinked());
    if (hello && isPad() && pathController_) pathController_->setOpenFilePath(*hello);
}

// False for a missing path, missing navigation or a refusal by the navigation;
// openFolderOrDocuments takes false as its cue to fall back.
bool ApplicationController::openItem(ApplicationViewController& hub, const std::optional<std::string>& path) {
    return path && services_.navigation && services_.navigation->openItem(hub, *path, false);
}

// If the remembered folder has gone and the navigation refuses it, the local root opens instead.
// The result of that second attempt is not reported.
void ApplicationController::openFolderOrDocuments(ApplicationViewController& hub,
                                                  const std::optional<std::string>& folder) {
    if (!openItem(hub, folder) && pathController_) openItem(hub, pathController_->localRoot());
}

// Starts with what the root presents, so the root itself is not tested, and looks in this
// controller's window alone. isLockShown is the wider question: every window, root included, as
// judged by the settings services.
PasscodeScreen* ApplicationController::presentedPasscodeScreen() const {
    if (!window_ || !window_->rootViewController()) return nullptr;
    for (platform::UIViewController* c = window_->rootViewController()->presentedViewController(); c;
         c = c->presentedViewController()) {
        if (auto* screen = dynamic_cast<PasscodeScreen*>(c)) return screen;
    }
    return nullptr;
}

void ApplicationController::focusPasscodeField() {
    if (PasscodeScreen* screen = presentedPasscodeScreen()) screen->hiddenTextField().becomeFirstResponder();
}

// A lock needs the setting switched on, a stored code and no passcode screen already up. The last
// condition keeps repeated calls, such as leaving the app while the launch lock still stands, from
// stacking a second screen. Biometrics are not considered here; the callers in this class check
// them first.
void ApplicationController::showPasscodeScreenIfPasscodeEnabled() {
    if (!services_.settings || !window_) return;
    std::shared_ptr<platform::UIViewController> root = window_->rootViewController();
    if (!root) return;
    if (!platform::UserDefaults::standard().boolean(PasscodeEnableDefaultsKey)) return;
    if (!services_.settings->hasPasscode() || presentedPasscodeScreen()) return;

    std::shared_ptr<PasscodeScreen> passcode = services_.settings->makePasscodeViewController();
    if (!passcode) {
        RELLUMO_LOG(LogLevelError, u"The passcode screen could not be made");
        return;
    }
    passcode->setViewState(0);
    // The divisor is a double so that the parts come out as fractions: 224 / 255.0 is about 0.878,
    // where integer division would give 0.
    if (isPad()) passcode->view()->setBackgroundColor(platform::Color::rgba(224 / 255.0, 227 / 255.0, 232 / 255.0, 1));

    // Has to precede the search for the topmost controller, which could otherwise pick the
    // settings that are about to go.
    if (services_.settings->settingsShowing() && root->presentedViewController()) root->dismiss(false);
    // Over whatever is still shown, so that no other sheet keeps the app unlocked.
    platform::UIViewController* presenter = topPresented(root.get());
    // Example: the root shows a sheet whose view has left the window. The sheet refuses to
    // present, the root drops it, and the second attempt presents the passcode from the root
    // itself.
    if (!presenter->present(passcode, false)) {
        RELLUMO_LOG(LogLevelError, u"The passcode screen was refused; dismissing what the window shows");
        if (root->presentedViewController()) root->dismiss(false);
        if (!root->present(passcode, false)) {
            RELLUMO_LOG(LogLevelError, u"The passcode screen could not be presented");
            return;
        }
    }
    coverWithLaunchImage();
}

// Expects a window, which the caller has checked. Without the image the lock simply appears
// uncovered.
void ApplicationController::coverWithLaunchImage() {
    std::optional<platform::Image> image = platform::Image::named("Default.png");
    if (!image) return;
    auto cover = std::make_shared<platform::ImageView>(image);
    cover->setFrame(window_->bounds());
    // Added to the window rather than to a controller's view, so it lies in front of the passcode
    // screen just presented.
    window_->addSubview(cover);
    // Both closures hold the cover, so it lives through the fade whatever becomes of this scope;
    // the completion takes it out of the window.
    platform::animation::animate(
        kLaunchImageFade, [cover] { cover->setAlpha(0); }, [cover](bool) { cover->removeFromSuperview(); });
}

void ApplicationController::willResignActive() {
    if (usesScenes() || !hub_) return;
    // The window is left: what is typed in it is written, the row staying in editing.
    if ((isLocalDocMode() || isNewCloudMode()) && services_.navigation) services_.navigation->saveState(*hub_);
    if (rootIsHub() && !isPadInFullScreen() && isLocalDocMode()) {
        SharedStringFlags& flags = sharedStringFlags();
        std::optional<std::string> current;
        if (services_.navigation) current = services_.navigation->currentItemPath(*hub_, HubNavigation::Pane::Primary);
        // With no navigation or no current item the stored path is empty; returnFromSplitView
        // reads it back to choose its branch.
        flags.SplitViewFilePath = current.value_or(std::string());
        flags.GoingToFullView = WentFromSplitViewValue;
        if (services_.navigation) services_.navigation->hideSearchbar(*hub_, HubNavigation::Pane::Primary);
    }
}

// A browser as root asks for a full sync, the hub for the visible paths alone. Saving comes before
// either, so that the sync finds the latest text on disk.
void ApplicationController::didEnterBackground() {
    if (usesScenes() || !hub_) return;
    if (services_.navigation) services_.navigation->hideKeyboard(*hub_);

    if (isLocalDocMode() && window_) {
        bool browserIsRoot = documentBrowser_ && window_->rootViewController() == documentBrowser_;
        if (browserIsRoot || rootIsHub()) {
            if (services_.navigation) services_.navigation->saveState(*hub_);
            if (isLinkedAndSyncingAutomatically()) {
                if (browserIsRoot) {
                    // Set before the sync begins, so that the flag is already in place when the
                    // sync runs.
                    sharedStringFlags().BeginFullSyncNoAlert = NoMessageValue;
                    services_.sync->beginFullSyncWithoutAlert();
                } else {
                    services_.sync->enqueueSyncOperationsForVisiblePaths();
                }
            }
        }
    }

    if (device().multitasking) {
        // Begun after the sync has been started: a task that finds no sync in progress ends on the
        // next turn of the run loop.
        backgroundTask_.begin();
    }

    // A suspended app can be ended without another event, so both stores are flushed now.
    platform::UserDefaults::standard().synchronize();
    platform::CloudKeyValueStore::defaultStore().synchronize();

    // The passcode covers the window now only when it locks at once; else the return decides.
    passcodeTimeout_.left(platform::RunLoop::main().now());
    if (!canUseTouchID() && PasscodeTimeout::chosenSeconds() == 0) showPasscodeScreenIfPasscodeEnabled();
}

void ApplicationController::willEnterForeground() {
    if (usesScenes()) return;
    // Biometrics are tested last, so a waiting timeout is still given the time of return when they
    // then rule the passcode screen out.
    if (passcodeTimeout_.waiting() && passcodeTimeout_.lockOnReturn(platform::RunLoop::main().now()) &&
        !canUseTouchID())
        showPasscodeScreenIfPasscodeEnabled();
    // Also serves a lock put up on leaving, whose field needs the keys again.
    focusPasscodeField();
    backgroundTask_.reenterForeground();
}

// Runs after launch as well as after each interruption, so every step must bear repeating. The
// spinner flag is set ahead of the sync request.
void ApplicationController::didBecomeActive() {
    if (usesScenes() || !hub_) return;
    sharedStringFlags().BringSyncSpinnerView = "BringSyncSpinnerView";
    if (rootIsHub() && isLocalDocMode() && isLinkedAndSyncingAutomatically())
        services_.sync->enqueueSyncOperationsForVisiblePaths();

    platform::Application::shared().statusBarStyle = platform::UserDefaults::standard().boolean(NightModeStatusBar)
                                                          ? preferredStatusBarStyle()
                                                          : platform::StatusBarStyle::Default;

    // Behind a lock the keys stay with the lock's code field: the document under it would take them.
    if (isLockShown()) {
        focusPasscodeField();
    } else if (rootIsHub() && services_.navigation) {
        // An item open in the secondary pane takes the focus; the primary pane is the fallback.
        HubNavigation::Pane pane =
            services_.navigation->currentItemPath(*hub_, HubNavigation::Pane::Secondary) ? HubNavigation::Pane::Secondary
                                                                                         : HubNavigation::Pane::Primary;
        services_.navigation->focusCurrentItem(*hub_, pane);
        services_.navigation->rereadDocumentsChangedOnDisk(*hub_);
    }

    // The marker outlasts an activation at split size: a pad that resigns at half width and
    // returns at half width keeps it until it becomes active in full screen.
    if (isPadInFullScreen() && sharedStringFlags().GoingToFullView == WentFromSplitViewValue && rootIsHub() &&
        isLocalDocMode())
        returnFromSplitView();
}

// Replaces hub_ but not the window's root, which is left to the caller; until then the window
// keeps the former hub alive. Setting the background needs a window.
std::shared_ptr<ApplicationViewController> ApplicationController::installFreshHub(bool setBackground) {
    hub_ = std::make_shared<ApplicationViewController>();
    // The light and dark pair, as at launch, so a dark window keeps its paper.
    if (setBackground) window_->setBackgroundColor(dm_colorWithColorLight(hub_->paperColor(), hub_->darkPaperColor()));
    platform::animation::performWithoutAnimation([&] { hub_->setShowStatusBar(hub_->showStatusBar()); });
    return hub_;
}

// The stored path picks the branch. For a folder a fresh hub becomes root and opens the remembered
// folder, not the stored path; for a document the browser becomes root and presents that document.
void ApplicationController::returnFromSplitView() {
    SharedStringFlags& flags = sharedStringFlags();
    std::string splitPath = flags.SplitViewFilePath;
    bool isFolder = platform::FileManager::shared().stat(splitPath, true).isDirectory;
    // Reset before anything is rebuilt, so that the next activation does not build yet another
    // hub.
    flags.GoingToFullView = "GoingToFullView";
    if (isFolder) {
        std::optional<std::string> folder = pathController_ ? pathController_->openFolderPath() : std::nullopt;
        installFreshHub(true);
        window_->setRootViewController(hub_);
        hub_->view()->layoutIfNeeded();
        if (services_.navigation) services_.navigation->hideSearchbar(*hub_, HubNavigation::Pane::Secondary);
        openFolderOrDocuments(*hub_, folder);
        return;
    }
    // Still addressed to the former hub, the one the window shows, so the picture the browser
    // fades in under is of Documents.
    if (pathController_) openItem(*hub_, pathController_->localRoot());
    installFreshHub(false);
    if (services_.navigation) services_.navigation->hideSearchbar(*hub_, HubNavigation::Pane::Primary);
    if (services_.documentBrowser && documentBrowser_) {
        // The browser must be in the window before it can present the document over itself.
        bringInWithSnapshotFade(*window_, documentBrowser_);
        services_.documentBrowser->presentDocumentAtURL(*documentBrowser_, splitPath);
    }
}

void ApplicationController::willTerminate() {
    // With scenes each window saved as it disconnected.
    if (!usesScenes() && (isLocalDocMode() || isNewCloudMode()) && services_.navigation && hub_) {
        services_.navigation->hideKeyboard(*hub_);
        services_.navigation->saveState(*hub_);
    }
    if (isLocalDocMode() && services_.sync) services_.sync->enqueueSyncOperationsForVisiblePaths();
    platform::CloudKeyValueStore::defaultStore().synchronize();
}

void ApplicationController::didChangeStatusBarFrame(platform::Rect) {
    if (hub_) hub_->view()->setNeedsLayout();
}

platform::SceneConfiguration ApplicationController::configurationForConnecting(const platform::SceneSession&) {
    return {"Default Configuration", services_.makeSceneDelegate};
}

std::optional<bool> ApplicationController::openURL(const platform::Url& url, const platform::OpenURLOptions&) {
    return handleOpenURL(url, *singleWindow_, openURLServices());
}

// The browser goes out as a raw pointer, so the result must not outlast this controller's
// services. Without a path controller localRoot keeps its default.
OpenURLServices ApplicationController::openURLServices() const {
    OpenURLServices services;
    if (pathController_) services.localRoot = pathController_->localRoot();
    services.defaultExtension = syncing::PathController::defaultTextFileType();
    services.sync = syncCoordinator_;
    services.documentBrowser = services_.documentBrowser.get();
    return services;
}

std::optional<bool> ApplicationController::continueUserActivity(const platform::UserActivity& activity) {
    // From system 13 the window in front (a desktop's activity names none) takes it.
    auto handle = [this, activity] {
        // The target is looked up when the closure runs, since the window in front may have
        // changed while a lock stood.
        ReceivingWindow* target = notificationTarget();
        return shell::continueUserActivity(activity, target ? *target : *singleWindow_,
                                           {services_.settings.get(), services_.documentBrowser.get(), pathController_.get()});
    };
    // A gate still holding earlier work takes this activity too, even with the lock already gone,
    // so it does not overtake what waits. A deferred activity is reported as handled because its
    // real result is not known yet.
    if (!lockGate_.isHolding() && !isLockShown()) return handle();
    lockGate_.run([handle] { handle(); });
    return true;
}

// This is the condition lockGate_ was given, so it decides when held work may run.
bool ApplicationController::isLockShown() const {
    if (!services_.settings) return false;
    for (platform::Window* window : platform::Application::shared().windows())
        for (platform::UIViewController* c = window->rootViewController().get(); c; c = c->presentedViewController())
            if (services_.settings->isLockScreen(*c)) return true;
    return false;
}

// Null when no connected scene's delegate is a ReceivingScene; the callers then use the single
// window. Example: with scene A in the background, scene B active and neither holding the key
// window, any becomes A, inFront becomes B, and B is returned.
ReceivingWindow* ApplicationController::notificationTarget() {
    if (!usesScenes()) return singleWindow_.get();
    // The key window's scene, else one in front, else any.
    ReceivingWindow *inFront = nullptr, *any = nullptr;
    platform::Window* key = platform::Application::shared().keyWindow();
    for (platform::WindowScene* scene : platform::Application::shared().connectedScenes()) {
        auto* receiving = dynamic_cast<ReceivingScene*>(scene->delegate());
        if (!receiving) continue;
        ReceivingWindow* target = &receiving->receivingWindow();
        if (key && target->window() == key) return target;
        if (!inFront && scene->activationState() == platform::ActivationState::ForegroundActive) inFront = target;
        if (!any) any = target;
    }
    return inFront ? inFront : any;
}

// The notification and its completion are captured by value because the gate may run this long
// after the call has returned. The completion waits along with the alert.
void ApplicationController::willPresent(const platform::DeliveredNotification& notification,
                                        std::function<void(platform::PresentationOptions)> completion) {
    // The alert's "Check" would open the document over the lock.
    lockGate_.run([this, notification, completion] {
        ReceivingWindow* target = notificationTarget();
        presentNotificationInFront(notification, target ? *target : *singleWindow_, services_.documentBrowser.get(),
                                   completion);
    });
}

// Held like willPresent, so that tapping an alarm opens no document while a lock stands.
void ApplicationController::didReceive(const platform::NotificationResponse& response,
                                       std::function<void()> completion) {
    lockGate_.run([this, response, completion] {
        ReceivingWindow* target = notificationTarget();
        answerNotificationResponse(response, target ? *target : *singleWindow_, services_.documentBrowser.get(),
                                   completion);
    });
}

}  // namespace shell
