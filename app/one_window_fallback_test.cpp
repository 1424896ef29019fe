// Until windows as scenes exist, a system of 13 or later runs as 12.4 in one
// window, with a notice; so does a dark appearance asked of a system without one.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/one_window_fallback.hpp"

namespace app {
namespace {

TEST(OneWindowFallback, SystemsFromThirteenRunAsTwelveFourWithANotice) {
    struct Case {
        std::string device;
        int givenMajor, givenMinor;
        bool dark;
        int major, minor;   // the options' version afterwards; 0: the profile's own
        std::optional<std::string> notice;
    };
    const std::string lowered = "rellumo: windows as scenes (system 13 and later) are not built yet; running system ";
    const std::string noDark = ", without the dark appearance (system 13 and later)";
    const std::vector<Case> cases = {
        {"desktop", 0, 0, false, 12, 4, lowered + "14.5 as 12.4, in one window"},
        {"iphoneX-13", 0, 0, false, 12, 4, lowered + "13.7 as 12.4, in one window"},
        {"desktop", 13, 0, true, 12, 4, lowered + "13.0 as 12.4, in one window" + noDark},
        {"desktop", 12, 1, false, 12, 1, std::nullopt},
        {"ipad-12", 0, 0, false, 0, 0, std::nullopt},
        {"ipad-12", 0, 0, true, 0, 0, "rellumo: running as system 12.4" + noDark},
    };
    for (const Case& c : cases) {
        auto profile = platform::DeviceProfile::preset(c.device);
        ASSERT_TRUE(profile) << c.device;
        platform::QtHost::Options options;
        options.systemMajor = c.givenMajor;
        options.systemMinor = c.givenMinor;
        options.dark = c.dark;
        EXPECT_EQ(applyOneWindowFallback(options, *profile), c.notice) << c.device << " " << c.givenMajor;
        EXPECT_EQ(options.systemMajor, c.major) << c.device;
        EXPECT_EQ(options.systemMinor, c.minor) << c.device;
    }
}

}  // namespace
}  // namespace app
