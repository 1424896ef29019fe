/*
 * Computes the hash with two running SHA-256 contexts: one takes the bytes of the open block, the
 * other the digests of closed blocks. update cuts its input at block boundaries whatever the size
 * of the pieces, and finish closes a partial last block and writes the hex. hash and hashFile both
 * run on that pair.
 */
#include "platform/services/dropbox/content_hash.hpp"

#include <cstdio>
#include <vector>

#include <openssl/evp.h>

namespace platform {

struct DropboxContentHasher::Impl {
    EVP_MD_CTX* overall = EVP_MD_CTX_new();
    EVP_MD_CTX* block = EVP_MD_CTX_new();
    // Stays below kBlockSize between calls, since update closes a block as soon as it is full.
    std::size_t inBlock = 0;

    Impl() {
        EVP_DigestInit_ex(overall, EVP_sha256(), nullptr);
        EVP_DigestInit_ex(block, EVP_sha256(), nullptr);
    }
    ~Impl() {
        EVP_MD_CTX_free(overall);
        EVP_MD_CTX_free(block);
    }
    void closeBlock() {
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int length = 0;
        EVP_DigestFinal_ex(block, digest, &length);
        EVP_DigestUpdate(overall, digest, length);
        // A finalised context takes no more data until it is initialised again.
        EVP_DigestInit_ex(block, EVP_sha256(), nullptr);
        inBlock = 0;
    }
};

DropboxContentHasher::DropboxContentHasher() : impl_(std::make_unique<Impl>()) {}
DropboxContentHasher::~DropboxContentHasher() = default;

void DropboxContentHasher::update(BytesView data) {
    while (!data.empty()) {
        // With 10 bytes free in the block and 25 given, this takes 10, closes the block and loops
        // with 15.
        const std::size_t take = std::min(data.size(), kBlockSize - impl_->inBlock);
        EVP_DigestUpdate(impl_->block, data.data(), take);
        impl_->inBlock += take;
        data = data.subspan(take);
        if (impl_->inBlock == kBlockSize) impl_->closeBlock();
    }
}

std::string DropboxContentHasher::finish() {
    // Content that ends exactly on a block boundary has no open block; closing one here would add
    // the digest of an empty block.
    if (impl_->inBlock > 0) impl_->closeBlock();
    unsigned char result[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(impl_->overall, result, &length);
    static const char* kHex = "0123456789abcdef";
    std::string hex;
    for (unsigned int i = 0; i < length; ++i) {
        hex += kHex[result[i] >> 4];
        hex += kHex[result[i] & 15];
    }
    return hex;
}

std::string DropboxContentHasher::hash(BytesView data) {
    DropboxContentHasher hasher;
    hasher.update(data);
    return hasher.finish();
}

std::optional<std::string> DropboxContentHasher::hashFile(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return std::nullopt;
    DropboxContentHasher hasher;
    std::vector<std::uint8_t> buffer(1 << 16);
    bool failed = false;
    while (true) {
        const std::size_t n = std::fread(buffer.data(), 1, buffer.size(), file);
        hasher.update(BytesView(buffer.data(), n));
        // A short count means the end or an error, and ferror tells which.
        if (n < buffer.size()) {
            failed = std::ferror(file) != 0;
            break;
        }
    }
    std::fclose(file);
    if (failed) return std::nullopt;
    return hasher.finish();
}

}  // namespace platform
