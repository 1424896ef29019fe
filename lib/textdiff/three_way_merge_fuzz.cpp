// The three-way merge of a download or of a file changed on disk: three texts from one input.
#include "lib/textdiff/three_way_merge.hpp"
#include "lib/textdiff/testing/fuzz_input.hpp"
#include "platform/testing/fuzz_target.hpp"

namespace textdiff {

using testing::textsOf;

// A merge keeps the target whole on a conflict, and each side whole when the other has no changes.
RELLUMO_FUZZ_TARGET(three_way_merge, "lib/textdiff") {
    const std::vector<std::u16string> texts = textsOf(input, 3);
    const std::u16string &base = texts[0], &edited = texts[1], &target = texts[2];
    const ThreeWayMerge merge = threeWayMerge(base, edited, target);
    if (merge.outcome == ThreeWayMerge::Outcome::Conflict) FUZZ_EXPECT(merge.text == target);
    if (edited == base) FUZZ_EXPECT(merge.text == target);
    if (target == base) FUZZ_EXPECT(merge.text == edited);
}

}  // namespace textdiff
