#pragma once
// The download's merge policy: the local edits since the last sync (the base)
// go into the server's text through the shared three-way merge
// (lib/textdiff/three_way_merge.hpp). When a change cannot be placed, or the
// result would drop or double server lines (a line both sides edited
// included), the local text is kept as a conflicted copy. Pure; the download
// reads the texts and writes what the result says.

#include <optional>
#include <string>

namespace syncing {

struct MergeInput {
    enum class Local {
        Absent,        // no local file
        Placeholder,   // the empty file standing for the download
        Unreadable,    // a file whose text cannot be read in any encoding
        Text,
    } local = Local::Absent;
    std::u16string localText;                 // Local::Text
    std::optional<std::u16string> base;       // the record's last synced text
    std::u16string serverText;
    // The local file's modification time still equals its last synced date.
    bool localUnchanged = false;
    // Both sides added the name since the last sync: the base does not apply.
    bool withoutMergeBase = false;
};

struct MergeResult {
    // What the local file holds afterwards.
    std::u16string text;
    // The local file is to be replaced by `text`.
    bool writeLocal = false;
    // `text` differs from the server's: the clean-up pass uploads it.
    bool needsUpload = false;
    // The local text to keep beside the file as a conflicted copy.
    std::optional<std::u16string> conflictedCopyText;
    // The unreadable local file is to be kept beside the file as a conflicted copy.
    bool keepLocalFileAsConflictedCopy = false;
    // The record's new base: always the server's text, so that local edits not
    // yet uploaded still count as edits when the server changes again first.
    std::u16string base;

    bool madeConflictedCopy() const { return conflictedCopyText || keepLocalFileAsConflictedCopy; }
};

MergeResult threeWayMerge(const MergeInput& input);

}  // namespace syncing
