#pragma once
// For tests on the desktop host: runs Qt's event loop, and with it the
// platform's turns, until `done` answers true or the time runs out.

#include <functional>

namespace platform {

// False when the time ran out first.
bool pumpUntil(const std::function<bool()>& done, int timeoutMs = 5000);

}  // namespace platform
