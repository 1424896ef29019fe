/*
 * Keeps OAuth tokens and their expiry as one JSON text in the keychain, under the caller's service
 * name and a fixed account. save() writes the three fields that load() reads back. An object
 * already loaded does not notice a later save() or remove().
 */
#include "platform/services/dropbox/dropbox_credentials.hpp"

#include <chrono>

#include <nlohmann/json.hpp>

#include "platform/foundation/text.hpp"
#include "platform/services/keychain/keychain.hpp"

namespace platform {

// An unknown expiry counts as not expiring. With now at 1000, expiresAt 1200 is within 300 seconds
// (1200 <= 1300); a time already past is within 0 seconds.
bool DropboxCredentials::expiresWithin(std::int64_t seconds) const {
    if (expiresAt == 0) return false;
    const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                         std::chrono::system_clock::now().time_since_epoch()).count();
    return expiresAt <= now + seconds;   // no subtraction: a damaged item may hold any number
}

std::optional<DropboxCredentials> DropboxCredentials::load(const std::string& service) {
    const auto stored = Keychain::shared().get(service, kAccount);
    if (!stored) return std::nullopt;
    const auto j = nlohmann::json::parse(utf8(*stored), nullptr, false);
    if (!j.is_object()) return std::nullopt;
    // A damaged item reads as no link rather than throwing.
    const auto text = [&](const char* key) {
        const auto it = j.find(key);
        return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    DropboxCredentials c;
    c.accessToken = text("access_token");
    c.refreshToken = text("refresh_token");
    if (const auto it = j.find("expires_at"); it != j.end() && it->is_number_integer()) c.expiresAt = it->get<std::int64_t>();
    // One token is enough to count as a link; a bad or absent expires_at just leaves 0, unknown.
    if (c.accessToken.empty() && c.refreshToken.empty()) return std::nullopt;
    return c;
}

Result<void> DropboxCredentials::save(const std::string& service) const {
    const nlohmann::json j{{"access_token", accessToken}, {"refresh_token", refreshToken}, {"expires_at", expiresAt}};
    return Keychain::shared().set(service, kAccount, u16(j.dump()));
}

void DropboxCredentials::remove(const std::string& service) {
    (void)Keychain::shared().remove(service, kAccount);
}

}  // namespace platform
