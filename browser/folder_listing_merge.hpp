#pragma once
// The row changes that turn the rows on screen into a new listing with few
// of them: rows both listings hold in the same order stay, the others are
// deleted from the old rows and inserted at their new places (an entry that
// moved up is inserted there, and its old row deleted). Two rows are the same
// entry when their full paths and kinds agree, so the search results of two
// folders that hold files of one name never stand in for each other.

#include <cstddef>
#include <vector>

#include "sync/path_model.hpp"

namespace browser {

struct FolderListingChanges {
    std::vector<std::size_t> deletedRows;    // indexes into the old rows, ascending
    std::vector<std::size_t> insertedRows;   // indexes into the new rows, ascending
};

FolderListingChanges folderListingChanges(const std::vector<syncing::PathModel>& oldRows,
                                          const std::vector<syncing::PathModel>& newRows);

// The old rows without the deleted ones: what the screen shows between the
// deletions and the insertions.
std::vector<syncing::PathModel> keptRows(const std::vector<syncing::PathModel>& oldRows,
                                         const std::vector<std::size_t>& deletedRows);

}  // namespace browser
