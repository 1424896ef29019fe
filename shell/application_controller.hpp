#pragma once
// The application delegate: owns the app-wide path controller and, for the
// single-window app, the window with its hub and the system document
// browser. Runs the launch (defaults, sample documents, the window, the
// remembered folder, the lock), the life-cycle events of the single-window
// app with the background sync, and names the scene configuration. From
// system 13 the scene delegates take the window events; launch, scene
// configuration and termination still run here.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/lifetime_token.hpp"
#include "platform/services/user_notifications/user_notification_delegate.hpp"
#include "platform/ui/application.hpp"
#include "platform/ui/window.hpp"
#include "shell/application_view_controller.hpp"
#include "shell/background_sync.hpp"
#include "shell/background_sync_task.hpp"
#include "shell/document_browser_provider.hpp"
#include "shell/hub_navigation.hpp"
#include "shell/lock_gate.hpp"
#include "shell/sample_documents.hpp"
#include "shell/open_url_handler.hpp"
#include "shell/passcode_timeout.hpp"
#include "shell/settings_services.hpp"
#include "sync/path_controller.hpp"

namespace syncing {
class SyncCoordinator;
}

namespace shell {

class SingleWindowTarget;

inline constexpr std::string_view PasscodeTimeoutDefaultsKey = "PasscodeTimeoutDefaultsKey";
inline constexpr std::string_view PasscodeEnableDefaultsKey = "PasscodeEnableDefaultsKey";

// The screens and services above the shell that start-up reaches. An absent
// one is not there: no navigation opens nothing, no settings means no lock,
// no sync means not linked, no document browser keeps the hub as root.
struct ApplicationServices {
    std::shared_ptr<HubNavigation> navigation;
    std::shared_ptr<DocumentBrowserProvider> documentBrowser;
    std::shared_ptr<SettingsServices> settings;
    std::shared_ptr<BackgroundSync> sync;
    std::function<std::unique_ptr<platform::SceneDelegate>()> makeSceneDelegate;
};

// Also the notification centre's delegate, on every system version.
class ApplicationController : public platform::ApplicationDelegate, public platform::UserNotificationDelegate {
public:
    // Runs the class set-up first; makes the path controller with its
    // defaults (null when the Documents folder cannot be made).
    explicit ApplicationController(ApplicationServices services = {});
    ~ApplicationController() override;

    // Registers PasscodeTimeoutDefaultsKey, once per platform context.
    static void initialize();
    static bool isIOS4OrLater() { return true; }

    const std::shared_ptr<platform::Window>& window() const { return window_; }
    void setWindow(std::shared_ptr<platform::Window> window) { window_ = std::move(window); }
    const std::shared_ptr<ApplicationViewController>& applicationViewController() const { return hub_; }
    const std::shared_ptr<platform::UIViewController>& documentBrowserViewController() const { return documentBrowser_; }
    const std::shared_ptr<syncing::PathController>& pathController() const { return pathController_; }
    const ApplicationServices& services() const { return services_; }
    bool reenteringForeground() const { return backgroundTask_.reenteringForeground(); }
    platform::BackgroundTaskId backgroundTaskIdentifier() const { return backgroundTask_.identifier(); }

    bool didFinishLaunching(const platform::LaunchOptions& options) override;
    void willResignActive() override;
    void didEnterBackground() override;
    void willEnterForeground() override;
    void didBecomeActive() override;
    void willTerminate() override;
    void didChangeStatusBarFrame(platform::Rect frame) override;
    platform::SceneConfiguration configurationForConnecting(const platform::SceneSession& session) override;

    platform::StatusBarStyle preferredStatusBarStyle() const { return platform::StatusBarStyle::LightContent; }

    // Copies the bundle resource into Documents under the same name; the
    // destination, or none when the copy fails (an existing file is kept).
    std::optional<std::string> loadBundleFile(std::string_view fileName) { return shell::loadBundleFile(fileName); }

    // For devices whose biometrics cannot be used: presents the passcode
    // screen over whatever the window's root shows.
    void showPasscodeScreenIfPasscodeEnabled();

    // URLs, user activities and alarms (open_url_handler.hpp,
    // user_activity_handler.hpp, notification_handler.hpp) act in the single
    // window; from system 13 alarms go to the active scene's window.
    std::optional<bool> openURL(const platform::Url& url, const platform::OpenURLOptions& options) override;
    std::optional<bool> continueUserActivity(const platform::UserActivity& activity) override;
    void willPresent(const platform::DeliveredNotification& notification,
                     std::function<void(platform::PresentationOptions)> completion) override;
    void didReceive(const platform::NotificationResponse& response, std::function<void()> completion) override;
    // What every window's URL handling uses.
    OpenURLServices openURLServices() const;
    // A lock screen stands in some window.
    bool isLockShown() const;
    // What comes from outside the windows runs through here: at once, or once every lock is gone.
    void runWhenUnlocked(std::function<void()> action) { lockGate_.run(std::move(action)); }
    // The process's sync coordinator, attached once it exists; the settings and the sign-in's return use it.
    const std::shared_ptr<syncing::SyncCoordinator>& syncCoordinator() const { return syncCoordinator_; }
    void setSyncCoordinator(std::shared_ptr<syncing::SyncCoordinator> coordinator) {
        syncCoordinator_ = std::move(coordinator);
    }

private:
    // The window alarms act in: the active scene's from system 13.
    ReceivingWindow* notificationTarget();
    bool usesScenes() const;
    bool canUseTouchID() const;
    bool isLocalDocMode() const;
    bool isNewCloudMode() const;
    bool rootIsHub() const;
    bool isPadInFullScreen() const;
    bool isLinkedAndSyncingAutomatically() const;
    PasscodeScreen* presentedPasscodeScreen() const;
    void focusPasscodeField();
    void recordVersionAndCopySamples();
    std::shared_ptr<ApplicationViewController> installFreshHub(bool setBackground);
    bool openItem(ApplicationViewController& hub, const std::optional<std::string>& path);
    void openFolderOrDocuments(ApplicationViewController& hub, const std::optional<std::string>& folder);
    void returnFromSplitView();
    void coverWithLaunchImage();

    ApplicationServices services_;
    BackgroundSyncTask backgroundTask_{services_.sync};
    std::shared_ptr<platform::Window> window_;
    std::shared_ptr<ApplicationViewController> hub_;
    std::shared_ptr<platform::UIViewController> documentBrowser_;
    std::shared_ptr<syncing::PathController> pathController_;
    PasscodeTimeout passcodeTimeout_;
    std::shared_ptr<syncing::SyncCoordinator> syncCoordinator_;
    std::unique_ptr<SingleWindowTarget> singleWindow_;
    LockGate lockGate_{[this] { return isLockShown(); }};
    platform::LifetimeToken alive_;
};

}  // namespace shell
