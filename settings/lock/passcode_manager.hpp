#pragma once
// The app's own four-digit passcode, kept in the keychain as a salted hash
// (PasscodeHash). One manager per process, main thread only; its cache is
// the only copy in memory.

#include <optional>
#include <string>
#include <string_view>

#include "settings/lock/passcode_hash.hpp"

namespace settings {

inline constexpr std::string_view PasscodeKeychainService = "Vellumpad";
inline constexpr std::string_view PasscodeKeychainAccount = "kPasscode";

class PasscodeManager {
public:
    // The installed platform context's manager, made on first use.
    static PasscodeManager& sharedPasscodeManager();

    // The code as last read or written, as its hash; nullopt when there is none.
    const std::optional<PasscodeHash>& passcode() const { return passcode_; }
    // Caches and stores the code; nullopt or the empty text stores "no
    // code" (the empty text). False when the code could not be hashed or
    // the keychain refused the write: the code stored before stays, in the
    // keychain and in the cache.
    bool setPasscode(std::optional<std::u16string_view> code);
    // Reads the keychain item again into the cache; whether a code is stored.
    bool hasPasscode();
    // Whether `code` is the cached code.
    bool matchesPasscode(std::u16string_view code) const;

private:
    std::optional<PasscodeHash> passcode_;
};

}  // namespace settings
