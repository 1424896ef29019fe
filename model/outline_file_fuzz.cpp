// Whole outline files, as a file on disk or a sync brings them.
#include "model/tree.hpp"
#include "platform/foundation/text.hpp"
#include "platform/testing/fuzz_target.hpp"

namespace model {

// What a tree writes reads back as the same tree: a saved file opens as it was saved.
RELLUMO_FUZZ_TARGET(outline_file, "model") {
    const std::u16string written = Tree(platform::u16(input)).textContent();
    FUZZ_EXPECT(Tree(written).textContent() == written);
}

}  // namespace model
