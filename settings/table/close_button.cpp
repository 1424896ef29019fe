/*
 * Wraps a callback in a titled bar button; the plain variant supplies one that dismisses the
 * screen.
 */
#include "settings/table/close_button.hpp"

#include "platform/foundation/localized.hpp"

namespace settings {

// `action` must not be empty, because calling an empty std::function throws when the button is
// tapped.
std::shared_ptr<platform::BarButtonItem> makeCloseButtonWithAction(std::function<void()> action) {
    return platform::BarButtonItem::titled(platform::localized(u"Close"), platform::ItemStyle::Done,
                                           [action = std::move(action)](platform::BarButtonItem&) { action(); });
}

std::shared_ptr<platform::BarButtonItem> makeCloseButton(platform::UIViewController& screen) {
    // Held weakly, since the screen's own navigation item keeps the button and a strong pointer
    // would close a cycle.
    std::weak_ptr<platform::UIViewController> weak = screen.weak_from_this();
    // A screen pushed in the sheet dismisses the sheet.
    return makeCloseButtonWithAction([weak] {
        if (auto shown = weak.lock()) shown->dismiss(true);
    });
}

}  // namespace settings
