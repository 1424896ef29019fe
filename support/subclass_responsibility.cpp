/*
 * Throws a platform exception whose reason names the class and the selector; both views are copied
 * into strings so they can be joined.
 */
#include "support/subclass_responsibility.hpp"

#include <string>

#include "platform/foundation/error.hpp"

namespace shell {

void subclassResponsibilityForSelector(std::string_view className, std::string_view selector) {
    throw platform::Exception("Missing Method", "subclasses of " + std::string(className) +
                                                    " are required to implement " + std::string(selector));
}

}  // namespace shell
