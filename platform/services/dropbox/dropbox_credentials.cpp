#include "platform/services/dropbox/dropbox_credentials.hpp"

#include <chrono>

#include <nlohmann/json.hpp>

#include "platform/foundation/text.hpp"
#include "platform/services/keychain/keychain.hpp"

namespace platform {

bool DropboxCredentials::expiresWithin(std::int64_t seconds) const {
    if (expiresAt == 0) return false;
    const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                         std::chrono::system_clock::now().time_since_epoch()).count();
    return expiresAt - now <= seconds;
}

std::optional<DropboxCredentials> DropboxCredentials::load(const std::string& service) {
    const auto stored = Keychain::shared().get(service, kAccount);
    if (!stored) return std::nullopt;
    const auto j = nlohmann::json::parse(utf8(*stored), nullptr, false);
    if (!j.is_object()) return std::nullopt;
    DropboxCredentials c;
    c.accessToken = j.value("access_token", "");
    c.refreshToken = j.value("refresh_token", "");
    c.expiresAt = j.value("expires_at", std::int64_t{0});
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
