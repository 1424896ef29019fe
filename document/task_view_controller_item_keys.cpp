// The item commands of the hardware keyboard: moving the selection, indent
// and outdent, toggling "@done" and "@today", moving an item down or up
// through the pasteboard, and adding an item (also the "Add Task" buttons).

#include "document/task_view_controller.hpp"
#include "model/change_batch.hpp"
#include "model/nodewick_section.hpp"
#include "model/tag.hpp"
#include "platform/foundation/localized.hpp"

namespace document {

using outline_view::kRowNotFound;

// Makes the item the whole selection and scrolls to its row. Without a view or an item it returns
// before the old selection is touched; an item without a row is handed to the selection but not
// scrolled to.
void TaskViewController::selectAndShow(model::Section* item) {
    std::shared_ptr<outline_view::DocumentTaskView> outline = taskView();
    if (!outline || !item) return;
    selectSections({item});
    if (const std::uint64_t row = sections_.rowOf(item); row != kRowNotFound)
        outline->scrollRectToVisible(outline->rectForRow(row), false);
}

// --- Select next and previous ------------------------------------------------------

namespace {

// The nearest item in the direction that has a row, wrapping around once at the ends.
model::Section* nextShown(const model::Tree& tree, const SectionRows& rows, model::Section* from, bool forward) {
    auto step = [&](model::Section* item) { return forward ? item->treeOrderNext() : item->treeOrderPrevious(); };
    model::Section* start = forward ? tree.firstSection() : tree.lastSection();
    model::Section* item = from ? step(from) : start;
    // Stepping off either end, or having no starting item, lands on the first item going forward
    // and on the last going back. In an empty tree this stays null and the loop below does not
    // run.
    if (!item) item = start;
    // A filter hides items without rows: the selection moves on to the next one shown.
    for (model::Section* first = item; item && !rows.contains(item);) {
        item = step(item);
        if (!item) item = start;
        // Back at the first candidate, the whole ring has been tried and no item has a row.
        // Without this test a filter that hides everything would loop forever.
        if (item == first) return nullptr;
    }
    return item;
}

}  // namespace

void TaskViewController::selectNextSection() {
    if (!tree_) return;
    const std::vector<model::Section*> selected = selectedSections();
    // The last selected item is the starting point: with A and C selected in A, b, C, d the target
    // is d, not b.
    model::Section* target = nextShown(*tree_, sections_, selected.empty() ? nullptr : selected.back(), true);
    runItemCommand(std::nullopt, true, [] {});
    selectAndShow(target);
}

void TaskViewController::selectPreviousSection() {
    if (!tree_) return;
    const std::vector<model::Section*> selected = selectedSections();
    // Going up also starts from the last selected item, not the topmost. The target is worked out
    // before the command runs, from the selection as it stood on entry.
    model::Section* target = nextShown(*tree_, sections_, selected.empty() ? nullptr : selected.back(), false);
    runItemCommand(std::nullopt, true, [] {});
    selectAndShow(target);
}

// --- Indent and outdent ------------------------------------------------------------

void TaskViewController::moveItemRight() {
    const std::vector<model::Section*> items = selectedSections();
    runItemCommand(std::nullopt, true, [&] {
        // Only the listed items change level. Indenting "b" from level 1 to 2 leaves its note at
        // level 2, so the note is no longer deeper than "b".
        for (model::Section* item : items) item->setLevel(item->level() + 1, false);
    });
    selectSections(items);
}

void TaskViewController::moveItemLeft() {
    const std::vector<model::Section*> items = selectedSections();
    runItemCommand(std::nullopt, true, [&] {
        // The floor is checked for each item alone: with levels 2 and 0 selected, one outdent
        // gives 1 and 0 rather than refusing the whole command.
        for (model::Section* item : items)
            if (item->level() > 0) item->setLevel(item->level() - 1, false);
    });
    selectSections(items);
}

// --- Done and today --------------------------------------------------------------------

void TaskViewController::tagItemWithDone() {
    const std::vector<model::Section*> items = selectedSections();
    // Nothing selected: no empty undo step.
    if (items.empty()) return;
    // The string becomes the name of the undo step, and all the items are toggled inside one
    // command so that a single undo takes them back together.
    runItemCommand(u"@done", true, [&] {
        for (model::Section* item : items) toggleDone(*item);
    });
}

void TaskViewController::tagItemWithToday() {
    const std::vector<model::Section*> items = selectedSections();
    if (items.empty()) return;
    runItemCommand(u"@today", true, [&] {
        for (model::Section* item : items) {
            // Each item is judged by itself, so a mixed selection swaps: items with the tag lose
            // it and the others gain it. The lookup goes by name, and the tag it finds is the one
            // removed.
            if (std::optional<model::Tag> today = item->tagWithOnlyName(u"today"))
                item->removeTag(*today);
            else
                item->addTag(model::Tag::tagWithName(u"today", std::nullopt));
        }
    });
}

// --- Move down and up ------------------------------------------------------------------

void TaskViewController::moveItemDown() {
    const std::vector<model::Section*> selected = selectedSections();
    std::shared_ptr<outline_view::DocumentTaskView> outline = taskView();
    if (selected.empty() || !outline || !tree_) return;
    // With several items selected just the last one moves.
    model::Section* item = selected.back();
    const bool hasChildren = item->firstChild() != nullptr;
    // An item with children steps past its first child only; a leaf steps past the next line in
    // tree order, whatever its level.
    model::Section* target = hasChildren ? item->firstChild() : item->treeOrderNext();
    // The last line has nowhere to go. Leaving here, before the cut, keeps the pasteboard and the
    // undo history as they were.
    if (!target) return;
    // The item itself, not everything selected, goes.
    selectSections({item});
    outline->beginUpdates();
    // The target is one of the item's own children here, so the cut must leave the children in the
    // tree; otherwise there would be nothing left to paste after. A leaf can take the plain cut.
    if (hasChildren)
        cutMove(nullptr);
    else
        cut(nullptr);
    // The paste goes in after the selected line, so the target has to be selected first.
    selectSections({target});
    paste(nullptr);
    if (const std::uint64_t row = sections_.rowOf(target); row != kRowNotFound)
        outline->scrollRectToVisible(outline->rectForRow(row), false);
    outline->endUpdatesAnimated(true);
    // The rows moved under the selection while the update was open: the moved line, right after the target, is selected.
    selectSections({target->treeOrderNext()});
}

void TaskViewController::moveItemUp() {
    const std::vector<model::Section*> selected = selectedSections();
    std::shared_ptr<outline_view::DocumentTaskView> outline = taskView();
    if (selected.empty() || !outline || !tree_) return;
    model::Section* item = selected.back();
    model::Section* target = item->treeOrderPrevious();
    if (!target) return;
    selectSections({item});
    outline->beginUpdates();
    // Children stay where they are: moving "b" up in a, b, (c under b) gives b, a, (c under a).
    cutMove(nullptr);
    selectSections({target});
    pasteBefore(nullptr);
    if (const std::uint64_t row = sections_.rowOf(target); row != kRowNotFound)
        outline->scrollRectToVisible(outline->rectForRow(row), false);
    outline->endUpdatesAnimated(true);
    // The moved line now stands directly before the target: moving c up in a, b, c gives a, c, b,
    // and the line before b is c.
    selectSections({target->treeOrderPrevious()});
}

// --- Adding an item -----------------------------------------------------------------------

void TaskViewController::addItem(const void*) {
    std::shared_ptr<outline_view::DocumentTaskView> outline = taskView();
    if (!tree_ || !outline) return;
    const std::vector<model::Section*> selected = selectedSections();
    model::Section* anchor = nullptr;
    if (!selected.empty()) {
        anchor = selected.back();
        outline->setSelectedRows({});
    } else if (!sections_.empty()) {
        // Without a selection the last row shown is the anchor, which under a filter need not be
        // the last item of the tree.
        anchor = sections_.sectionAt(sections_.size() - 1);
    }

    auto item = std::make_shared<model::NodewickSection>();
    // Added while filtering by one tag, the item carries the tag.
    if (sectionSearchString_ && sectionSearchString_->starts_with(u"@") &&
        sectionSearchString_->find(u' ') == std::u16string::npos)
        item->setSelfString(u" " + *sectionSearchString_);
    tree_->setSkipSave(true);
    if (anchor && anchor->type() != model::SectionTypeProject && anchor->parent()) {
        // A task is followed by a task; an anchor of another type gets a note.
        item->setType(anchor->type() == model::SectionTypeTask ? model::SectionTypeTask : model::SectionTypeNote);
        // Being the next sibling, the new item comes after the anchor's whole subtree, not between
        // the anchor and its children.
        anchor->parent()->insertChildrenObjectAfter(item, anchor);
    } else if (anchor && anchor->type() == model::SectionTypeProject) {
        item->setType(model::SectionTypeTask);
        // No preceding sibling means first place, so the new task appears directly under the
        // project line.
        anchor->insertChildrenObjectAfter(item, nullptr);
    } else {
        item->setType(model::SectionTypeProject);
        // Reached with no anchor or with one that has no parent. In an empty tree the last child
        // is null and the project becomes the only item.
        tree_->rootSection()->insertChildrenObjectAfter(item, tree_->rootSection()->lastChild());
    }
    tree_->commitCurrentPatch(platform::localized(u"Add"));
    outline->beginFieldEditorForRow(sections_.rowOf(item.get()));
    // Text is present only when the searched tag was filled in, as " @home". The caret goes to 0,
    // in front of the space, so typing lands before the tag.
    if (!item->content().empty())
        if (auto* editor = outline_view::IPhoneDocumentViewFieldEditor::existingInstance()) editor->setSelectedRange({0, 0});
}

}  // namespace document
