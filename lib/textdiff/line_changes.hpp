#pragma once
// Whether a merge made with patches changed only what the patches were made
// from. Patches are placed fuzzily: one can land at a wrong place, or delete
// a line that the other side had edited, and still report that it applied.
// Counted by whole lines (a line edited is one line removed and one added),
// so the check costs a pass over each text, whatever the patches did.

#include <string_view>

namespace textdiff {

// Patches made from `base` to `patched` were applied to `target`, giving
// `merged`. True when `merged` lacks only lines of `target` that `patched`
// removed from `base`, and holds in addition only lines that `patched` added;
// false when the merge dropped or made up a line, a line both sides edited
// included.
bool changesOnlyPatchedLines(std::u16string_view base, std::u16string_view patched, std::u16string_view target,
                             std::u16string_view merged);

}  // namespace textdiff
