#pragma once
// A weak reference to a screen, for the callbacks of its rows and buttons,
// which may outlive it.

#include <memory>

namespace settings {

template <class Screen>
std::weak_ptr<Screen> weakScreen(Screen* screen) {
    return std::static_pointer_cast<Screen>(screen->shared_from_this());
}

}  // namespace settings
