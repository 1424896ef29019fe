#include "platform/services/keychain/in_memory_keychain.hpp"

namespace platform {

std::optional<std::u16string> InMemoryKeychain::get(std::string_view service, std::string_view account) const {
    if (failReads_) return std::nullopt;
    auto it = items_.find(std::pair{std::string(service), std::string(account)});
    if (it == items_.end()) return std::nullopt;
    return it->second;
}

Result<void> InMemoryKeychain::set(std::string_view service, std::string_view account, std::u16string value) {
    if (writeError_) return *writeError_;
    items_[{std::string(service), std::string(account)}] = std::move(value);
    return {};
}

Result<void> InMemoryKeychain::remove(std::string_view service, std::string_view account) {
    if (writeError_) return *writeError_;
    items_.erase(std::pair{std::string(service), std::string(account)});
    return {};
}

}  // namespace platform
