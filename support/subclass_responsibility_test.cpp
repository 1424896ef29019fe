/*
 * Calls the raising function and checks the exception's name and its full reason. FAIL after the
 * call catches a plain return, which would otherwise pass unnoticed.
 */
#include "support/subclass_responsibility.hpp"

#include <gtest/gtest.h>

#include "platform/foundation/error.hpp"

namespace shell {
namespace {

TEST(SubclassResponsibilityTest, RaisesMissingMethod) {
    try {
        subclassResponsibilityForSelector("Section", "setContent:");
        FAIL() << "returned";
    } catch (const platform::Exception& e) {
        EXPECT_EQ(e.name(), "Missing Method");
        EXPECT_EQ(e.reason(), "subclasses of Section are required to implement setContent:");
    }
}

}  // namespace
}  // namespace shell
