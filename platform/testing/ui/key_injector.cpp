/*
 * Posts a key press as host input and runs one turn before returning, so the locals captured by
 * reference are still alive when the event writes its result.
 */
#include "platform/testing/ui/key_injector.hpp"

#include "platform/foundation/run_loop.hpp"
#include "platform/ui/application.hpp"

namespace platform {

bool KeyInjector::press(std::u16string input, std::uint32_t modifiers) {
    bool handled = false;
    loop_.postInputEvent([&] { handled = Application::shared().handleKeyCommand(input, modifiers); });
    loop_.runOneTurn();
    return handled;
}

}  // namespace platform
