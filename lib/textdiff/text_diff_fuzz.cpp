// The text diff: two texts from one input.
#include "lib/textdiff/diff_match_patch.hpp"
#include "lib/textdiff/testing/fuzz_input.hpp"
#include "platform/testing/fuzz_target.hpp"

namespace textdiff {

using testing::textsOf;

// A diff spells both texts, and its patches take the first text to the second.
RELLUMO_FUZZ_TARGET(text_diff, "lib/textdiff") {
    const std::vector<std::u16string> texts = textsOf(input, 2);
    const DiffMatchPatch dmp;
    const std::vector<Diff> diffs = dmp.diff_main(texts[0], texts[1]);
    FUZZ_EXPECT(dmp.diff_text1(diffs) == texts[0]);
    FUZZ_EXPECT(dmp.diff_text2(diffs) == texts[1]);
    FUZZ_EXPECT(dmp.patch_apply(dmp.patch_make(texts[0], texts[1]), texts[0]).text == texts[1]);
}

}  // namespace textdiff
