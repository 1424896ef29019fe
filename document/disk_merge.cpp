#include "document/disk_merge.hpp"

#include <algorithm>

#include "lib/textdiff/diff_match_patch.hpp"
#include "lib/textdiff/line_changes.hpp"

namespace document {

DiskMerge mergeDiskChanges(std::u16string_view base, std::u16string_view disk, std::u16string_view outline) {
    if (disk == base) return {std::u16string(outline), false, false};
    // Nothing local to keep: the patches would only rebuild the file's text.
    if (outline == base) return {std::u16string(disk), true, false};
    const textdiff::DiffMatchPatch dmp;
    const std::vector<textdiff::Patch> patches = dmp.patch_make(base, disk);
    if (patches.empty()) return {std::u16string(outline), false, false};
    textdiff::PatchApplication applied = dmp.patch_apply(patches, outline);
    // The file's side may only remove lines it removed and add lines it added.
    if (!textdiff::changesOnlyPatchedLines(base, disk, outline, applied.text))
        return {std::u16string(outline), true, true};
    const bool conflicted = std::find(applied.applied.begin(), applied.applied.end(), false) != applied.applied.end();
    return {std::move(applied.text), true, conflicted};
}

}  // namespace document
