/*
 * Compares two listings by path and kind and yields the row deletions and insertions that lead
 * from one to the other. The deletions must be applied first, in old indexes, which gives the rows
 * of keptRows; the insertions then follow in ascending order, in new indexes.
 */
#include "browser/folder_listing_merge.hpp"

#include <string>
#include <unordered_set>

namespace browser {
namespace {

// A kind change at one path (a file replaced by a folder) is another entry.
std::string identity(const syncing::PathModel& entry) {
    return entry.path() + (entry.isDirectory() ? "/" : "");
}

}  // namespace

FolderListingChanges folderListingChanges(const std::vector<syncing::PathModel>& oldRows,
                                          const std::vector<syncing::PathModel>& newRows) {
    std::vector<std::string> oldIds, newIds;
    oldIds.reserve(oldRows.size());
    newIds.reserve(newRows.size());
    for (const auto& entry : oldRows) oldIds.push_back(identity(entry));
    for (const auto& entry : newRows) newIds.push_back(identity(entry));
    const std::unordered_set<std::string> oldSet(oldIds.begin(), oldIds.end()), newSet(newIds.begin(), newIds.end());
    // Entries already inserted higher up, whose old rows must go when the walk reaches them. From
    // A B C to C A B, C is inserted at 0 and remembered, A and B match, and old row 2 is deleted.
    std::unordered_set<std::string> moved;

    FolderListingChanges changes;
    std::size_t i = 0, j = 0;
    while (i < oldIds.size() && j < newIds.size()) {
        if (oldIds[i] == newIds[j]) {
            ++i;
            ++j;
        } else if (!oldSet.count(newIds[j])) {
            changes.insertedRows.push_back(j++);
        } else if (!newSet.count(oldIds[i]) || moved.count(oldIds[i])) {
            changes.deletedRows.push_back(i++);
        } else {
            // new[j] stands further down in the old rows: it moves up to here.
            moved.insert(newIds[j]);
            changes.insertedRows.push_back(j++);
        }
    }
    for (; i < oldIds.size(); ++i) changes.deletedRows.push_back(i);
    for (; j < newIds.size(); ++j) changes.insertedRows.push_back(j);
    return changes;
}

std::vector<syncing::PathModel> keptRows(const std::vector<syncing::PathModel>& oldRows,
                                         const std::vector<std::size_t>& deletedRows) {
    std::vector<syncing::PathModel> kept;
    // Relies on deletedRows being ascending, without repeats and within oldRows; a longer list
    // would make this unsigned subtraction wrap.
    kept.reserve(oldRows.size() - deletedRows.size());
    std::size_t next = 0;
    for (std::size_t row = 0; row < oldRows.size(); ++row) {
        if (next < deletedRows.size() && deletedRows[next] == row) {
            ++next;
            continue;
        }
        kept.push_back(oldRows[row]);
    }
    return kept;
}

}  // namespace browser
