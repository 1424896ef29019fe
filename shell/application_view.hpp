#pragma once
// The view of a window's root view controller. It holds the window's panes
// (the primary one always, the secondary one on a tablet) with a 1-point
// divider between them, and over them the hide-keyboard and focus-mode
// buttons in the bottom right corner. It follows the keyboard, tells whether
// a hardware keyboard is in use, reports both to the controller that owns it
// and to the rest of the window, and moves the panes out of the keyboard's
// way. It also hosts the popup overlays over the window.

#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/foundation/lifetime_token.hpp"
#include "platform/foundation/observer_token.hpp"
#include "platform/ui/ui_button.hpp"
#include "platform/ui/view.hpp"
#include "shell/focus_mode.hpp"
#include "shell/pane_view.hpp"
#include "shell/refreshes_from_defaults.hpp"
#include "shell/root_view_layout.hpp"
#include "shell/root_view_owner.hpp"

namespace platform {
struct Notification;
class UIViewController;
}  // namespace platform

namespace shell {

// Posted with the root view as object and no user info, inside the keyboard's
// animation, after the owner's keyboard state was set.
inline constexpr std::string_view KeyboardWillShowNotification = "KeyboardWillShowNotification";
inline constexpr std::string_view KeyboardWillHideNotification = "KeyboardWillHideNotification";

class ApplicationView : public platform::View, public RefreshesFromDefaults {
public:
    // The name of the keyboard's animation block.
    static constexpr std::string_view kKeyboardAnimationName = "ResizeViewsForKeyboard";

    // Needs the program's button factory. On a tablet it starts in the stored focus mode.
    explicit ApplicationView(platform::Rect frame);
    ~ApplicationView() override;

    // The root view that holds the view (the view itself included); null when none does.
    static ApplicationView* containing(const platform::View& view);
    // The controller whose view this is, when it keeps the window's keyboard state.
    RootViewOwner* owner() const;

    // Replacing a pane takes the old one off this view; none adds nothing.
    const std::shared_ptr<PaneView>& primaryView() const { return primaryView_; }
    void setPrimaryView(std::shared_ptr<PaneView> pane);
    const std::shared_ptr<PaneView>& secondaryView() const { return secondaryView_; }
    void setSecondaryView(std::shared_ptr<PaneView> pane);

    // Hosts a popup overlay over the view of `displayVC` (the window's root
    // view controller, so normally this view), sized to this view; the overlay
    // hosted before leaves the screen. The overlay closes itself; this view
    // keeps it until the next call.
    void setHUDBackgroundView(std::shared_ptr<platform::View> overlay, platform::UIViewController* displayVC);
    const std::shared_ptr<platform::View>& hudBackgroundView() const { return hudBackgroundView_; }

    // The next hide and show of the keyboard are ignored when an on-screen
    // keyboard is up: a keyboard handed over between two text fields moves nothing.
    void setIgnoreNextkeyboardHideShowIfKeyboardIsShowing(bool ignore);
    bool ignoreNextkeyboardHideShowIfKeyboardIsShowing() const { return ignoreCount_ > 0; }

    // Height of the software keyboard over this view; 0 when none or a hardware keyboard.
    double keyboardHeight() const { return keyboardHeight_; }

    platform::UIButton& hideKeyboardButton() const { return *hideKeyboardButton_; }
    // Made by the first focus-mode toggle.
    platform::UIButton* toggleDocumentFocusButton() const { return focusMode_.button(); }
    platform::View& dividerView() const { return *dividerView_; }

    // Focus mode (the sender is ignored).
    void toggleDocumentFocusMode(const void* sender = nullptr);
    void removeToggleDocumentFocusButton(const void* sender = nullptr);

    void refreshFromDefaults() override;
    void layoutSubviews() override;
    std::string className() const override { return "ApplicationView"; }

private:
    void keyboardWillShow(const platform::Notification& notification);
    void keyboardWillHide(const platform::Notification& notification);
    // Opens the keyboard's animation block, ended by keyboardAnimationEnded.
    void beginKeyboardAnimation(double duration, int curve);
    void keyboardAnimationEnded();
    bool swallowKeyboardNotification();
    RootViewLayoutInput layoutInput() const;
    void replacePane(std::shared_ptr<PaneView>& slot, std::shared_ptr<PaneView> pane);

    std::shared_ptr<PaneView> primaryView_, secondaryView_;
    std::shared_ptr<platform::UIButton> hideKeyboardButton_;
    std::shared_ptr<platform::View> hudBackgroundView_;
    std::shared_ptr<platform::View> dividerView_;
    FocusMode focusMode_;
    double keyboardHeight_ = 0;
    std::int64_t ignoreCount_ = 0;
    platform::ObserverToken showObserver_, hideObserver_;
    platform::LifetimeToken alive_;
};

}  // namespace shell
