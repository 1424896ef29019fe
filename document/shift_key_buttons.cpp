/*
 * Puts touch handlers on the buttons among the tool-bar items, so that the down state lasts from a
 * touch down to its release inside or outside the button. The handlers hold a bare pointer to this
 * object, so listening has to end before it goes.
 */
#include "document/shift_key_buttons.hpp"

#include "browser/button.hpp"

namespace document {

void ShiftKeyButtons::listen(const std::vector<std::shared_ptr<platform::View>>& toolbarItems) {
    // Without this, a button present in both lists would carry two sets of handlers.
    stopListening();
    for (const std::shared_ptr<platform::View>& item : toolbarItems) {
        auto button = std::dynamic_pointer_cast<browser::Button>(item);
        if (!button) continue;
        auto pressed = [this](platform::Control&) { down(); };
        auto released = [this](platform::Control&) { up(); };
        listeners_.push_back({button,
                              {button->addTarget(platform::ControlEvent::TouchDown, pressed),
                               button->addTarget(platform::ControlEvent::TouchUpInside, released),
                               button->addTarget(platform::ControlEvent::TouchUpOutside, released)}});
    }
}

void ShiftKeyButtons::stopListening() {
    for (const Listener& listener : listeners_)
        if (auto button = listener.button.lock())
            for (platform::TargetToken token : listener.tokens) button->removeTarget(token);
    listeners_.clear();
}

// Reading clears the mark: after one change the first call gives true and the next false.
bool ShiftKeyButtons::consumeSelection() {
    if (!selectionChanged_) return false;
    selectionChanged_ = false;
    return true;
}

}  // namespace document
