#include "platform/services/local_authentication/biometry_source.hpp"

#include <memory>

#include "platform/foundation/platform_context.hpp"

namespace platform {

BiometrySource& BiometrySource::current() {
    PlatformContext& c = context();
    if (auto* existing = c.extension<BiometrySource>()) return *existing;
    return c.setExtension(std::make_unique<BiometrySource>());
}

}  // namespace platform
