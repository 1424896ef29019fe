#include "sync/three_way_merge.hpp"

#include "lib/textdiff/three_way_merge.hpp"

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
    // The local edits are patched into the server's text; on a conflict the server's text wins the
    // name and the local text stays beside it.
    textdiff::ThreeWayMerge merged = textdiff::threeWayMerge(*input.base, local, input.serverText);
    if (!merged.clean()) result.conflictedCopyText = local;
    result.text = std::move(merged.text);
    result.writeLocal = result.text != local;
    result.needsUpload = result.text != input.serverText;
    return result;
}

}  // namespace syncing
