/*
 * Turns keyboard commands into calls on ItemCommands, adding the choice of target and the
 * scrolling. Selection steps walk the tree in order and skip sections without a row. Moving an
 * item up or down is a cut followed by a paste beside its neighbour, so it replaces the
 * pasteboard's contents and commits two undo steps. Those moves steer ItemCommands through the
 * selection, which therefore has to be set before each call. addItem instead changes the tree and
 * commits the patch itself, then opens the field editor on the new row.
 */
#include "document/item_keys.hpp"

#include "document/item_commands.hpp"
#include "document/open_document.hpp"
#include "document/section_rows.hpp"
#include "model/change_batch.hpp"
#include "model/nodewick_section.hpp"
#include "model/tag.hpp"
#include "model/tree.hpp"
#include "outline_view/document_task_view.hpp"
#include "outline_view/iphone_document_view_field_editor.hpp"
#include "platform/foundation/localized.hpp"

namespace document {

using outline_view::kRowNotFound;

// A null item leaves the selection as it is, which is what happens when nextShown finds nothing to
// show.
void ItemKeys::selectAndShow(model::Section* item) {
    std::shared_ptr<outline_view::DocumentTaskView> outline = document_.taskView();
    if (!outline || !item) return;
    commands_.selectSections({item});
    if (const std::uint64_t row = document_.sections().rowOf(item); row != kRowNotFound)
        outline->scrollRectToVisible(outline->rectForRow(row), false);
}

// --- Select next and previous ------------------------------------------------------

namespace {

// The nearest item in the direction that has a row, wrapping around once at the ends.
model::Section* nextShown(const model::Tree& tree, const SectionRows& rows, model::Section* from, bool forward) {
    auto step = [&](model::Section* item) { return forward ? item->treeOrderNext() : item->treeOrderPrevious(); };
    model::Section* start = forward ? tree.firstSection() : tree.lastSection();
    model::Section* item = from ? step(from) : start;
    // Reached when from was the last item in this direction, or when the tree is empty; in the
    // second case start is null as well and the result is null.
    if (!item) item = start;
    // A filter hides items without rows: the selection moves on to the next one shown.
    for (model::Section* first = item; item && !rows.contains(item);) {
        item = step(item);
        if (!item) item = start;
        // Back at the first candidate, so no section has a row. With A, B, C and only A shown, a
        // step forward from A tries B and C, wraps to A and returns it.
        if (item == first) return nullptr;
    }
    return item;
}

}  // namespace

void ItemKeys::selectNextSection() {
    if (!document_.tree()) return;
    const std::vector<model::Section*> selected = commands_.selectedSections();
    model::Section* target = nextShown(*document_.tree(), document_.sections(), selected.empty() ? nullptr : selected.back(), true);
    // The edit is empty and unnamed, so no undo step is committed. The target was chosen
    // beforehand, from the selection as it stood.
    commands_.runItemCommand(std::nullopt, true, [] {});
    selectAndShow(target);
}

void ItemKeys::selectPreviousSection() {
    if (!document_.tree()) return;
    const std::vector<model::Section*> selected = commands_.selectedSections();
    // The step starts from the last selected item in this direction too, not from the first.
    model::Section* target = nextShown(*document_.tree(), document_.sections(), selected.empty() ? nullptr : selected.back(), false);
    commands_.runItemCommand(std::nullopt, true, [] {});
    selectAndShow(target);
}

// --- Indent and outdent ------------------------------------------------------------

void ItemKeys::moveItemRight() {
    const std::vector<model::Section*> items = commands_.selectedSections();
    commands_.runItemCommand(std::nullopt, true, [&] {
        // Each selected item shifts by one, so a selected parent and child keep their distance.
        // The items are selected again afterwards by section, whatever rows they now have.
        for (model::Section* item : items) item->setLevel(item->level() + 1, false);
    });
    commands_.selectSections(items);
}

void ItemKeys::moveItemLeft() {
    const std::vector<model::Section*> items = commands_.selectedSections();
    commands_.runItemCommand(std::nullopt, true, [&] {
        // Level 0 is the floor: selected items at levels 0, 1 and 2 end at 0, 0 and 1.
        for (model::Section* item : items)
            if (item->level() > 0) item->setLevel(item->level() - 1, false);
    });
    commands_.selectSections(items);
}

// --- Done and today --------------------------------------------------------------------

void ItemKeys::tagItemWithDone() {
    const std::vector<model::Section*> items = commands_.selectedSections();
    // Nothing selected: no empty undo step.
    if (items.empty()) return;
    commands_.runItemCommand(u"@done", true, [&] {
        // Each item toggles on its own, unlike in tagWithMenuChoice: with one done item and one
        // open item selected, the two swap states. All of it is still one undo step.
        for (model::Section* item : items) commands_.toggleDone(*item);
    });
}

void ItemKeys::tagItemWithToday() {
    const std::vector<model::Section*> items = commands_.selectedSections();
    if (items.empty()) return;
    commands_.runItemCommand(u"@today", true, [&] {
        for (model::Section* item : items) {
            // Toggles item by item as for "@done"; the tag is added without a value.
            if (std::optional<model::Tag> today = item->tagWithOnlyName(u"today"))
                item->removeTag(*today);
            else
                item->addTag(model::Tag::tagWithName(u"today", std::nullopt));
        }
    });
}

// --- Move down and up ------------------------------------------------------------------

void ItemKeys::moveItemDown() {
    const std::vector<model::Section*> selected = commands_.selectedSections();
    std::shared_ptr<outline_view::DocumentTaskView> outline = document_.taskView();
    if (selected.empty() || !outline || !document_.tree()) return;
    model::Section* item = selected.back();
    // Settled before the cut, which changes the tree. An item with children moves past its first
    // child as a single line: P with children A and B has its line cut and pasted after A, while
    // the children stay. An item without children moves past the next item in tree order.
    const bool hasChildren = item->firstChild() != nullptr;
    model::Section* target = hasChildren ? item->firstChild() : item->treeOrderNext();
    if (!target) return;
    // The item itself, not everything selected, goes.
    commands_.selectSections({item});
    // Cut and paste each open a view batch of their own; this outer one encloses both, along with
    // the scrolling.
    outline->beginUpdates();
    if (hasChildren)
        commands_.cutMove();
    else
        commands_.cut();
    // paste() inserts after the last selected item, so the target has to be the selection by now.
    commands_.selectSections({target});
    commands_.paste();
    if (const std::uint64_t row = document_.sections().rowOf(target); row != kRowNotFound)
        outline->scrollRectToVisible(outline->rectForRow(row), false);
    outline->endUpdatesAnimated(true);
    // The rows moved under the selection while the update was open: the moved line, right after the target, is selected.
    commands_.selectSections({target->treeOrderNext()});
}

void ItemKeys::moveItemUp() {
    const std::vector<model::Section*> selected = commands_.selectedSections();
    std::shared_ptr<outline_view::DocumentTaskView> outline = document_.taskView();
    if (selected.empty() || !outline || !document_.tree()) return;
    model::Section* item = selected.back();
    model::Section* target = item->treeOrderPrevious();
    if (!target) return;
    commands_.selectSections({item});
    outline->beginUpdates();
    // Only the item's own line goes up, with or without children; the children stay behind.
    // pasteBefore() then puts the line directly above the target, which is why the target's
    // predecessor is selected at the end.
    commands_.cutMove();
    commands_.selectSections({target});
    commands_.pasteBefore();
    if (const std::uint64_t row = document_.sections().rowOf(target); row != kRowNotFound)
        outline->scrollRectToVisible(outline->rectForRow(row), false);
    outline->endUpdatesAnimated(true);
    commands_.selectSections({target->treeOrderPrevious()});
}

// --- Adding an item -----------------------------------------------------------------------

void ItemKeys::addItem() {
    std::shared_ptr<outline_view::DocumentTaskView> outline = document_.taskView();
    model::Tree* tree = document_.tree();
    if (!tree || !outline) return;
    const std::vector<model::Section*> selected = commands_.selectedSections();
    model::Section* anchor = nullptr;
    if (!selected.empty()) {
        anchor = selected.back();
        outline->setSelectedRows({});
    } else if (!document_.sections().empty()) {
        // With nothing selected the last row shown serves as anchor, which under a filter need not
        // be the last section of the tree.
        anchor = document_.sections().sectionAt(document_.sections().size() - 1);
    }

    auto item = model::makeSection<model::NodewickSection>();
    // A search for "@home" gives the item the text " @home", with the space leaving room for words
    // in front. A search containing a space, such as "@home @work", adds nothing.
    const std::optional<std::u16string>& search = document_.sectionSearchString();
    // Added while filtering by one tag, the item carries the tag.
    if (search && search->starts_with(u"@") &&
        search->find(u' ') == std::u16string::npos)
        item->setSelfString(u" " + *search);
    tree->setSkipSave(true);
    // Beside a task or note, the new item becomes the next sibling and takes the same kind.
    if (anchor && anchor->type() != model::SectionTypeProject && anchor->parent()) {
        item->setType(anchor->type() == model::SectionTypeTask ? model::SectionTypeTask : model::SectionTypeNote);
        anchor->parent()->insertChildrenObjectAfter(item, anchor);
    } else if (anchor && anchor->type() == model::SectionTypeProject) {
        // Under a project the new item is a task inside it, not a sibling; null means there is no
        // child for it to follow.
        item->setType(model::SectionTypeTask);
        anchor->insertChildrenObjectAfter(item, nullptr);
    } else {
        // Without a usable anchor, as when no rows are shown, a new project goes at the end of the
        // top level.
        item->setType(model::SectionTypeProject);
        tree->rootSection()->insertChildrenObjectAfter(item, tree->rootSection()->lastChild());
    }
    // Committed before editing begins, so adding the item is an undo step apart from the typing.
    tree->commitCurrentPatch(platform::localized(u"Add"));
    outline->beginFieldEditorForRow(document_.sections().rowOf(item.get()));
    // Text is present only when the search supplied a tag; the caret then goes to the start, so
    // that typing lands before the tag.
    if (!item->content().empty())
        if (auto* editor = outline_view::IPhoneDocumentViewFieldEditor::existingInstance()) editor->setSelectedRange({0, 0});
}

}  // namespace document
