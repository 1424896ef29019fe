#pragma once
// Keeps the folder and file names of an own-scheme URL below the local root.
// The names come from another program: each must be a plain name after
// decoding, and the place they name, with the links that exist resolved,
// must lie inside the (resolved) local root.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace shell {

// Not empty, not "." or "..", and holding no "/", "\" or NUL.
bool isPlainName(std::string_view name);

// The path of `names` below `root`, or none when a name is not plain or the
// target leaves the root: links are resolved along the longest part of the
// path that exists, and the rest is appended to it.
std::optional<std::string> pathBelowRoot(std::string_view root, const std::vector<std::string>& names);

// True when `path`, resolved the same way, lies inside the resolved root.
bool liesBelowRoot(std::string_view root, std::string_view path);

}  // namespace shell
