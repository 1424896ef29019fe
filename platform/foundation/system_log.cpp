/*
 * Writes each line to stderr as UTF-8, then hands the original UTF-16 text to an optional hook;
 * one mutex guards both the write and the hook slot.
 */
#include "platform/foundation/system_log.hpp"

#include <cstdio>
#include <mutex>
#include <utility>

#include "platform/foundation/text.hpp"

namespace platform {
namespace {
std::mutex& logMutex() {
    static std::mutex m;
    return m;
}
SystemLogHook& hook() {
    static SystemLogHook h;
    return h;
}
}  // namespace

void systemLog(std::u16string_view line) {
    std::string text = utf8(line);
    text.push_back('\n');
    SystemLogHook current;
    {
        std::lock_guard lock(logMutex());
        std::fwrite(text.data(), 1, text.size(), stderr);
        // The copy keeps the function alive if another thread replaces the hook meanwhile.
        current = hook();
    }
    // Called outside the lock, so a hook may log or replace itself.
    if (current) current(line);
}

SystemLogHook setSystemLogHook(SystemLogHook newHook) {
    std::lock_guard lock(logMutex());
    return std::exchange(hook(), std::move(newHook));
}

}  // namespace platform
