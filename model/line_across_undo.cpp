/*
 * Remembers a line's start and the whole text before a replay, then finds the line again by its
 * own section or by carrying that start through a diff of the two texts.
 */
#include "model/line_across_undo.hpp"

#include <algorithm>

#include "lib/textdiff/diff_match_patch.hpp"
#include "model/section.hpp"
#include "model/tree.hpp"

namespace model {

LineAcrossUndo::LineAcrossUndo(Section& line)
    : tree_(line.tree()), line_(line.weak_from_this()), contentBefore_(line.content()) {
    if (!tree_) return;
    lineStart_ = tree_->textOffsetOfLine(line);
    textBefore_ = tree_->textContent();
}

Section* LineAcrossUndo::line() const {
    if (!tree_) return nullptr;
    // A replaced section can live on while others hold it, so a successful lock is not enough and
    // its tree is compared too.
    if (SectionPtr own = line_.lock(); own && own->tree() == tree_) return own.get();   // the tree holds it
    const std::u16string& now = tree_->textContent();
    // A whole line inserted right at the line's start pushes it down: the
    // position goes behind insertions made there.
    const textdiff::DiffMatchPatch dmp;
    const std::size_t place = textdiff::DiffMatchPatch::diff_xIndex(dmp.diff_main(textBefore_, now), lineStart_);
    if (Section* there = tree_->lineAtTextOffset(place)) return there;
    return tree_->lastSection();
}

std::size_t LineAcrossUndo::caretIn(const Section& now, std::size_t caret) const {
    const std::u16string& after = now.content();
    if (after == contentBefore_) return std::min(caret, after.size());
    const std::size_t prefix = textdiff::DiffMatchPatch::diff_commonPrefix(contentBefore_, after);
    // The suffix must not overlap the prefix: from "aa" to "a" both are 1, the cap makes the
    // suffix 0, and the caret lands at 1 instead of 0.
    const std::size_t suffix = std::min(textdiff::DiffMatchPatch::diff_commonSuffix(contentBefore_, after),
                                        std::min(contentBefore_.size(), after.size()) - prefix);
    return after.size() - suffix;
}

}  // namespace model
