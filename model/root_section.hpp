#pragma once
// The invisible top of a tree, at level -1. It carries out every structural
// edit so that the level rule always holds: the parent of a line is the
// nearest line before it, in document order, whose level is smaller. Each
// edit runs in one change batch of the root's tree; a root without a tree
// (made by rootSectionFromString) edits without batches and registration.

#include <string_view>

#include "model/section.hpp"

namespace model {

class RootSection final : public Section {
public:
    RootSection();

    bool isRoot() const override { return true; }
    // A root's line is never parsed and writes nothing.
    void setSelfString(std::u16string_view) override {}
    void writeSelfToString(std::u16string&, bool) const override {}
    void writeSelfInUTF8(std::string&) const override {}
    using Section::setLevel;
    // Raises "Can't set level on root".
    void setLevel(std::int64_t level, bool includeChildren) override;

    // Inserts a detached section with its subtree directly after previous's
    // line (at the start when previous is nullptr), places it by its level
    // and takes the following deeper lines under it.
    void insertSubtreeSectionAfter(SectionPtr section, Section* previous);
    // The same directly before next's line; nullptr: at the end.
    void insertSubtreeSectionBefore(SectionPtr section, Section* next);
    // Removes the section, with its subtree or alone (its children then stay
    // and are placed by their levels). Tracked locations on what left move to
    // the end of the line before (the new first line, or the root, when there
    // is none) unless fixLocations is false.
    SectionPtr removeSubtreeSection(Section* section, bool includeChildren) {
        return removeSubtreeSection(section, includeChildren, true);
    }
    SectionPtr removeSubtreeSection(Section* section, bool includeChildren, bool fixLocations);
    // Applies an edit of the document text by parsing anew only the lines it
    // touches; they are replaced by new sections.
    void replaceSubtreeCharactersInRange(platform::Range range, std::u16string_view string);

    // Link primitives: they touch only links and counts.
    // Unlinks child (which keeps its subtree) and hands it over.
    static SectionPtr parentRemoveChild(Section* parent, Section* child);
    // Links child after sibling (first when sibling is nullptr), first
    // unlinking it from its parent.
    static void parentInsertChildAfterSibling(Section* parent, SectionPtr child, Section* sibling);

private:
    friend class Section;
    friend class Tree;

    Section* lastSection() const { return firstChild() ? leftmostDescendantOrSelf() : nullptr; }

    // The tree that owns the root; its lines reach it through their line index.
    Tree* tree_ = nullptr;
};

}  // namespace model
