#pragma once
// The keychain kept in one JSON file in the container (Library/Keychains/keychain.json),
// readable by the owner only (0600, in a 0700 folder) and replaced atomically on
// every change. The file is read on every call, so it is never stale.

#include <string>

#include "platform/services/keychain/keychain.hpp"

namespace platform {

class FileKeychain final : public Keychain {
public:
    explicit FileKeychain(std::string filePath);
    static std::string fileName() { return "keychain.json"; }

    std::optional<std::u16string> get(std::string_view service, std::string_view account) const override;
    // An unreadable file is never overwritten: set and remove fail instead.
    Result<void> set(std::string_view service, std::string_view account, std::u16string value) override;
    Result<void> remove(std::string_view service, std::string_view account) override;

private:
    std::string filePath_;
};

}  // namespace platform
