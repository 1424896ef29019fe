#pragma once
// Document focus mode of one window: the toggle that flips the setting and
// lays the root view out anew inside a half-second animation (the panes read
// the setting in their own layouts), its two notifications, and the faint
// button in the corner that leaves full focus.

#include <memory>
#include <string_view>

#include "platform/foundation/lifetime_token.hpp"
#include "platform/ui/ui_button.hpp"

namespace shell {

class ApplicationView;

// Posted with the root view as object and no user info.
inline constexpr std::string_view DocumentFocusModeAnimationWillStart = "DocumentFocusModeAnimationWillStart";
inline constexpr std::string_view DocumentFocusModeAnimationDidStop = "DocumentFocusModeAnimationDidStop";

class FocusMode {
public:
    static constexpr double kAnimationDuration = 0.5;
    static constexpr double kButtonAlpha = 0.15;

    explicit FocusMode(ApplicationView& rootView);
    ~FocusMode();
    FocusMode(const FocusMode&) = delete;
    FocusMode& operator=(const FocusMode&) = delete;

    // DocumentFocusModeDefaultsKey.
    static bool isOn();

    // Flips the setting and animates the root view into the new layout. The
    // exit button shows only when this turns focus mode on with the setting
    // that hides the title bar, and never in a single-document window on a tablet.
    void toggle();
    // Takes the exit button off the root view.
    void removeButton();
    // Made by the first toggle; null before.
    platform::UIButton* button() const { return button_.get(); }

private:
    bool inSingleDocumentPadWindow() const;

    ApplicationView& root_;
    std::shared_ptr<platform::UIButton> button_;
    platform::LifetimeToken alive_;
};

}  // namespace shell
