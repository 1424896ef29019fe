#pragma once
// The application: its windows in creation order, the key window, scenes,
// life-cycle events (delegate method first, then its notification), the
// status bar model, background tasks, URLs and nil-targeted actions.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/error.hpp"
#include "platform/foundation/url.hpp"
#include "platform/graphics/image.hpp"
#include "platform/ui/device_profile.hpp"
#include "platform/ui/edit_menu.hpp"
#include "platform/ui/responder.hpp"
#include "platform/ui/user_activity.hpp"
#include "platform/ui/view_controller.hpp"
#include "platform/ui/window_scene.hpp"

namespace platform {

class TextInput;
class UiContext;
class Window;

inline constexpr std::string_view UIApplicationDidFinishLaunchingNotification = "UIApplicationDidFinishLaunchingNotification";
inline constexpr std::string_view UIApplicationWillResignActiveNotification = "UIApplicationWillResignActiveNotification";
inline constexpr std::string_view UIApplicationDidEnterBackgroundNotification = "UIApplicationDidEnterBackgroundNotification";
inline constexpr std::string_view UIApplicationWillEnterForegroundNotification = "UIApplicationWillEnterForegroundNotification";
inline constexpr std::string_view UIApplicationDidBecomeActiveNotification = "UIApplicationDidBecomeActiveNotification";
inline constexpr std::string_view UIApplicationWillTerminateNotification = "UIApplicationWillTerminateNotification";

enum class AppState { Active, Inactive, Background };

struct LaunchOptions {
    std::optional<Url> url;
};
struct OpenURLOptions {
    std::string sourceApplication;
};

struct ApplicationDelegate {
    virtual ~ApplicationDelegate();
    virtual bool didFinishLaunching(const LaunchOptions&) { return true; }
    virtual void willResignActive() {}
    virtual void didEnterBackground() {}
    virtual void willEnterForeground() {}
    virtual void didBecomeActive() {}
    virtual void willTerminate() {}
    virtual std::optional<bool> openURL(const Url&, const OpenURLOptions&) { return {}; }
    virtual std::optional<bool> continueUserActivity(const UserActivity&) { return {}; }
    virtual SceneConfiguration configurationForConnecting(const SceneSession&) { return {"Default Configuration", {}}; }
    virtual void didChangeStatusBarFrame(Rect) {}
    virtual void willChangeStatusBarFrame(Rect) {}
};

using BackgroundTaskId = std::int64_t;
inline constexpr BackgroundTaskId kInvalidBackgroundTask = 0;

class Application : public Responder {
public:
    explicit Application(UiContext& ui);
    ~Application() override;

    static Application& shared();

    const DeviceProfile& device() const;
    AppState state() const { return state_; }
    ApplicationDelegate* delegate() const { return delegate_.get(); }

    std::vector<Window*> windows() const { return windows_; }
    Window* keyWindow() const { return keyWindow_; }
    std::vector<WindowScene*> connectedScenes() const;

    int iconBadgeNumber = 0;
    bool statusBarHidden = false;
    StatusBarStyle statusBarStyle = StatusBarStyle::Default;
    Orientation statusBarOrientation() const { return orientation_; }
    // Full width at the top, the profile's height; empty when hidden.
    Rect statusBarFrame() const;
    // Copies the preferences of the key window's root controller, or of the
    // full-screen controller it presents.
    void updateStatusBarAppearance();

    // The expiration handler runs after the profile's time limit; a task
    // still open after it is reported (the process would be killed).
    BackgroundTaskId beginBackgroundTask(std::function<void()> expiration = {});
    void endBackgroundTask(BackgroundTaskId task);
    static void setExpiredTaskHook(std::function<void(BackgroundTaskId)> hook);

