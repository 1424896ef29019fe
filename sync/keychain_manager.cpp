/*
 * Reads and writes strings in the platform keychain under one service name, through a single
 * manager kept as an extension of the platform context.
 */
#include "sync/keychain_manager.hpp"

#include <memory>

#include "platform/foundation/identity.hpp"
#include "platform/foundation/platform_context.hpp"
#include "platform/services/keychain/keychain.hpp"

namespace syncing {

KeychainManager& KeychainManager::sharedKeychainManager() {
    auto& context = platform::context();
    if (auto* manager = context.extension<KeychainManager>()) return *manager;
    return context.setExtension(std::make_unique<KeychainManager>());
}

// Values are found again only while the process name stays the same, since they are stored under
// it.
KeychainManager::KeychainManager() : service_(platform::processName()) {}

std::optional<std::u16string> KeychainManager::valueForKey(std::string_view key) const {
    return platform::Keychain::shared().get(service_, key);
}

void KeychainManager::setValue(std::u16string value, std::string_view key) {
    (void)platform::Keychain::shared().set(service_, key, std::move(value));
}

}  // namespace syncing
