#pragma once
// The edit menu on the desktop: a menu of the desktop's own over the window
// that shows its target, under the target rectangle (at the pointer when a
// right click on the target opened it). Choosing an entry runs it as a tap
// does; Escape or a click outside closes it. A menu of completions lets the
// typing go on: the keys other than those that move through the menu or
// choose in it go on to the window being typed in, and a click outside it
// is also a click on the window under it.

#include <functional>
#include <memory>

#include "platform/ui/edit_menu.hpp"

class QWindow;

namespace platform {

class Window;

class QtEditMenuPresenter : public EditMenuPresenter {
public:
    // `desktopWindow` finds the desktop window of a platform window (nullptr: none).
    explicit QtEditMenuPresenter(std::function<QWindow*(const Window&)> desktopWindow);
    ~QtEditMenuPresenter() override;

    // Without the widget application (the menu needs it) nothing is drawn.
    void show(EditMenu& menu) override;
    void hide() override;

private:
    struct Popup;
    std::function<QWindow*(const Window&)> desktopWindow_;
    std::unique_ptr<Popup> popup_;
};

}  // namespace platform