    // Recorded, then handed to the host's opener; without one it counts as
    // opened. The completion runs on a later turn.
    void open(const Url& url, std::function<void(bool)> completion = {});
    const std::vector<Url>& openedURLs() const { return opened_; }
    using Opener = std::function<void(const Url&, std::function<void(bool)> done)>;
    void setOpener(Opener opener) { opener_ = std::move(opener); }

    // The icon every window of the program shows; recorded, then handed to the
    // host's icon setter, which applies it to the desktop's windows.
    void setIconImage(Image image);
    const std::optional<Image>& iconImage() const { return icon_; }
    using IconSetter = std::function<void(const Image&)>;
    void setIconSetter(IconSetter setter) { iconSetter_ = std::move(setter); }

    // Makes a new scene only where the device has several.
    void requestSceneSessionActivation(std::optional<UserActivity> activity);
    // From `target`, or else from the key window's first responder (else the
    // sender), to the first responder that can perform the action.
    bool sendAction(Selector action, Responder* target, const void* sender);
    // A hardware key: the first matching key command, asked afresh of each
    // responder from the key responder upward, performed by the first responder on that path that
    // can perform it. Letters match in either case; Shift counts only as a
    // modifier. False when nothing took the key.
    bool handleKeyCommand(std::u16string_view input, std::uint32_t modifiers);
    // Where the key window's keys start: an alert it shows in front, else a
    // controller presented over its first responder (both keep the keys from
    // what lies behind them), else its first responder, else its root
    // controller, else itself.
    Responder* keyResponder() const;
    // The desktop's Escape: hides the edit menu, or closes the key window's
    // alert or popover, or its topmost popup, or ends the editing of its text
    // input; false when there was nothing to close.
    bool handleEscape();
    // The desktop's Undo and Redo, as keys and as the edit menu's items: a
    // first responder that keeps its own typing history (a text field) takes
    // them; otherwise they act on the key window's undo manager, the first up
    // the responder chain or else its root controller's.
    bool canUndo() const;
    bool canRedo() const;
    bool undo();
    bool redo();
    // The edit menu's Undo and Redo items, each only while it can act, named
    // after the step they undo or redo ("Undo Typing") where it has a name.
    std::vector<EditMenu::Item> undoMenuItems();

    // The host and tests drive these.
    void launch(std::unique_ptr<ApplicationDelegate> delegate, LaunchOptions options = {});
    void setActive(bool active);
    void enterBackground();
    void enterForeground();
    void rotate(Orientation orientation);
    void terminate();
    // Closing a scene's window on the desktop. Its restoration activity is
    // kept for the next connection; the host stores it between runs.
    void disconnectScene(WindowScene& scene);
    const std::optional<UserActivity>& savedRestorationActivity() const { return savedRestoration_; }
    void setSavedRestorationActivity(std::optional<UserActivity> activity) { savedRestoration_ = std::move(activity); }

    Responder* nextResponder() const override;

    // Windows register themselves, in creation order.
    void registerWindow(Window* window);
    void unregisterWindow(Window* window);
    void setKeyWindow(Window* window);

private:
    TextInput* ownHistoryInput() const;
    UndoManager* keyWindowUndoManager() const;
    WindowScene& connectScene(std::optional<UserActivity> activity);
    void keepRestoration(WindowScene& scene);
    void post(std::string_view name);
    template <class F>
    void forEachScene(F f);

    UiContext& ui_;
    std::unique_ptr<ApplicationDelegate> delegate_;
    AppState state_ = AppState::Inactive;
    std::vector<Window*> windows_;
    Window* keyWindow_ = nullptr;
    Opener opener_;
    std::optional<Image> icon_;
    IconSetter iconSetter_;
    std::vector<std::unique_ptr<WindowScene>> scenes_;
    Orientation orientation_ = Orientation::Portrait;
    std::vector<Url> opened_;
    BackgroundTaskId nextTask_ = 1;
    std::vector<BackgroundTaskId> openTasks_;
    int sceneCounter_ = 0;
    std::optional<UserActivity> savedRestoration_;
};

}  // namespace platform
