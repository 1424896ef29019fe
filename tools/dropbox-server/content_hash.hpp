#pragma once
// Dropbox's content hash: SHA-256 over the concatenated SHA-256 digests of the
// content's 4 MiB blocks, as lower-case hex. The client's is in
// platform/services/dropbox; this copy is kept on purpose: the stand-in server
// stays independent of the client it serves, so it checks the client's hash
// rather than agreeing with it by construction.

#include <string>
#include <string_view>

namespace tools {

std::string dropboxContentHash(std::string_view content);

}  // namespace tools
