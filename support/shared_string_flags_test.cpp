/*
 * Checks that a fresh test context hands out the flags in their initial state: four of the strings
 * equal their own names and the optional window mode is null.
 */
#include "support/shared_string_flags.hpp"

#include "platform/testing/test_context.hpp"

namespace shell {
namespace {

using SharedStringFlagsTest = platform::TestContext;

TEST_F(SharedStringFlagsTest, FlagsStartAsTheirNames) {
    const auto& flags = sharedStringFlags();
    EXPECT_EQ(flags.BringSyncSpinnerView, "BringSyncSpinnerView");
    EXPECT_EQ(flags.BeginFullSyncNoAlert, "BeginFullSyncNoAlert");
    EXPECT_EQ(flags.DoNotReadAppleReminders, "DoNotReadAppleReminders");
    EXPECT_EQ(flags.OpenNewCloudFile, "OpenNewCloudFile");
    EXPECT_FALSE(flags.NewCloudFilePath1);
}

}  // namespace
}  // namespace shell
