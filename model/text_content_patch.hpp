#pragma once
// One undo step of a tree: the text patches from the document text at the
// previous commit to the text at this step's commit. The tree's history and
// the undo action that replays the step share it; it is empty until the
// step is committed.

#include <memory>
#include <vector>

#include "lib/textdiff/patch.hpp"

namespace model {

struct TextContentPatch {
    std::vector<textdiff::Patch> patches;
};

using TextContentPatchPtr = std::shared_ptr<TextContentPatch>;

}  // namespace model
