#include "platform/services/keychain/keychain.hpp"

#include "platform/foundation/container.hpp"
#include "platform/foundation/path.hpp"
#include "platform/foundation/platform_context.hpp"
#include "platform/services/keychain/file_keychain.hpp"

namespace platform {

Keychain& Keychain::shared() {
    if (Keychain* installed = context().extension<Keychain>()) return *installed;
    return install(std::make_unique<FileKeychain>(path::append(context().container().keychains(), FileKeychain::fileName())));
}

Keychain& Keychain::install(std::unique_ptr<Keychain> k) { return context().setExtension<Keychain>(std::move(k)); }

}  // namespace platform
