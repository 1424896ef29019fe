#pragma once
// The "Close" button every settings screen shows on the right of its bar:
// it closes the whole settings sheet the screen sits in, or runs the
// screen's own close action.

#include <functional>
#include <memory>

#include "platform/ui/bar_button_item.hpp"
#include "platform/ui/view_controller.hpp"
#include "settings/table/weak_screen.hpp"

namespace settings {

std::shared_ptr<platform::BarButtonItem> makeCloseButton(platform::UIViewController& screen);

// The button with `action` in place of the plain dismissal.
std::shared_ptr<platform::BarButtonItem> makeCloseButtonWithAction(std::function<void()> action);

// Runs the screen's `close` member while the screen is alive.
template <class Screen>
std::shared_ptr<platform::BarButtonItem> makeCloseButton(Screen& screen, void (Screen::*close)()) {
    std::weak_ptr<Screen> weak = weakScreen(&screen);
    return makeCloseButtonWithAction([weak, close] {
        if (auto shown = weak.lock()) ((*shown).*close)();
    });
}

}  // namespace settings
