#pragma once
// Generic passwords by service and account. Values are secrets: never log them.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/error.hpp"

namespace platform {

inline constexpr std::string_view KeychainErrorDomain = "KeychainErrorDomain";

class Keychain {
public:
    // The current context's keychain: the one installed, else a FileKeychain in the
    // container's Library/Keychains, made when first asked for.
    static Keychain& shared();
    // Makes k the current context's keychain (tests install an InMemoryKeychain).
    static Keychain& install(std::unique_ptr<Keychain> k);

    virtual ~Keychain() = default;
    virtual std::optional<std::u16string> get(std::string_view service, std::string_view account) const = 0;
    virtual Result<void> set(std::string_view service, std::string_view account, std::u16string value) = 0;   // add or update
    virtual Result<void> remove(std::string_view service, std::string_view account) = 0;   // absent is no error
};

}  // namespace platform
