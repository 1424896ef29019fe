#pragma once
// Dropbox's content hash: SHA-256 over the concatenated SHA-256 digests of
// the content's 4 MiB blocks, as lower-case hex. Comparing it with a
// metadata's `contentHash` tells whether a local file equals the server's.
// tools/dropbox-server has its own copy on purpose: the stand-in server stays
// independent of the client it serves, so its hashes check this one.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/value.hpp"

namespace platform {

class DropboxContentHasher {
public:
    static constexpr std::size_t kBlockSize = 4 * 1024 * 1024;

    DropboxContentHasher();
    ~DropboxContentHasher();
    DropboxContentHasher(const DropboxContentHasher&) = delete;
    DropboxContentHasher& operator=(const DropboxContentHasher&) = delete;

    void update(BytesView data);
    std::string finish();   // the hex hash; the hasher is spent

    static std::string hash(BytesView data);
    // nullopt when the file cannot be read.
    static std::optional<std::string> hashFile(const std::string& path);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
