#pragma once
// The OAuth tokens of the Dropbox link, kept as one keychain item. Secrets:
// never log them.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/foundation/error.hpp"

namespace platform {

struct DropboxCredentials {
    static constexpr const char* kAccount = "DropboxCredentials";

    std::string accessToken, refreshToken;
    std::int64_t expiresAt = 0;   // seconds since 1970 on the system clock; 0: unknown

    bool expiresWithin(std::int64_t seconds) const;

    // nullopt when no tokens are stored (or the item is unreadable).
    static std::optional<DropboxCredentials> load(const std::string& service);
    Result<void> save(const std::string& service) const;
    static void remove(const std::string& service);
};

}  // namespace platform
