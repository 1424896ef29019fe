/*
 * Two ordered tests check that a test context starts clean and leaves nothing behind. The first
 * moves the clock, writes a user default and notes its container path; the second expects the
 * clock at 0, the default gone and the old directory deleted. A namespace-level string carries the
 * path across, since GoogleTest builds a new fixture object per test.
 */
#include "platform/testing/test_context.hpp"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "platform/foundation/container.hpp"
#include "platform/foundation/user_defaults.hpp"

namespace platform {
namespace {

std::string previousRoot;

using TestContextTest = TestContext;

// The two tests run in order: the second sees that the first left nothing behind.
TEST_F(TestContextTest, AFreshContextWithAVirtualClockAndATemporaryContainer) {
    EXPECT_TRUE(platformContext().isInstalled());
    EXPECT_DOUBLE_EQ(loop().now(), 0);
    EXPECT_EQ(&RunLoop::main(), &loop());
    EXPECT_TRUE(std::filesystem::is_directory(containerRoot()));
    EXPECT_EQ(context().container().root(), containerRoot());
    UserDefaults::standard().set("LeakCheck", Value(true));
    advanceBy(3);
    previousRoot = containerRoot();
}

TEST_F(TestContextTest, NothingLeaksFromTheTestBefore) {
    // Still empty when this test runs alone, as under a filter; the assertion stops it before the
    // path checks.
    ASSERT_FALSE(previousRoot.empty());
    EXPECT_FALSE(std::filesystem::exists(previousRoot));
    EXPECT_NE(containerRoot(), previousRoot);
    EXPECT_DOUBLE_EQ(loop().now(), 0);
    EXPECT_FALSE(UserDefaults::standard().object("LeakCheck").has_value());
}

}  // namespace
}  // namespace platform
