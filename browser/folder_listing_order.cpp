/*
 * Sorts folder entries by name or date, with folders optionally grouped at one end. Keys are
 * worked out once per entry, then a list of indexes is sorted by them, and the entries are moved
 * out in that order.
 */
#include "browser/folder_listing_order.hpp"

#include <algorithm>
#include <numeric>
#include <string>

#include "platform/foundation/text.hpp"

namespace browser {
namespace {

struct SortKey {
    bool isDirectory = false;
    double date = 0;
    std::u16string name;
};

}  // namespace

std::vector<syncing::PathModel> sortedFolderEntries(std::vector<syncing::PathModel> entries, FolderSortOrder order,
                                                    const SyncedModificationTime& syncedTime) {
    const bool byDate = order.sortBy == 2 || order.sortBy == 3;
    const bool descending = order.sortBy == 1 || order.sortBy == 3;
    const bool placeFolders = order.sortFolders == 0 || order.sortFolders == 1;

    std::vector<SortKey> keys(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const syncing::PathModel& entry = entries[i];
        keys[i].isDirectory = entry.isDirectory();
        if (byDate) {
            // An empty syncedTime function is allowed; the file's own time then counts.
            std::optional<double> synced = syncedTime ? syncedTime(entry) : std::nullopt;
            keys[i].date = synced ? *synced : entry.modified().secondsSince1970;
        } else {
            keys[i].name = platform::u16(entry.name());
        }
    }

    // True when a goes before b.
    auto before = [&](std::size_t a, std::size_t b) {
        const SortKey &ka = keys[a], &kb = keys[b];
        // Decided before the direction is looked at, so descending order does not turn folders
        // first into folders last.
        if (placeFolders && ka.isDirectory != kb.isDirectory)
            return order.sortFolders == 0 ? ka.isDirectory : kb.isDirectory;
        if (byDate) return descending ? kb.date < ka.date : ka.date < kb.date;
        int compared = platform::compareStandard(ka.name, kb.name);
        // Equal names give false in both directions, as stable_sort requires; negating the
        // ascending result would not.
        return descending ? compared > 0 : compared < 0;
    };
    std::vector<std::size_t> rank(entries.size());
    std::iota(rank.begin(), rank.end(), 0);
    std::stable_sort(rank.begin(), rank.end(), before);

    std::vector<syncing::PathModel> sorted;
    sorted.reserve(entries.size());
    // Each index occurs once in rank, so no entry is moved from twice.
    for (std::size_t index : rank) sorted.push_back(std::move(entries[index]));
    return sorted;
}

}  // namespace browser
