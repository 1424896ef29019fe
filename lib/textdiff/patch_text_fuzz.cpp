// Patch texts, as stored with a document's undo history.
#include <stdexcept>

#include "lib/textdiff/diff_match_patch.hpp"
#include "lib/textdiff/testing/fuzz_input.hpp"
#include "platform/testing/fuzz_target.hpp"

namespace textdiff {

using testing::unitsOf;

// A stored patch text reads or is refused, and what reads writes back as it read.
RELLUMO_FUZZ_TARGET(patch_text, "lib/textdiff") {
    const std::u16string text = unitsOf(input);
    std::vector<Patch> patches;
    try {
        patches = DiffMatchPatch::patch_fromText(text);
    } catch (const std::invalid_argument&) {
        return;
    }
    FUZZ_EXPECT(DiffMatchPatch::patch_fromText(DiffMatchPatch::patch_toText(patches)) == patches);
}

}  // namespace textdiff
