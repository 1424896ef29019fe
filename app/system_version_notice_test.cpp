// Each window is a scene of its own from system 13 on; below, the program
// says that one window holds everything, and that --dark has no effect.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/system_version_notice.hpp"

namespace app {
namespace {

TEST(SystemVersionNotice, OnlySystemsBelowThirteenAreNamedWithTheirOneWindow) {
    struct Case {
        std::string device;
        int givenMajor, givenMinor;
        bool dark;
        std::optional<std::string> notice;
    };
    const std::string oneWindow = ", where one window holds everything";
    const std::string noDark = ", without the dark appearance (system 13 and later)";
    const std::vector<Case> cases = {
        {"desktop", 0, 0, false, std::nullopt},
        {"desktop", 0, 0, true, std::nullopt},
        {"iphoneX-13", 0, 0, false, std::nullopt},
        {"desktop", 13, 0, true, std::nullopt},
        {"desktop", 12, 4, false, "rellumo: running as system 12.4" + oneWindow},
        {"ipadpro-13", 12, 1, true, "rellumo: running as system 12.1" + oneWindow + noDark},
        {"ipad-12", 0, 0, false, "rellumo: running as system 12.4" + oneWindow},
    };
    for (const Case& c : cases) {
        auto profile = platform::DeviceProfile::preset(c.device);
        ASSERT_TRUE(profile) << c.device;
        platform::QtHost::Options options;
        options.systemMajor = c.givenMajor;
        options.systemMinor = c.givenMinor;
        options.dark = c.dark;
        EXPECT_EQ(systemVersionNotice(options, *profile), c.notice) << c.device << " " << c.givenMajor;
    }
}

}  // namespace
}  // namespace app
