/*
 * Checks the name cleaning on fixed inputs, then on the real host.
 */
#include "platform/foundation/identity.hpp"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(IdentityTest, DeviceNameIsSafeInsideAFileName) {
    EXPECT_EQ(sanitizedDeviceName("studio"), u"studio");
    EXPECT_EQ(sanitizedDeviceName("a/b:c"), u"a-b-c");
    EXPECT_EQ(sanitizedDeviceName("tab\there\nnew\x7f"), u"tab-here-new-");
    EXPECT_EQ(sanitizedDeviceName("Zoë's box"), u"Zoë's box");
    // The machine's name is unknown here, so only its properties are tested.
    std::u16string host = deviceName();
    EXPECT_FALSE(host.empty());
    EXPECT_EQ(host.find_first_of(u"/:"), std::u16string::npos);
}

// Depends on the test binary keeping this file name.
TEST(IdentityTest, ProcessNameIsTheExecutable) { EXPECT_EQ(processName(), "platform_foundation_tests"); }

}  // namespace
}  // namespace platform
