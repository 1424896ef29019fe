#pragma once
// The error of an abstract operation that a subclass failed to implement.

#include <string_view>

namespace shell {

// Raises platform::Exception "Missing Method"; marks a programming error, so no one catches it.
[[noreturn]] void subclassResponsibilityForSelector(std::string_view className, std::string_view selector);

}  // namespace shell
