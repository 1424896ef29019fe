/*
 * Keeps the cached hash in step with the keychain item. A new code is hashed, written to the
 * keychain and only then cached; checks run against the cache and do not touch the keychain.
 * hasPasscode() fills the cache from the keychain, so it or a successful setPasscode() must run
 * before matchesPasscode() can succeed.
 */
#include "settings/lock/passcode_manager.hpp"

#include <memory>

#include "platform/foundation/platform_context.hpp"
#include "platform/services/keychain/keychain.hpp"
#include "support/logger.hpp"

namespace settings {

PasscodeManager& PasscodeManager::sharedPasscodeManager() {
    platform::PlatformContext& context = platform::context();
    // The context holds the manager, so another context gets its own.
    if (PasscodeManager* manager = context.extension<PasscodeManager>()) return *manager;
    return context.setExtension(std::make_unique<PasscodeManager>());
}

bool PasscodeManager::setPasscode(std::optional<std::u16string_view> code) {
    std::optional<PasscodeHash> hash;
    if (code && !code->empty()) {
        hash = PasscodeHash::make(*code);
        if (!hash) {
            RELLUMO_LOG(shell::LogLevelError, u"The passcode could not be hashed; the passcode stays as it was");
            // Called for its effect: it reloads the cache from what is still stored.
            hasPasscode();
            return false;
        }
    }
    // Always written: the cache may not have been read yet, and skipping the
    // write would leave an older code in the keychain.
    std::u16string record = hash ? hash->encoded() : std::u16string();
    if (!platform::Keychain::shared().set(PasscodeKeychainService, PasscodeKeychainAccount, std::move(record))) {
        RELLUMO_LOG(shell::LogLevelWarn, u"The passcode could not be written to the keychain");
        hasPasscode();
        return false;
    }
    passcode_ = std::move(hash);
    return true;
}

bool PasscodeManager::hasPasscode() {
    // Emptied first, so a missing, empty, failing or unreadable item leaves no code cached.
    passcode_.reset();
    std::optional<std::u16string> record = platform::Keychain::shared().get(PasscodeKeychainService, PasscodeKeychainAccount);
    if (record && !record->empty()) {
        passcode_ = PasscodeHash::parse(*record);
        if (!passcode_) RELLUMO_LOG(shell::LogLevelWarn, u"The stored passcode is unreadable and is taken as none");
    }
    return passcode_.has_value();
}

bool PasscodeManager::matchesPasscode(std::u16string_view code) const { return passcode_ && passcode_->matches(code); }

}  // namespace settings
