#pragma once
// Free names for new items and conflicted copies. A name is taken when its
// lower-cased precomposed form equals that of an entry of the folder.
//
// A conflicted copy of "notes.txt" made on "My iPad" on 5 March 2021 is
// "notes (My iPad's conflicted copy 2021-03-05).txt"; when that is taken too,
// " 1", " 2", ... follow the stem.

#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "platform/foundation/error.hpp"

namespace syncing {

// What a conflicted copy's name says: the device and the day ("yyyy-MM-dd").
struct ConflictMessage {
    std::u16string deviceName;   // "/", ":" and control characters are replaced before use
    std::u16string day;
    // This device, today in the device's time zone.
    static ConflictMessage now();
};

// A name not in normalizedNames (lower-cased, NFC), built from name; with a message it
// names a conflicted copy.
std::u16string conflictNameForNameInNormalizedSet(const std::set<std::u16string>& normalizedNames, std::u16string_view name,
                                                  const std::optional<ConflictMessage>& message);
std::u16string conflictNameForNameInNormalizedSet(const std::set<std::u16string>& normalizedNames, std::u16string_view name,
                                                  bool includeMessage);

// A free path in the wanted path's folder, which is made first when missing. A folder
// that cannot be listed gives its error and no name, since any name might be taken.
platform::Result<std::string> conflictPathForPath(std::string_view path, bool includeMessage);
platform::Result<std::string> conflictPathForPath(std::string_view path, const std::optional<ConflictMessage>& message);

}  // namespace syncing
