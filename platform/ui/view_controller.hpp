#pragma once
// A controller of one view, and modal presentation between controllers.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/device_profile.hpp"
#include "platform/ui/responder.hpp"
#include "platform/ui/user_activity.hpp"

namespace platform {

class BarButtonItem;
class NavigationController;
struct PopoverPresentation;
class View;
struct NavigationItem;

enum class PresentationStyle { FullScreen, FormSheet, PageSheet, Popover };
enum class TransitionStyle { CoverVertical, CrossDissolve };
enum class StatusBarStyle { Default, LightContent, DarkContent };

// The platform's orientation bits.
using OrientationMask = std::uint32_t;
namespace orientation_mask {
inline constexpr OrientationMask Portrait = 2, UpsideDown = 4, LandscapeRight = 8, LandscapeLeft = 16, All = 30;
}
OrientationMask maskOf(Orientation orientation);

class UIViewController : public Responder, public std::enable_shared_from_this<UIViewController> {
public:
    UIViewController();
    ~UIViewController() override;

    // Loads on first use: loadView, then viewDidLoad, once.
    std::shared_ptr<View> view();
    std::shared_ptr<View> viewIfLoaded() const { return view_; }
    bool isViewLoaded() const { return view_ != nullptr; }
    void setView(std::shared_ptr<View> view);
    // Default: a plain view the size of the screen.
    virtual void loadView();
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool) {}
    virtual void viewDidAppear(bool) {}
    virtual void viewWillDisappear(bool) {}
    virtual void viewDidDisappear(bool) {}

    std::u16string title;
    // What the desktop window's title names while this controller is shown: its title, unless it holds
    // other controllers, whose shown one it names.
    virtual std::u16string windowTitle() const { return title; }
    // What a navigation bar shows for this controller (made on first use).
    NavigationItem& navigationItem();
    std::vector<std::shared_ptr<BarButtonItem>> toolbarItems;
    // The navigation controller whose stack holds this controller.
    NavigationController* navigationController() const { return navigationController_; }

    UIViewController* presentingViewController() const { return presenting_; }
    UIViewController* presentedViewController() const { return presented_.get(); }
    bool isBeingDismissed() const { return beingDismissed_; }

    // Refused (false, logged, and reported to the test hook) when this
    // controller already presents one that is not being dismissed, or when
    // its view is in no window. Waits for an animated dismissal in progress.
    // The completion runs on a later turn, never inside this call.
    bool present(std::shared_ptr<UIViewController> controller, bool animated, std::function<void()> completion = {});
    // Dismisses the chain this controller presents, or, presenting nothing,
    // itself from its presenter; a controller inside a navigation controller
    // that neither presents nor is presented dismisses the navigation controller.
    void dismiss(bool animated, std::function<void()> completion = {});

    PresentationStyle modalPresentationStyle = PresentationStyle::FullScreen;
    TransitionStyle modalTransitionStyle = TransitionStyle::CoverVertical;
    Size preferredContentSize;
    // The source and delegate of the popover style (made on first use).
    PopoverPresentation& popover();
    // A touch went down outside this controller shown as a popover: it
    // closes, animated, and the popover's delegate hears didDismiss once it
    // is gone. A controller whose caller waits for an answer closes as its
    // cancel does.
    virtual void dismissForTouchOutside();
    // Whether the desktop's Escape closes it (a popover), and the closing:
    // as a touch outside closes it.
    virtual bool closesOnEscape() const { return modalPresentationStyle == PresentationStyle::Popover; }
    virtual void dismissForEscape() { dismissForTouchOutside(); }

    virtual OrientationMask supportedInterfaceOrientations() const;
    virtual bool shouldAutorotate(Orientation) const { return true; }
    virtual void willRotate(Orientation, double) {}
    virtual void didRotate(Orientation) {}

    virtual StatusBarStyle preferredStatusBarStyle() const { return StatusBarStyle::Default; }
    virtual bool prefersStatusBarHidden() const { return false; }
    void setNeedsStatusBarAppearanceUpdate();

    std::optional<UserActivity> userActivity;

    Responder* nextResponder() const override;
    Window* responderWindow() const override;

    // Called with every refused presentation (tests fail on it).
    static void setRefusedPresentationHook(std::function<void(const UIViewController& presenter)> hook);

    // Whether the presented controller covers the screen (full screen, or a
    // sheet or popover adapted to full screen on a phone).
    virtual bool coversScreen() const;

protected:
    // Tells the popover's delegate, if any, that a touch outside closed it.
    void tellPopoverDelegateDismissed();

private:
    friend class Window;
    friend class NavigationController;
    NavigationController* navigationController_ = nullptr;
    std::shared_ptr<NavigationItem> navigationItem_;
    std::shared_ptr<PopoverPresentation> popover_;
    void presentNow(std::shared_ptr<UIViewController> controller, bool animated, std::function<void()> completion);
    void finishDismissal(bool animated, std::function<void()> completion);
    Rect presentedFrame(const UIViewController& controller, Rect windowBounds) const;

    std::shared_ptr<View> view_;
    bool loading_ = false;
    UIViewController* presenting_ = nullptr;
    std::shared_ptr<UIViewController> presented_;
    bool beingDismissed_ = false;
    struct Pending {
        std::shared_ptr<UIViewController> controller;
        bool animated;
        std::function<void()> completion;
    };
    std::optional<Pending> pendingPresentation_;
};

}  // namespace platform
