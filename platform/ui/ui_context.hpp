#pragma once
// The ui layer's per-context objects: the device profile, the screen, the
// animator and the application, and the layout and display passes that run
// as turn observers of the context's run loop (orders 100 and 200).

#include <memory>

#include "platform/foundation/observer_token.hpp"
#include "platform/ui/device_profile.hpp"

namespace platform {

class Animator;
class Application;
class PlatformContext;
class Screen;
class TouchRouter;

class UiContext {
public:
    // Installs a new one as an extension of `context`, replacing any other.
    static UiContext& install(PlatformContext& context, DeviceProfile profile);
    // The installed context's; nullptr when there is none.
    static UiContext* current();

    explicit UiContext(DeviceProfile profile);
    ~UiContext();
    UiContext(const UiContext&) = delete;
    UiContext& operator=(const UiContext&) = delete;

    const DeviceProfile& device() const { return profile_; }
    Screen& screen() { return *screen_; }
    Animator& animator() { return *animator_; }
    Animator* animatorIfAlive() { return animator_.get(); }
    Application& application() { return *application_; }
    TouchRouter& touchRouter() { return *touchRouter_; }

    // What the turn observers run: every window, in creation order.
    void runLayoutPass();
    void runDisplayPass();

private:
    DeviceProfile profile_;
    std::unique_ptr<Screen> screen_;
    std::unique_ptr<Animator> animator_;
    std::unique_ptr<TouchRouter> touchRouter_;
    std::unique_ptr<Application> application_;
    ObserverToken layoutObserver_, displayObserver_;
};

}  // namespace platform
