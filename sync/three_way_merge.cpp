#include "sync/three_way_merge.hpp"

#include <algorithm>

#include "lib/textdiff/diff_match_patch.hpp"
#include "lib/textdiff/line_changes.hpp"

namespace syncing {

namespace {

MergeResult takeServer(const MergeInput& input, bool localDiffers) {
    MergeResult result;
    result.text = input.serverText;
    result.writeLocal = localDiffers;
    result.base = input.serverText;
    return result;
}

}  // namespace

MergeResult threeWayMerge(const MergeInput& input) {
    using Local = MergeInput::Local;
    switch (input.local) {
    case Local::Absent:
    case Local::Placeholder:
        return takeServer(input, true);
    case Local::Unreadable: {
        MergeResult result = takeServer(input, true);
        // Unchanged since the last sync it is the server's old version; otherwise it is the user's.
        result.keepLocalFileAsConflictedCopy = !input.localUnchanged;
        return result;
    }
    case Local::Text:
        break;
    }
    const std::u16string& local = input.localText;
    if (local == input.serverText) return takeServer(input, false);
    if (!input.withoutMergeBase && (input.localUnchanged || input.base == local)) return takeServer(input, true);

    if (input.withoutMergeBase || !input.base) {
        // Nothing says which edits are the user's: the server's text wins the name, the
        // local text stays beside it.
        MergeResult result = takeServer(input, true);
        result.conflictedCopyText = local;
        return result;
    }

    MergeResult result;
    result.base = input.serverText;
    if (*input.base == input.serverText) {
        result.text = local;
    } else {
        textdiff::DiffMatchPatch dmp;
        auto patches = dmp.patch_make(*input.base, local);
        if (patches.empty()) {
            result.text = input.serverText;
        } else {
            auto applied = dmp.patch_apply(patches, input.serverText);
            result.text = std::move(applied.text);
            // A sound merge removes from the server's text only lines the local edits removed,
            // and adds only lines they added; a line both sides edited is a conflict.
            if (!textdiff::changesOnlyPatchedLines(*input.base, local, input.serverText, result.text)) {
                result.text = input.serverText;
                result.conflictedCopyText = local;
            } else if (std::find(applied.applied.begin(), applied.applied.end(), false) != applied.applied.end()) {
                result.conflictedCopyText = local;
            }
        }
    }
    result.writeLocal = result.text != local;
    result.needsUpload = result.text != input.serverText;
    return result;
}

}  // namespace syncing
