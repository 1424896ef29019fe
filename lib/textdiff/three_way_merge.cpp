/*
 * Diffs base against edited, applies the patches to target and grades the result. When one side
 * made no change, the other is returned whole without patching.
 */
#include "lib/textdiff/three_way_merge.hpp"

#include <algorithm>

#include "lib/textdiff/diff_match_patch.hpp"
#include "lib/textdiff/line_changes.hpp"

namespace textdiff {

ThreeWayMerge threeWayMerge(std::u16string_view base, std::u16string_view edited, std::u16string_view target) {
    // The target has no changes of its own to keep.
    if (target == base) return {std::u16string(edited), ThreeWayMerge::Outcome::Merged};
    const DiffMatchPatch dmp;
    const std::vector<Patch> patches = dmp.patch_make(base, edited);
    if (patches.empty()) return {std::u16string(target), ThreeWayMerge::Outcome::Merged};
    PatchApplication applied = dmp.patch_apply(patches, target);
    // Tested before the placement flags, so a result that breaks the line rule is a conflict even
    // if every patch found a place.
    if (!changesOnlyPatchedLines(base, edited, target, applied.text))
        return {std::u16string(target), ThreeWayMerge::Outcome::Conflict};
    // One unplaced patch is enough for Partial.
    const bool allPlaced = std::find(applied.applied.begin(), applied.applied.end(), false) == applied.applied.end();
    return {std::move(applied.text), allPlaced ? ThreeWayMerge::Outcome::Merged : ThreeWayMerge::Outcome::Partial};
}

}  // namespace textdiff
