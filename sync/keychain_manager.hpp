#pragma once
// Strings kept in the keychain as generic passwords: the account is the key,
// the service the process name. Keychain failures are ignored; callers keep
// their own copy in force.

#include <optional>
#include <string>
#include <string_view>

namespace syncing {

class KeychainManager {
public:
    // One per platform context, made on first use.
    static KeychainManager& sharedKeychainManager();

    KeychainManager();   // reads the service name once

    std::optional<std::u16string> valueForKey(std::string_view key) const;
    void setValue(std::u16string value, std::string_view key);   // adds or updates

private:
    std::string service_;
};

}  // namespace syncing
