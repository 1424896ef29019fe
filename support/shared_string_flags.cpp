/*
 * Returns the flags kept on the current platform context, made on first use, so each context has
 * its own set.
 */
#include "support/shared_string_flags.hpp"

#include <memory>

#include "platform/foundation/platform_context.hpp"

namespace shell {

SharedStringFlags& sharedStringFlags() {
    auto& context = platform::context();
    if (auto* flags = context.extension<SharedStringFlags>()) return *flags;
    return context.setExtension(std::make_unique<SharedStringFlags>());
}

}  // namespace shell
