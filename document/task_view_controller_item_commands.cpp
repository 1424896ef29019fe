// The commands on the selected items: move to a project, tag with, remove
// tags, change type, delete, cut, copy and paste (whole subtrees, or one
// line for the move commands), and growing the selection by one item. Each
// change is one change batch, written to the file once, and one undo step.
// With nothing selected a command changes nothing and leaves no undo step,
// so that the next undo still reverts the user's last change.

#include <any>

#include "browser/menu_view.hpp"
#include "browser/menu_view_item.hpp"
#include "document/outline_pasteboard.hpp"
#include "document/projects_menu.hpp"
#include "document/task_view_controller.hpp"
#include "model/tag.hpp"
#include "platform/foundation/localized.hpp"

namespace document {

// --- The selection -------------------------------------------------------------------

std::vector<model::Section*> TaskViewController::selectedSections() {
    auto outline = std::dynamic_pointer_cast<outline_view::DocumentTaskView>(viewIfLoaded());
    return outline ? outline->selectedSections() : std::vector<model::Section*>{};
}

// Leaves out an item whose ancestor is selected too, since it travels with that ancestor: with
// report and its child detail selected, report alone comes back. Tag and type commands use the
// full selection instead.
std::vector<model::Section*> TaskViewController::topmostSelectedSections() {
    return model::Section::commonAncestorsForSections(selectedSections());
}

// Replaces the selection. Items are looked up as rows, so their order in the list does not matter,
// but they must already be in their final place, which is why commands call this after their
// edits.
void TaskViewController::selectSections(const std::vector<model::Section*>& items) {
    auto outline = std::dynamic_pointer_cast<outline_view::DocumentTaskView>(viewIfLoaded());
    if (!outline) return;
    // Items the filter hides get no row.
    outline_view::RowIndexes rows;
    for (const model::Section* item : items)
        if (std::uint64_t row = sections_.rowOf(item); row != outline_view::kRowNotFound) rows.insert(row);
    outline->setSelectedRows(std::move(rows));
}

// Runs the edits, then closes the current patch under undoName. Without a name the patch stays
// open and the change becomes part of the next step committed. The commit comes even when the
// edits changed nothing, so callers return early on an empty selection. viewBatch is set by the
// commands that add, remove or move rows, and left off for tags and types.
void TaskViewController::runItemCommand(const std::optional<std::u16string>& undoName, bool viewBatch,
                                        const std::function<void()>& edits) {
    if (!tree_) return;
    auto outline = viewBatch ? std::dynamic_pointer_cast<outline_view::DocumentTaskView>(viewIfLoaded()) : nullptr;
    if (outline) outline->beginUpdates();
    editSavedOnce(edits);
    if (undoName) tree_->commitCurrentPatch(*undoName);
    if (outline) outline->endUpdatesAnimated(true);
}

// --- Move to, tag with, remove tags, change type -----------------------------------

void TaskViewController::moveToMenuChoice(browser::MenuView& menu) {
    const std::vector<model::Section*> items = topmostSelectedSections();
    std::shared_ptr<model::Section> target;
    // The pointer form of any_cast gives null for a row that carries other data. Such a row leaves
    // target empty, as does a project that no longer exists when lock is called.
    if (!menu.selectedItems().empty())
        if (const auto* data = std::any_cast<ProjectRowData>(&menu.selectedItems().back()->userData))
            target = data->lock();
    menu.close();
    // A project that left the tree while the menu was open takes nothing.
    if (!target || target->tree() != tree_.get() || items.empty()) return;

    std::vector<model::Section*> moved;
    runItemCommand(platform::localized(u"Move to..."), true, [&] {
        for (model::Section* item : items) {
            if (item == target.get() || target->isAncestor(item) || target->lastChild() == item) continue;
            // lastChild is read again for each item, so they line up in order: sweep and report
            // moved to Shop, which holds milk, give milk, sweep, report.
            target->insertChildrenObjectAfter(item->shared_from_this(), target->lastChild());
            moved.push_back(item);
        }
    });
    selectSections(moved);
}

// Works as a switch for the whole selection: while one item lacks the tag it is added where
// missing, and when all have it, it is removed. The menu is left open here.
void TaskViewController::tagWithMenuChoice(browser::MenuView& menu) {
    if (menu.selectedItems().empty()) return;
    const std::u16string row = menu.selectedItems().back()->text;
    // Drops the leading sign, so "@done" gives "done". substr(1) would throw on an empty string,
    // hence the check.
    const std::u16string name = row.empty() ? row : row.substr(1);
    const std::vector<model::Section*> items = selectedSections();
    if (items.empty()) return;
    // Decided once, before the edits change the answer: for sweep, dust @done and milk it is
    // false, so sweep and milk gain the tag.
    const bool everyHasIt =
        std::all_of(items.begin(), items.end(), [&](model::Section* item) {
            return item->tagWithName(name).has_value();
        });
    runItemCommand(platform::localized(u"Tag with..."), false, [&] {
        for (model::Section* item : items) {
            if (everyHasIt)
                item->removeTag(*item->tagWithName(name));
            else if (!item->tagWithName(name))
                item->tagWithName(name, true);
        }
    });
    selectSections(items);
}

void TaskViewController::removeTags(const void*) {
    const std::vector<model::Section*> items = selectedSections();
    if (items.empty()) return;
    runItemCommand(platform::localized(u"Remove Tags"), false, [&] {
        for (model::Section* item : items)
            for (const model::Tag& tag : item->tags()) item->removeTag(tag);
    });
    selectSections(items);
}

void TaskViewController::setTypeOfSelected(model::SectionType type, const std::optional<std::u16string>& undoName) {
    const std::vector<model::Section*> items = selectedSections();
    if (items.empty()) return;
    runItemCommand(undoName, false, [&] {
        for (model::Section* item : items) item->setType(type);
    });
    selectSections(items);
}

void TaskViewController::changeTypeMenuChoice(browser::MenuView& menu) {
    const std::u16string row = menu.selectedItems().empty() ? std::u16string() : menu.selectedItems().back()->text;
    menu.close();
    if (row.empty()) return;
    // Project is what remains when the row matches neither text compared below, so a further type
    // needs its own branch.
    model::SectionType type = model::SectionTypeProject;
    if (row == platform::localized(u"Change to Task"))
        type = model::SectionTypeTask;
    else if (row == platform::localized(u"Change to Note"))
        type = model::SectionTypeNote;
    setTypeOfSelected(type, row);
}

// These three pass no undo name. A change to note followed by Remove Tags is therefore undone with
// it, as one step.
void TaskViewController::changeToTask(const void*) { setTypeOfSelected(model::SectionTypeTask, std::nullopt); }
void TaskViewController::changeToNote(const void*) { setTypeOfSelected(model::SectionTypeNote, std::nullopt); }
void TaskViewController::changeToProject(const void*) { setTypeOfSelected(model::SectionTypeProject, std::nullopt); }

// --- Delete, cut, copy, paste --------------------------------------------------------

void TaskViewController::removeTopmostSelected() {
    // No item in this list lies inside another's subtree, so removing one does not take away an
    // item still to come.
    for (model::Section* item : topmostSelectedSections()) item->removeFromParent();
}

void TaskViewController::delete_(const void*) {
    if (selectedSections().empty()) return;
    runItemCommand(platform::localized(u"Delete"), true, [this] { removeTopmostSelected(); });
}

void TaskViewController::copy(const void*) { putOutlineLinesOnPasteboard(outlineLinesOfSubtrees(topmostSelectedSections())); }

void TaskViewController::cut(const void* sender) {
    // Nor does the pasteboard lose what the user copied.
    if (selectedSections().empty()) return;
    runItemCommand(platform::localized(u"Cut"), true, [this, sender] {
        // Copying has to come first, because copy reads the selection itself and needs the items
        // still in the tree.
        copy(sender);
        removeTopmostSelected();
    });
}

void TaskViewController::pasteItems(bool before) {
    // An empty optional means no text on the pasteboard, and nothing happens. Empty text is
    // different: it gives one empty item.
    std::optional<std::vector<model::SectionPtr>> items = outlineItemsOnPasteboard();
    if (!items || !tree_) return;
    const std::vector<model::Section*> selected = selectedSections();
    // The block goes above the first selected item or below the last. With nothing selected, the
    // first or last item of the tree stands in.
    model::Section* anchor = before ? (selected.empty() ? tree_->firstSection() : selected.front())
                                    : (selected.empty() ? tree_->lastSection() : selected.back());
    runItemCommand(platform::localized(u"Paste"), true, [&] {
        if (before) {
            // Forward order is right here, as each item lands directly above the anchor: A and
            // then B before X give A, B, X.
            for (const model::SectionPtr& item : *items) tree_->insertSubtreeSectionBefore(item, anchor);
        } else {
            // Each directly after the anchor, last first: the block keeps its order.
            for (auto item = items->rbegin(); item != items->rend(); ++item) tree_->insertSubtreeSectionAfter(*item, anchor);
        }
    });
    std::vector<model::Section*> pasted;
    for (const model::SectionPtr& item : *items) pasted.push_back(item.get());
    selectSections(pasted);
}

void TaskViewController::paste(const void*) { pasteItems(false); }
void TaskViewController::pasteBefore(const void*) { pasteItems(true); }

void TaskViewController::copyMove(const void*) {
    const std::vector<model::Section*> items = selectedSections();
    if (!items.empty()) putOutlineLinesOnPasteboard(model::Section::sectionToString(*items.back(), true));
}

void TaskViewController::cutMove(const void* sender) {
    const std::vector<model::Section*> items = selectedSections();
    if (items.empty()) return;
    // copyMove picks the same last selected item, so the line copied is the line removed, and it
    // must run before the removal. The children stay in the document.
    runItemCommand(platform::localized(u"Cut"), true, [&] {
        copyMove(sender);
        items.back()->removeFromParentWithoutChild();
    });
}

// --- Growing the selection -----------------------------------------------------------

void TaskViewController::selectingItemsDown() {
    if (!tree_) return;
    std::vector<model::Section*> items = selectedSections();
    model::Section* anchor = items.empty() ? tree_->firstSection() : items.back();
    // The neighbour comes from the tree, not from the shown rows, so a hidden one stops the step
    // instead of letting it jump to the next shown item. At the end of the tree there is none.
    model::Section* next = anchor ? anchor->treeOrderNext() : nullptr;
    // An item the filter hides is not selected; the selection then stays as it is.
    if (!next || !sections_.contains(next)) return;
    items.push_back(next);
    selectSections(items);
}

void TaskViewController::selectingItemsUp() {
    if (!tree_) return;
    std::vector<model::Section*> items = selectedSections();
    model::Section* anchor = items.empty() ? tree_->lastSection() : items.front();
    model::Section* previous = anchor ? anchor->treeOrderPrevious() : nullptr;
    if (!previous || !sections_.contains(previous)) return;
    items.push_back(previous);
    selectSections(items);
}

// --- Text --------------------------------------------------------------------------

std::u16string TaskViewController::stringAfterRemovingTags(const model::Section& section) {
    // Works on a copy, so the section keeps its tags. Each tag is cut from what the previous ones
    // left; one that yields no result leaves the text as it was.
    std::u16string content = section.content();
    for (const model::Tag& tag : section.tags())
        if (std::optional<std::u16string> without = tag.contentByRemovingTag(content)) content = std::move(*without);
    return content;
}

}  // namespace document
