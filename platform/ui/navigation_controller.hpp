#pragma once
// A stack of controllers under a navigation bar, with an optional tool bar.
// The top's view fills the space between the bars. Pushes and pops run the
// appearance callbacks of the old and new top (while the stack is on
// screen); an animated one records a 0.35 s transition and runs the
// did-callbacks when it ends, and a push or pop asked for meanwhile waits.

#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/navigation_bar.hpp"
#include "platform/ui/ui_toolbar.hpp"
#include "platform/ui/view_controller.hpp"

namespace platform {

class NavigationController : public UIViewController {
public:
    static constexpr double kTransitionDuration = 0.35;

    explicit NavigationController(std::shared_ptr<UIViewController> root = {});
    ~NavigationController() override;

    void push(std::shared_ptr<UIViewController> controller, bool animated);
    // The popped controller (alive until the turn ends); nullptr at the root
    // or when the pop waits for a running transition.
    std::shared_ptr<UIViewController> pop(bool animated);
    void popToRoot(bool animated);

    const std::vector<std::shared_ptr<UIViewController>>& viewControllers() const { return stack_; }
    UIViewController* top() const { return stack_.empty() ? nullptr : stack_.back().get(); }
    std::u16string windowTitle() const override { return top() ? top()->windowTitle() : title; }
    bool isTransitioning() const { return transitioning_; }

    NavigationBar& navigationBar() { return *bar_; }
    UIToolbar& toolbar() { return *toolbar_; }
    void setNavigationBarHidden(bool hidden, bool animated);
    bool isNavigationBarHidden() const { return barHidden_; }
    // Hidden until asked for.
    void setToolbarHidden(bool hidden, bool animated);
    bool isToolbarHidden() const { return toolbarHidden_; }
    // Shows the top's navigation item and tool bar items again (after the app changed them).
    void updateBars();

    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

private:
    bool onScreen() const;
    void layoutContent();
    void transition(std::shared_ptr<UIViewController> from, std::shared_ptr<UIViewController> to, bool animated,
                    bool forward, std::vector<std::shared_ptr<UIViewController>> released);
    void finish(const std::shared_ptr<UIViewController>& from, const std::shared_ptr<UIViewController>& to, bool animated,
                const std::vector<std::shared_ptr<UIViewController>>& released);
    void runQueued();

    std::vector<std::shared_ptr<UIViewController>> stack_;
    std::shared_ptr<NavigationBar> bar_;
    std::shared_ptr<UIToolbar> toolbar_;
    bool barHidden_ = false, toolbarHidden_ = true, transitioning_ = false;
    std::deque<std::function<void()>> queued_;
};

}  // namespace platform
