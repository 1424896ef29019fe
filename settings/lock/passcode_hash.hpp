#pragma once
// How the app passcode is kept: never the code itself, but a salted,
// deliberately slow hash of it (PBKDF2-HMAC-SHA256), written as one text
// that records its own parameters so that older records stay readable
// when the cost is raised.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/value.hpp"

namespace settings {

class PasscodeHash {
public:
    static constexpr std::uint32_t kIterations = 310000;
    static constexpr std::size_t kSaltLength = 16;
    static constexpr std::size_t kKeyLength = 32;

    // A hash of `code` under a fresh random salt; nullopt when no random
    // salt could be had.
    static std::optional<PasscodeHash> make(std::u16string_view code, std::uint32_t iterations = kIterations);
    // Reads a record written by encoded(); nullopt for anything else.
    static std::optional<PasscodeHash> parse(std::u16string_view record);

    // "pbkdf2-sha256$<iterations>$<salt>$<key>", salt and key in base64.
    std::u16string encoded() const;
    // Hashes `code` the same way and compares in constant time.
    bool matches(std::u16string_view code) const;

    std::uint32_t iterations() const { return iterations_; }

private:
    PasscodeHash(std::uint32_t iterations, platform::Bytes salt, platform::Bytes key);

    std::uint32_t iterations_;
    platform::Bytes salt_, key_;
};

}  // namespace settings
