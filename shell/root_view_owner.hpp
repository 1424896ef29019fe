#pragma once
// The controller whose view is a window's root view keeps the window's
// keyboard state: the root view writes it as the keyboard comes and goes and
// while focus mode animates, and the panes, menus and cells of the window
// read it there. The root view also asks it to take the keyboard away.

namespace shell {

class RootViewOwner {
public:
    virtual ~RootViewOwner() = default;

    // Height in points of the software keyboard over the root view; 0 while
    // hidden or while a hardware keyboard is in use.
    virtual double keyboardHeight() const = 0;
    virtual void setKeyboardHeight(double height) = 0;
    virtual bool isHardwareKeyboard() const = 0;
    virtual void setIsHardwareKeyboard(bool hardware) = 0;
    // From the start of a keyboard's hide until its animation ends.
    virtual bool isClosingKeyboard() const = 0;
    virtual void setIsClosingKeyboard(bool closing) = 0;
    // While the root view animates for the keyboard or lays out for focus mode.
    virtual bool animatingKeyboardOrDocumentFocusMode() const = 0;
    virtual void setAnimatingKeyboardOrDocumentFocusMode(bool animating) = 0;

    // Ends editing in the window, which takes the software keyboard away.
    virtual void hideKeyboard() = 0;
};

}  // namespace shell
