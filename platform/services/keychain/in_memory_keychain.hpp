#pragma once
// A keychain in memory for tests, with injectable failures.

#include <map>
#include <optional>
#include <string>
#include <utility>

#include "platform/services/keychain/keychain.hpp"

namespace platform {

class InMemoryKeychain final : public Keychain {
public:
    std::optional<std::u16string> get(std::string_view service, std::string_view account) const override;
    Result<void> set(std::string_view service, std::string_view account, std::u16string value) override;
    Result<void> remove(std::string_view service, std::string_view account) override;

    // While set, every set and remove fails with this error and changes nothing.
    void failWrites(std::optional<Error> error) { writeError_ = std::move(error); }
    // While true, get answers nullopt (a locked or unreachable keychain).
    void failReads(bool fail) { failReads_ = fail; }

private:
    std::map<std::pair<std::string, std::string>, std::u16string, std::less<>> items_;
    std::optional<Error> writeError_;
    bool failReads_ = false;
};

}  // namespace platform
