#include "outline_view/dark_screen.hpp"

#include "platform/foundation/user_defaults.hpp"
#include "platform/ui/application.hpp"
#include "platform/ui/screen.hpp"
#include "shell/defaults_keys.hpp"

namespace outline_view {

bool isScreenDark() {
    return platform::Application::shared().device().systemAtLeast(13, 0) &&
           platform::Screen::main().appearance() == platform::Appearance::Dark &&
           platform::UserDefaults::standard().boolean(shell::SystemDarkModeOption);
}

}  // namespace outline_view
