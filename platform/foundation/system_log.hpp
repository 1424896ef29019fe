#pragma once
// The system log: one line per call to stderr. Tests capture the lines
// through a hook.

#include <functional>
#include <string_view>

namespace platform {

void systemLog(std::u16string_view line);

// Installs a hook that also receives every line (on the logging thread) and
// returns the previous one; an empty function removes it.
using SystemLogHook = std::function<void(std::u16string_view)>;
SystemLogHook setSystemLogHook(SystemLogHook hook);

}  // namespace platform
