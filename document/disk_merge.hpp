#pragma once
// Bringing changes made to a document's file into the open outline: the
// changes from the text last known on disk (the base) to the file's text now
// go into the outline's text through the shared three-way merge
// (lib/textdiff/three_way_merge.hpp).
// What the outline holds beyond the base (what the user typed) is never
// merged away: a patch that would drop or reshape a line the user edited (a
// line the file's side deleted, say) makes the merge a conflict that keeps the
// outline's text whole.

#include <string>
#include <string_view>

namespace document {

struct DiskMerge {
    // The outline's text with the file's changes in it; on a conflict that
    // dropped local lines, the outline's text as it was.
    std::u16string text;
    // The file differs from the base: the outline is to be built anew from `text`.
    bool changed = false;
    // Some change of the file could not be placed and is not in `text`.
    bool conflicted = false;
};

DiskMerge mergeDiskChanges(std::u16string_view base, std::u16string_view disk, std::u16string_view outline);

}  // namespace document
