/*
 * Hands the lookup to the main bundle, which is asked for on every call.
 */
#include "platform/foundation/localized.hpp"

#include "platform/foundation/bundle.hpp"

namespace platform {

std::u16string localized(std::u16string_view english, std::string_view table) {
    return Bundle::main().localizedString(english, table);
}

}  // namespace platform
