#include "sync/three_way_merge.hpp"

#include <algorithm>
#include <map>

#include "lib/textdiff/diff_match_patch.hpp"

namespace syncing {

namespace {

MergeResult takeServer(const MergeInput& input, bool localDiffers) {
    MergeResult result;
    result.text = input.serverText;
    result.writeLocal = localDiffers;
    result.base = input.serverText;
    return result;
}

using LineCounts = std::map<std::u16string, int>;

LineCounts linesOf(const std::u16string& text) {
    LineCounts lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(u'\n', start);
        if (end == std::u16string::npos) end = text.size();
        ++lines[text.substr(start, end - start)];
        start = end + 1;
    }
    return lines;
}

// The lines of `from` that `to` has fewer of, with how many fewer.
LineCounts linesMissing(const LineCounts& from, const LineCounts& to) {
    LineCounts missing;
    for (const auto& [line, count] : from) {
        auto it = to.find(line);
        const int left = count - (it == to.end() ? 0 : it->second);
        if (left > 0) missing[line] = left;
    }
    return missing;
}

bool within(const LineCounts& part, const LineCounts& whole) {
    for (const auto& [line, count] : part) {
        auto it = whole.find(line);
        if (it == whole.end() || it->second < count) return false;
    }
    return true;
}

// Patches are placed fuzzily, so one can land at a wrong place and drop or
// double server lines while every flag says it applied. A sound merge removes
// from the server's text only lines the local edits removed, and adds only
// lines they added; a line both sides edited is a conflict.
bool changesOnlyWhatLocalChanged(const std::u16string& base, const std::u16string& local,
                                 const std::u16string& server, const std::u16string& merged) {
    const LineCounts baseLines = linesOf(base), localLines = linesOf(local);
    const LineCounts serverLines = linesOf(server), mergedLines = linesOf(merged);
    return within(linesMissing(serverLines, mergedLines), linesMissing(baseLines, localLines)) &&
           within(linesMissing(mergedLines, serverLines), linesMissing(localLines, baseLines));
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
            if (!changesOnlyWhatLocalChanged(*input.base, local, input.serverText, result.text)) {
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
