#pragma once
// The delegate of one window scene (from system 13 each desktop window is
// one): it does for its window what the application delegate does for the
// single window before 13. At connection it builds the window with its own
// hub and the remembered folder behind the system document browser, restores
// an "openFile" activity and locks; it keeps the window's mode, saves on
// resign, returns from split view, and on entering the background syncs its
// folders under a background task that ends once no sync runs.
//
// The split-view markers are this scene's own, so one window never opens
// another's folder; the background task asks the application delegate's
// sync, which runs every window's syncs.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/lifetime_token.hpp"
#include "platform/ui/application.hpp"
#include "platform/ui/window.hpp"
#include "platform/ui/window_scene.hpp"
#include "shell/application_controller.hpp"
#include "shell/application_view_controller.hpp"
#include "shell/passcode_timeout.hpp"
#include "shell/receiving_window.hpp"
#include "shell/scene_window_target.hpp"
#include "sync/path_controller.hpp"

namespace shell {

// The "openFile" activity of a document: its title and the user-info key of its path.
inline constexpr std::string_view GalleryOpenDetailPath = "openFile";
inline constexpr std::string_view GalleryOpenDetailPhotoIdKey = "pathId";

// Its window is where the URLs handed to the scene act, and where the
// application delegate takes the alarms when this is the key window's scene.
class SceneController : public platform::SceneDelegate, public ReceivingScene {
public:
    // Makes the scene's own path controller, which the sync counts as a viewer.
    explicit SceneController(ApplicationServices services);
    ~SceneController() override;

    const ApplicationServices& services() const { return services_; }
    const std::shared_ptr<platform::Window>& window() const { return window_; }
    void setWindow(std::shared_ptr<platform::Window> window) { window_ = std::move(window); }
    // This window's hub; the document browser replaces it with each presentation.
    const std::shared_ptr<ApplicationViewController>& applicationViewController() const { return hub_; }
    void setApplicationViewController(std::shared_ptr<ApplicationViewController> hub) { hub_ = std::move(hub); }
    const std::shared_ptr<platform::UIViewController>& documentBrowserViewController() const { return documentBrowser_; }
    // Reads and writes the remembered folder and document at connection and
    // on the return from split view.
    const std::shared_ptr<syncing::PathController>& pathController() const { return pathController_; }
    void setPathController(std::shared_ptr<syncing::PathController> controller) { pathController_ = std::move(controller); }

    // The window's mode ("LOCALDOC" or "NEWCLOUD"); none before the first choice.
    const std::optional<std::string>& NewCloudFilePathURL() const { return newCloudFilePathURL_; }
    void setNewCloudFilePathURL(std::optional<std::string> mode) { newCloudFilePathURL_ = std::move(mode); }

    // The return from split view: the path of the main pane's item and the marker.
    const std::string& splitViewFilePath() const { return splitViewFilePath_; }
    const std::string& goingToFullView() const { return goingToFullView_; }

    bool reenteringForeground() const { return backgroundTask_.reenteringForeground(); }
    platform::BackgroundTaskId backgroundTaskIdentifier() const { return backgroundTask_.identifier(); }

    void willConnect(platform::WindowScene& scene, const platform::SceneSession& session,
                     const platform::ConnectionOptions& options) override;
    void didDisconnect(platform::WindowScene& scene) override;
    void didBecomeActive(platform::WindowScene& scene) override;
    void willResignActive(platform::WindowScene& scene) override;
    void willEnterForeground(platform::WindowScene& scene) override;
    void didEnterBackground(platform::WindowScene& scene) override;
    // The first URL of the call, as open_url_handler.hpp says; the others are ignored.
    void openURLContexts(platform::WindowScene& scene, const std::vector<platform::Url>& urls) override;
    ReceivingWindow& receivingWindow() override { return *target_; }
    // The activity the window's document set, handed back at the next connection.
    std::optional<platform::UserActivity> stateRestorationActivity(platform::WindowScene& scene) override;

    // Presents the document of an "openFile" activity in the window; true when it did.
    bool configureWindow(platform::Window& window, const platform::UserActivity& activity);

    platform::StatusBarStyle preferredStatusBarStyle() const { return platform::StatusBarStyle::LightContent; }
    // Expires when this delegate goes.
    platform::LifetimeToken::Watch lifetime() const { return alive_.watch(); }

private:
    bool isLocalDocMode() const;
    bool isNewCloudMode() const;
    bool rootIsHub() const;
    bool fillsScreen() const;
    bool isPadFillingScreen() const;
    bool isLinkedAndSyncingAutomatically() const;
    bool canUseTouchID() const;
    // What the lock and the passcode screen are presented over.
    platform::UIViewController* lockPresenter() const;
    bool lockShown() const;
    void presentLock(bool animated);
    // The lock component's lock alone, without the own passcode.
    void presentLockComponent(bool animated);
    void showPasscodeScreenIfPasscodeEnabled();
    void focusPasscodeField();
    bool openItem(ApplicationViewController& hub, const std::optional<std::string>& path);
    void openFolderOrDocuments(ApplicationViewController& hub, const std::optional<std::string>& folder);
    std::shared_ptr<ApplicationViewController> makeHub();
    void returnFromSplitView();
    void applyAppearanceToEveryWindow();

    ApplicationServices services_;
    BackgroundSyncTask backgroundTask_{services_.sync};
    std::shared_ptr<platform::Window> window_;
    std::shared_ptr<ApplicationViewController> hub_;
    std::shared_ptr<platform::UIViewController> documentBrowser_;
    std::shared_ptr<syncing::PathController> pathController_;
    platform::WindowScene* scene_ = nullptr;
    std::optional<std::string> newCloudFilePathURL_;
    std::string splitViewFilePath_ = "SplitViewFilePathSC";
    std::string goingToFullView_ = "GoingToFullViewSC";
    PasscodeTimeout passcodeTimeout_;
    std::unique_ptr<SceneWindowTarget> target_ = std::make_unique<SceneWindowTarget>(*this);
    platform::LifetimeToken alive_;
};

// The scene delegate of the window `view` is in; null when there is none.
SceneController* sceneControllerForView(const platform::View* view);

// The scene whose window decides the remembered document and shows the
// sync's alerts: the one that last became active or went to the background
// in "LOCALDOC" mode with sync on. Null when none, or when it is gone.
SceneController* currentScene();
void setCurrentScene(SceneController* scene);

}  // namespace shell
