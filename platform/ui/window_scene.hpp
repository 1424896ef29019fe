#pragma once
// Scenes (from system 13): a scene owns windows, a delegate that receives
// its life-cycle events, and a session that keeps its restoration activity.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/url.hpp"
#include "platform/ui/user_activity.hpp"

namespace platform {

class Window;
class WindowScene;

enum class ActivationState { Unattached, ForegroundActive, ForegroundInactive, Background };

struct SceneSession {
    std::string persistentIdentifier;
    // What stateRestorationActivity answered last; handed to the next connection.
    std::optional<UserActivity> stateRestorationActivity;
};

struct ConnectionOptions {
    std::vector<UserActivity> userActivities;
    std::vector<Url> urlContexts;
};

struct SceneDelegate {
    virtual ~SceneDelegate();
    virtual void willConnect(WindowScene&, const SceneSession&, const ConnectionOptions&) {}
    virtual void didDisconnect(WindowScene&) {}
    virtual void didBecomeActive(WindowScene&) {}
    virtual void willResignActive(WindowScene&) {}
    virtual void willEnterForeground(WindowScene&) {}
    virtual void didEnterBackground(WindowScene&) {}
    virtual void openURLContexts(WindowScene&, const std::vector<Url>&) {}
    virtual std::optional<UserActivity> stateRestorationActivity(WindowScene&) { return {}; }
};

// The configuration names the scene and makes its delegate.
struct SceneConfiguration {
    std::string name;
    std::function<std::unique_ptr<SceneDelegate>()> makeDelegate;
};

class WindowScene {
public:
    WindowScene(SceneSession session, std::unique_ptr<SceneDelegate> delegate);
    ~WindowScene();
    WindowScene(const WindowScene&) = delete;
    WindowScene& operator=(const WindowScene&) = delete;

    SceneDelegate* delegate() const { return delegate_.get(); }
    std::vector<Window*> windows() const { return windows_; }
    ActivationState activationState() const { return state_; }
    SceneSession& session() { return session_; }

    std::optional<UserActivity> userActivity;

private:
    friend class Application;
    friend class Window;
    SceneSession session_;
    std::unique_ptr<SceneDelegate> delegate_;
    std::vector<Window*> windows_;
    ActivationState state_ = ActivationState::Unattached;
};

}  // namespace platform
