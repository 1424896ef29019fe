#pragma once
// How long the app's own passcode waits after a window has left the
// foreground ("Passcode Timeout": immediately, 1, 5 or 15 minutes). A window
// that comes back within that time is not locked; one that comes back later is.

#include <cstdint>
#include <optional>

namespace shell {

class PasscodeTimeout {
public:
    // The wait of the stored choice in seconds; a choice out of range waits none.
    static double seconds(std::int64_t choice);
    // The stored choice's wait, read from the user defaults.
    static double chosenSeconds();

    // The window left the foreground at `now` (seconds on the main loop's clock).
    void left(double now);
    // Whether the window coming back at `now` is to be locked (true when it never left);
    // forgets when it left.
    bool lockOnReturn(double now);
    bool waiting() const { return leftAt_.has_value(); }

private:
    std::optional<double> leftAt_;
};

}  // namespace shell
