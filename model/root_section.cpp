/*
 * Carries out edits of a section tree in three layers. Two link primitives move a section between
 * owners: a parent owns its first child, and each child owns the next. Inserting and removing
 * build on them, tell the tree about the lines and place sections again by level. Replacing text
 * builds on both, taking out the touched lines and inserting newly parsed ones. Neighbours,
 * tracked locations and line lists are read before the links change, because afterwards they would
 * give other answers.
 */
#include "model/root_section.hpp"

#include <algorithm>
#include <cassert>

#include "model/change_batch.hpp"
#include "model/tracked_location.hpp"
#include "model/tree.hpp"
#include "platform/foundation/error.hpp"

namespace model {

// Stores the level directly because setLevel raises on a root. At -1 it is smaller than level 0,
// so top-level lines find their parent here.
RootSection::RootSection() { storeLevel(-1); }

void RootSection::setLevel(std::int64_t, bool) { throw platform::Exception("Can't set level on root", ""); }

SectionPtr RootSection::parentRemoveChild(Section* parent, Section* child) {
    assert(child->parent_ == parent);
    // Gives nullptr for a first child, although its previousSibling_ field points to the last
    // child.
    Section* previous = child->previousSibling();
    Section* last = parent->lastChild();
    SectionPtr owned = previous ? std::move(previous->nextSibling_) : std::move(parent->firstChild_);
    // Taken from the child so that the siblings after it stay with the parent instead of leaving
    // with it.
    SectionPtr next = std::move(child->nextSibling_);
    Section* after = next.get();
    if (previous)
        previous->nextSibling_ = std::move(next);
    else
        parent->firstChild_ = std::move(next);
    // A new first child takes the last child as its back link below.
    if (after) after->previousSibling_ = previous;
    // With children A, B, C, removing C makes A point back to B, and removing A makes B point back
    // to C. A single remaining child points to itself.
    if (Section* first = parent->firstChild_.get()) first->previousSibling_ = last == child ? previous : last;
    parent->childIndexesCounted_ = false;
    child->previousSibling_ = nullptr;
    child->parent_ = nullptr;
    return owned;
}

void RootSection::parentInsertChildAfterSibling(Section* parent, SectionPtr child, Section* sibling) {
    if (child->parent_) child = parentRemoveChild(child->parent_, child.get());
    assert(!sibling || sibling->parent_ == parent);
    Section* section = child.get();
    // Read after the unlinking above, since the child may have been the last one of this same
    // parent.
    Section* last = parent->lastChild();
    parent->childIndexesCounted_ = false;
    if (sibling) {
        // The siblings that follow are handed to the new section first. Assigning the child to
        // sibling->nextSibling_ before that would drop them.
        section->nextSibling_ = std::move(sibling->nextSibling_);
        sibling->nextSibling_ = std::move(child);
    } else {
        section->nextSibling_ = std::move(parent->firstChild_);
        parent->firstChild_ = std::move(child);
    }
    Section* after = section->nextSibling_.get();
    // For a first child this nullptr is replaced below. Putting X before A and B makes A point
    // back to X and X to B; in an empty parent X points to itself.
    section->previousSibling_ = sibling;
    if (after) after->previousSibling_ = section;
    // The first child's back link: the last child.
    parent->firstChild_->previousSibling_ = after ? last : section;
    section->parent_ = parent;
}

void RootSection::insertSubtreeSectionAfter(SectionPtr section, Section* previous) {
    assert(section && !section->parent());
    if (previous == this) previous = nullptr;
    ChangeBatch batch(tree());
    Section* inserted = section.get();
    // Read before linking, because afterwards the inserted section is what follows previous.
    Section* following = previous ? previous->treeOrderNext() : firstChild();
    // Linked as first child whatever its level, which puts it directly after previous's line. Its
    // proper parent is found below.
    parentInsertChildAfterSibling(previous ? previous : this, std::move(section), nullptr);
    // Reported while the subtree still holds just the inserted lines, before the deeper lines that
    // follow are taken in.
    if (Tree* tree = this->tree()) tree->linesInserted(previous, inserted->descendantsWithSelf().allObjects());
    inserted->fixTreeParentFromSection(previous);
    // Registered before the lines below it move under it: they stay in the
    // tree, and were no insertion.
    inserted->moveRegistration(nullptr, tree());
    // The lines after it that are deeper move under it, with their subtrees.
    Section* last = inserted->leftmostDescendantOrSelf();
    // Stops at the first line that is not deeper, since that line and those after it don't belong
    // under the inserted one. A level 0 line put between "Home:" and its level 1 tasks takes over
    // these tasks.
    while (following && following->level() > inserted->level()) {
        // A line still under the sibling that the inserted section now
        // follows finds the inserted section as its next; what comes after
        // the inserted section's subtree is the next line to place.
        Section* next = following->treeOrderNextSkippingInterior();
        if (next == inserted) next = inserted->treeOrderNextSkippingInterior();
        following->fixTreeParentFromSection(last);
        // The line itself is enough as the next starting point. What follows its subtree is not
        // deeper than it, so nothing inside the subtree could be the parent.
        last = following;
        following = next;
    }
}

void RootSection::insertSubtreeSectionBefore(SectionPtr section, Section* next) {
    // A previous line that is the root means the start. On an empty root lastSection() is nullptr,
    // which means the start too.
    insertSubtreeSectionAfter(std::move(section), next ? next->treeOrderPrevious() : lastSection());
}

SectionPtr RootSection::removeSubtreeSection(Section* section, bool includeChildren, bool fixLocations) {
    assert(section->root() == this);
    Tree* tree = this->tree();
    ChangeBatch batch(tree);
    Section* previous = section->treeOrderPrevious();
    std::vector<std::shared_ptr<TrackedLocation>> locations;
    const bool collect = fixLocations && tree && tree->hasTrackedLocations();
    if (includeChildren) {
        if (collect)
            for (Section* s : section->descendantsWithSelf())
                for (auto& location : tree->trackedLocationsFor(s)) locations.push_back(std::move(location));
    } else if (collect) {
        locations = tree->trackedLocationsFor(section);
    }
    if (tree) {
        // Its children stay in document order when they stay in the tree.
        tree->linesWillBeRemoved(includeChildren ? section->descendantsWithSelf().allObjects() : std::vector<Section*>{section},
                                 includeChildren ? section->treeOrderNextSkippingInterior() : section->treeOrderNext());
    }
    SectionPtr removed = parentRemoveChild(section->parent(), section);
    // Children that are to stay still hang below the section here, so the loop below registers
    // each of them again.
    section->moveRegistration(tree, nullptr);
    if (!includeChildren && section->firstChild()) {
        // The children stay where they were in document order and are placed
        // again by their levels.
        Section* under = previous ? previous : this;
        std::vector<Section*> moved;
        moved.reserve(section->countOfChildren());
        // Moves the first child until none is left, linking each behind the one moved before,
        // which keeps their order. If "Project X:" is removed below "Work:", its level 2 tasks end
        // up under "Work:".
        while (Section* child = section->firstChild()) {
            parentInsertChildAfterSibling(under, parentRemoveChild(section, child), moved.empty() ? nullptr : moved.back());
            child->moveRegistration(nullptr, tree);
            moved.push_back(child);
        }
        Section* before = under;
        for (Section* child : moved) {
            child->fixTreeParentFromSection(before);
            before = child;
        }
    }
    if (!locations.empty()) {
        Section* target = previous ? previous : (firstChild() ? firstChild() : this);
        // The 1 taken off is the line break: "Work:" is written with 6 characters, so the location
        // lands at 5, behind the colon.
        const std::uint64_t offset = previous ? static_cast<std::uint64_t>(previous->writtenLength() - 1) : 0;
        for (const auto& location : locations) {
            location->setSection(*target);
            location->setSectionOffset(offset);
        }
    }
    return removed;
}

void RootSection::replaceSubtreeCharactersInRange(platform::Range range, std::u16string_view string) {
    ChangeBatch batch(tree());
    const std::int64_t end = range.location + range.length;
    // The lines from the one holding the range's start to the one holding
    // its end, and also the line starting right at its end.
    std::vector<Section*> touched;
    std::int64_t start = 0;
    Section* section = firstChild();
    if (Tree* tree = this->tree()) {
        std::size_t lineStart = 0;
        section = tree->lineIndex_.lineAt(static_cast<std::size_t>(std::max<std::int64_t>(range.location, 0)), &lineStart);
        start = static_cast<std::int64_t>(lineStart);
    } else {
        while (section && start + static_cast<std::int64_t>(section->writtenLength()) <= range.location) {
            start += static_cast<std::int64_t>(section->writtenLength());
            section = section->treeOrderNext();
        }
    }
    const std::int64_t firstStart = start;
    // The line starting right at the end is needed when a line break is deleted. With "ab" and
    // "cd" on two lines, removing the character at 2 gives an end of 3, where "cd" starts, and
    // both are parsed again as "abcd".
    for (; section && start <= end; section = section->treeOrderNext()) {
        touched.push_back(section);
        start += static_cast<std::int64_t>(section->writtenLength());
    }
    // Lies behind the touched lines and stays in the tree, so it can mark the place for the new
    // ones. nullptr means the end.
    Section* afterTouched = touched.empty() ? nullptr : touched.back()->treeOrderNext();

    std::u16string text;
    for (Section* line : touched) line->writeSelfToString(text, true);
    if (touched.empty()) {
        text = string;
    } else {
        const auto offset = static_cast<std::size_t>(std::max<std::int64_t>(range.location - firstStart, 0));
        // A range reaching past the touched text is cut off at its end.
        const std::size_t length = std::min<std::size_t>(static_cast<std::size_t>(range.length), text.size() - offset);
        text.replace(offset, length, string);
    }
    // Removed without children, so deeper lines outside the range stay and are placed again by
    // level.
    for (Section* line : touched) removeSubtreeSection(line, false);
    if (text.empty()) return;
    // Each new line goes directly before the same section and so lands behind the one inserted
    // before it.
    for (SectionPtr& line : sectionsFromString(text)) insertSubtreeSectionBefore(std::move(line), afterTouched);
}

}  // namespace model
