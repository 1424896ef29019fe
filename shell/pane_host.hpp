#pragma once
// What a pane of a window (a navigation stack's container view) asks of the
// root view that holds it: the software keyboard as the root view follows it,
// and the focus-mode toggle. The pane finds it among its ancestors.

#include <string_view>

namespace shell {

// Posted by the root view inside its keyboard animations, after it stored the
// new keyboard state; the root view is the object.
inline constexpr std::string_view KeyboardWillShowNotification = "KeyboardWillShowNotification";
inline constexpr std::string_view KeyboardWillHideNotification = "KeyboardWillHideNotification";

class PaneHost {
public:
    virtual ~PaneHost() = default;
    // The height of the software keyboard over the window as the window's hub
    // keeps it; 0 while it is hidden or a hardware keyboard is in use.
    virtual double keyboardHeight() const = 0;
    // From a keyboard hide until its animation ends, as the application
    // delegate's hub reports it.
    virtual bool isClosingKeyboard() const = 0;
    // Switches document focus mode on or off, animated.
    virtual void toggleDocumentFocusMode() = 0;
};

}  // namespace shell
