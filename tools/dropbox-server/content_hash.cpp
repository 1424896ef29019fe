/*
 * Hashes content on two levels: a block's SHA-256 digest, not its bytes, is fed to one running
 * outer hash.
 */
#include "tools/dropbox-server/content_hash.hpp"

#include <memory>

#include <openssl/evp.h>

namespace tools {

std::string dropboxContentHash(std::string_view content) {
    constexpr std::size_t kBlock = 4 * 1024 * 1024;
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> overall(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    EVP_DigestInit_ex(overall.get(), EVP_sha256(), nullptr);
    // The last block may be short, because substr stops at the end: 5 MiB give blocks of 4 and 1
    // MiB. Empty content runs no round, so the result is the SHA-256 of no input.
    for (std::size_t offset = 0; offset < content.size(); offset += kBlock) {
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int length = 0;
        const auto block = content.substr(offset, kBlock);
        EVP_Digest(block.data(), block.size(), digest, &length, EVP_sha256(), nullptr);
        EVP_DigestUpdate(overall.get(), digest, length);
    }
    unsigned char result[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(overall.get(), result, &length);
    static const char* kHex = "0123456789abcdef";
    std::string hex;
    for (unsigned int i = 0; i < length; ++i) {
        hex += kHex[result[i] >> 4];
        hex += kHex[result[i] & 15];
    }
    return hex;
}

}  // namespace tools
