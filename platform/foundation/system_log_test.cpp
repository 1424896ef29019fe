/*
 * Installs a capturing hook, logs two lines, restores the earlier hook and checks that a third
 * line is not captured.
 */
#include "platform/foundation/system_log.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform {
namespace {

TEST(SystemLog, HookCapturesLinesUntilRemoved) {
    std::vector<std::u16string> lines;
    SystemLogHook previous = setSystemLogHook([&](std::u16string_view line) { lines.emplace_back(line); });
    systemLog(u"first 😀");
    systemLog(u"second");
    // The lambda refers to the local vector, so it must be uninstalled before the test returns.
    setSystemLogHook(previous);
    systemLog(u"not captured");
    EXPECT_EQ(lines, (std::vector<std::u16string>{u"first 😀", u"second"}));
}

}  // namespace
}  // namespace platform
