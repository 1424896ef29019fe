#pragma once
// The order of a folder screen's rows. Each entry gets one sort key (its date
// and its name) before sorting, and the sort is stable, so the order is a
// true ordering whatever mix of dates the entries have, and equal keys keep
// the listing's order.

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "sync/path_model.hpp"

namespace browser {

// sortBy (SortByDefaultsKey): 0 name ascending (also any value but 1 to 3),
// 1 name descending, 2 modified ascending, 3 modified descending.
// sortFolders (SortFoldersDefaultsKey): 0 folders first, 1 folders last,
// 2 and any other value mixed with the files.
struct FolderSortOrder {
    std::uint64_t sortBy = 0;
    std::uint64_t sortFolders = 0;
};

// An entry's synced modification time (the server's client-modified time of
// its shadow record) in seconds; none when it has no record or the record no
// such time, and the file's own modification time counts.
using SyncedModificationTime = std::function<std::optional<double>(const syncing::PathModel&)>;

// Names compare as the platform's file browser sorts them: case-insensitive,
// numbers by value. Dates are read only when the order needs them.
std::vector<syncing::PathModel> sortedFolderEntries(std::vector<syncing::PathModel> entries, FolderSortOrder order,
                                                    const SyncedModificationTime& syncedTime);

}  // namespace browser
