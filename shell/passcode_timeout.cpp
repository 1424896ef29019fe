/*
 * Turns the stored choice into a wait and measures a window's absence against it; each return uses
 * up the time that left noted, and the choice is read only then.
 */
#include "shell/passcode_timeout.hpp"

#include <array>
#include <utility>

#include "platform/foundation/user_defaults.hpp"
#include "shell/application_controller.hpp"

namespace shell {

double PasscodeTimeout::seconds(std::int64_t choice) {
    constexpr std::array<double, 4> kWaits{0, 60, 5 * 60, 15 * 60};
    // Choice 2 waits 300 seconds; -1 or 4 waits 0, which locks at once.
    if (choice < 0 || choice >= static_cast<std::int64_t>(kWaits.size())) return 0;
    return kWaits[static_cast<std::size_t>(choice)];
}

double PasscodeTimeout::chosenSeconds() {
    return seconds(platform::UserDefaults::standard().integer(PasscodeTimeoutDefaultsKey));
}

void PasscodeTimeout::left(double now) { leftAt_ = now; }

bool PasscodeTimeout::lockOnReturn(double now) {
    // Cleared on reading, so a second return without a new left locks.
    const std::optional<double> leftAt = std::exchange(leftAt_, std::nullopt);
    if (!leftAt) return true;
    // A clock set back cannot tell how long the window was away: it locks.
    const double away = now - *leftAt;
    // With a wait of 60, 59 seconds away stays open and 60 locks; a wait of 0 locks even at 0.
    return away < 0 || away >= chosenSeconds();
}

}  // namespace shell
