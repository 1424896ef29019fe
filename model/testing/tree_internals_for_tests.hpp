#pragma once
// Test helper: what a tree's commit works from, so that tests can compare
// it with the whole texts.

#include <optional>
#include <string>
#include <vector>

#include "lib/textdiff/diff_match_patch.hpp"
#include "model/commit_patches.hpp"
#include "model/tree.hpp"

namespace model {

class TreeInternalsForTests {
public:
    // The patches the open step would get from the window; nullopt where
    // the commit diffs the whole texts.
    static std::optional<std::vector<textdiff::Patch>> windowPatches(Tree& tree) {
        return CommitPatches(tree.lineIndex_, tree.committedText_, tree.grams_).fromWindow(textdiff::DiffMatchPatch());
    }
    // The text at the last commit, rebuilt from the changed lines.
    static std::u16string committedText(Tree& tree) {
        return CommitPatches(tree.lineIndex_, tree.committedText_, tree.grams_).committedText();
    }
    static const LineIndex& lineIndex(const Tree& tree) { return tree.lineIndex_; }
    static GramIndex& grams(Tree& tree) { return tree.grams_; }
};

}  // namespace model
