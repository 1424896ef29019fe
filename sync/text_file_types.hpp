#pragma once
// The synced text file types: the lower-cased extensions of the documents the
// app lists and syncs ("ft", "nodewick", "txt" by default).

#include <set>
#include <string>
#include <string_view>

#include "platform/foundation/path.hpp"
#include "platform/foundation/text.hpp"

namespace syncing {

// Whether the extension of `name` (a file name or path), case ignored, is one of `types`.
inline bool hasTextFileType(std::string_view name, const std::set<std::u16string>& types) {
    return types.contains(platform::lower(platform::u16(platform::path::extension(name))));
}

}  // namespace syncing
