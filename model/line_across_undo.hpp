#pragma once
// A line followed across an undo or redo. Replaying a step parses the lines
// its patches touch anew, so the line's section may be replaced by a new one
// with the same text; the line is then found again at its place in the
// document text, carried through the difference between the text before the
// replay and after it.

#include <cstddef>
#include <string>

#include "model/section_ref.hpp"

namespace model {

class Section;
class Tree;

class LineAcrossUndo {
public:
    // Taken before the replay, of a line in a tree.
    explicit LineAcrossUndo(Section& line);

    const Tree* tree() const { return tree_; }
    // The line now: its own section while that is still in the tree, else the
    // line at its place in the tree's text (the last line when that place is
    // the end of the text); nullptr when the tree has no line.
    Section* line() const;
    // Where a caret at `caret` in the line's content stands in the content of
    // `now`: at the same place while the content is unchanged, else at the
    // end of the change.
    std::size_t caretIn(const Section& now, std::size_t caret) const;

private:
    const Tree* tree_;
    WeakSectionPtr line_;
    std::size_t lineStart_ = 0;
    std::u16string textBefore_;
    std::u16string contentBefore_;
};

}  // namespace model
