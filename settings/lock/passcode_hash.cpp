/*
 * Turns a code into a salted PBKDF2 key and checks later entries against it. make draws a salt and
 * derives the key, encoded writes both into a text record, parse reads such a record back, and
 * matches derives again with the stored salt and iteration count. make and parse apply the same
 * iteration limits, so what one writes the other accepts.
 */
#include "settings/lock/passcode_hash.hpp"

#include <charconv>
#include <vector>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include "platform/foundation/base64.hpp"
#include "platform/foundation/text.hpp"

namespace settings {
namespace {

constexpr std::string_view kScheme = "pbkdf2-sha256";
// A stored record could otherwise stall the main thread for as long as it asks.
constexpr std::uint32_t kMaxIterations = 10'000'000;

std::optional<platform::Bytes> derive(std::u16string_view code, const platform::Bytes& salt, std::uint32_t iterations) {
    std::string utf8 = platform::utf8(code);
    platform::Bytes key(PasscodeHash::kKeyLength);
    if (PKCS5_PBKDF2_HMAC(utf8.data(), static_cast<int>(utf8.size()), salt.data(), static_cast<int>(salt.size()),
                          static_cast<int>(iterations), EVP_sha256(), static_cast<int>(key.size()), key.data()) != 1) {
        // The UTF-8 copy of the code is wiped on both ways out, so it does not linger in freed
        // memory.
        OPENSSL_cleanse(utf8.data(), utf8.size());
        return std::nullopt;
    }
    OPENSSL_cleanse(utf8.data(), utf8.size());
    return key;
}

// Empty parts are kept: "a$$b" gives three, and empty text gives one, so parts[0] exists in every
// result. The views point into text, which must outlive them.
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        std::size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) return parts;
        start = end + 1;
    }
}

}  // namespace

PasscodeHash::PasscodeHash(std::uint32_t iterations, platform::Bytes salt, platform::Bytes key)
    : iterations_(iterations), salt_(std::move(salt)), key_(std::move(key)) {}

std::optional<PasscodeHash> PasscodeHash::make(std::u16string_view code, std::uint32_t iterations) {
    if (iterations == 0 || iterations > kMaxIterations) return std::nullopt;
    platform::Bytes salt(kSaltLength);
    // A fresh salt for each call makes two records of the same code differ.
    if (RAND_bytes(salt.data(), static_cast<int>(salt.size())) != 1) return std::nullopt;
    std::optional<platform::Bytes> key = derive(code, salt, iterations);
    if (!key) return std::nullopt;
    return PasscodeHash(iterations, std::move(salt), std::move(*key));
}

std::optional<PasscodeHash> PasscodeHash::parse(std::u16string_view record) {
    std::string text = platform::utf8(record);
    std::vector<std::string_view> parts = split(text, '$');
    if (parts.size() != 4 || parts[0] != kScheme) return std::nullopt;
    std::uint32_t iterations = 0;
    auto [end, error] = std::from_chars(parts[1].data(), parts[1].data() + parts[1].size(), iterations);
    // from_chars stops at the first non-digit without an error, so "500x" would read as 500; the
    // end check refuses it. A number too large for 32 bits sets error.
    if (error != std::errc() || end != parts[1].data() + parts[1].size()) return std::nullopt;
    if (iterations == 0 || iterations > kMaxIterations) return std::nullopt;
    std::optional<platform::Bytes> salt = platform::base64Decode(parts[2]);
    std::optional<platform::Bytes> key = platform::base64Decode(parts[3]);
    // A longer salt is accepted, but the key must have exactly the length that derive produces, or
    // it could not match.
    if (!salt || salt->size() < kSaltLength || !key || key->size() != kKeyLength) return std::nullopt;
    return PasscodeHash(iterations, std::move(*salt), std::move(*key));
}

std::u16string PasscodeHash::encoded() const {
    // Neither the scheme, the digits nor base64 contain '$', so parse finds exactly four parts.
    return platform::u16(std::string(kScheme) + "$" + std::to_string(iterations_) + "$" + platform::base64Encode(salt_) +
                         "$" + platform::base64Encode(key_));
}

bool PasscodeHash::matches(std::u16string_view code) const {
    std::optional<platform::Bytes> candidate = derive(code, salt_, iterations_);
    // Sizes are compared first because CRYPTO_memcmp reads key_.size() bytes from both sides. Its
    // time does not depend on where they differ, and a failed derivation counts as no match.
    return candidate && candidate->size() == key_.size() && CRYPTO_memcmp(candidate->data(), key_.data(), key_.size()) == 0;
}

}  // namespace settings
