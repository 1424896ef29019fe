/*
 * Checks that a selector interned from run-time text equals a compile-time constant, shares
 * storage with a second request for the same name, and hashes alike.
 */
#include "platform/foundation/selector.hpp"

#include <gtest/gtest.h>

#include <string>
#include <unordered_set>

namespace platform {
namespace {

inline constexpr Selector kPaste{"paste:"};
static_assert(kPaste.name() == "paste:");

TEST(Selector, RunTimeNamesEqualConstantsAndOutliveTheirText) {
    Selector made;
    {
        // A local string, so its buffer is gone before the checks run.
        std::string text = "paste";
        text += ":";
        made = Selector::named(text);
    }
    EXPECT_EQ(made, kPaste);
    EXPECT_EQ(made.name(), "paste:");
    EXPECT_EQ(Selector::named("paste:").name().data(), made.name().data());
    EXPECT_NE(made, Selector{"copy:"});
    std::unordered_set<Selector> set{kPaste};
    EXPECT_TRUE(set.count(made));
}

}  // namespace
}  // namespace platform
