/*
 * Carries out commands on the rows selected in the outline view. A command reads the selection as
 * model sections and hands its edits to runItemCommand, which makes them one save batch and, when
 * given a name, commits them as one undo patch. Commands whose items stay in the tree then select
 * them again by section, because row numbers can shift during an edit. Cut, copy and paste
 * exchange outline text with the pasteboard, and both cuts copy before they remove. toggleDone
 * edits its item directly, so its caller supplies the batch.
 */
#include "document/item_commands.hpp"

#include <algorithm>
#include <any>

#include "browser/menu_view.hpp"
#include "browser/menu_view_item.hpp"
#include "document/document_defaults.hpp"
#include "document/item_alarms.hpp"
#include "document/open_document.hpp"
#include "document/outline_pasteboard.hpp"
#include "document/section_rows.hpp"
#include "document/projects_menu.hpp"
#include "model/tag.hpp"
#include "model/tree.hpp"
#include "outline_view/document_task_view.hpp"
#include "platform/foundation/localized.hpp"
#include "platform/foundation/run_loop.hpp"
#include "platform/foundation/user_defaults.hpp"

namespace document {

// --- The selection -------------------------------------------------------------------

std::vector<model::Section*> ItemCommands::selectedSections() const {
    std::shared_ptr<outline_view::DocumentTaskView> outline = document_.loadedTaskView();
    return outline ? outline->selectedSections() : std::vector<model::Section*>{};
}

// Moving, copying and removing whole subtrees start from this list instead of selectedSections().
// A subtree already carries its descendants, so an item listed beside its own ancestor would be
// handled twice.
std::vector<model::Section*> ItemCommands::topmostSelectedSections() const {
    return model::Section::commonAncestorsForSections(selectedSections());
}

// Replaces the selection instead of adding to it. The order of the items does not matter, since
// they are turned into row numbers first.
void ItemCommands::selectSections(const std::vector<model::Section*>& items) {
    std::shared_ptr<outline_view::DocumentTaskView> outline = document_.loadedTaskView();
    if (!outline) return;
    // Items the filter hides get no row.
    outline_view::RowIndexes rows;
    for (const model::Section* item : items)
        if (std::uint64_t row = document_.sections().rowOf(item); row != outline_view::kRowNotFound) rows.insert(row);
    outline->setSelectedRows(std::move(rows));
}

// Without a tree nothing runs, not even the edits. The view batch is left out when viewBatch is
// false or the view has not loaded, but the edits and the commit go ahead all the same. The patch
// is committed while the view's batch is still open, so the view animates to the finished change.
void ItemCommands::runItemCommand(const std::optional<std::u16string>& undoName, bool viewBatch,
                                        const std::function<void()>& edits) {
    model::Tree* tree = document_.tree();
    if (!tree) return;
    std::shared_ptr<outline_view::DocumentTaskView> outline = viewBatch ? document_.loadedTaskView() : nullptr;
    if (outline) outline->beginUpdates();
    document_.editSavedOnce(edits);
    if (undoName) tree->commitCurrentPatch(*undoName);
    if (outline) outline->endUpdatesAnimated(true);
}

// --- Move to, tag with, remove tags, change type -----------------------------------

void ItemCommands::moveToMenuChoice(browser::MenuView& menu) {
    const std::vector<model::Section*> items = topmostSelectedSections();
    model::SectionPtr target;
    // The pointer form of any_cast gives null when the row's userData holds another type; target
    // then stays empty and nothing moves. lock() gives an owning pointer, which keeps the project
    // alive until the command ends.
    if (!menu.selectedItems().empty())
        if (const auto* data = std::any_cast<ProjectRowData>(&menu.selectedItems().back()->userData))
            target = data->lock();
    menu.close();
    // A project that left the tree while the menu was open takes nothing.
    if (!target || target->tree() != document_.tree() || items.empty()) return;

    std::vector<model::Section*> moved;
    runItemCommand(platform::localized(u"Move to..."), true, [&] {
        for (model::Section* item : items) {
            // Passes over the project itself, an item tied to it by isAncestor, since a section
            // placed beneath its own descendant would form a loop, and the child that is already
            // last.
            if (item == target.get() || target->isAncestor(item) || target->lastChild() == item) continue;
            // lastChild() is read anew for each item, so the items arrive in selection order. With
            // children A and B both selected, A goes after B, then B after A, which gives A, B
            // again.
            target->insertChildrenObjectAfter(item->shared_from_this(), target->lastChild());
            moved.push_back(item);
        }
    });
    selectSections(moved);
}

void ItemCommands::tagWithMenuChoice(browser::MenuView& menu) {
    if (menu.selectedItems().empty()) return;
    const std::u16string row = menu.selectedItems().back()->text;
    // Drops the row's first character, so "@home" gives "home". The empty case is kept apart
    // because substr(1) throws on an empty string.
    const std::u16string name = row.empty() ? row : row.substr(1);
    const std::vector<model::Section*> items = selectedSections();
    if (items.empty()) return;
    // Decided once, before any edit: the tag comes off only when every selected item has it. With
    // two of three items tagged, the first choice tags the third and a second choice clears all
    // three. The removal below dereferences the found tag on the strength of this check.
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

void ItemCommands::removeTags() {
    const std::vector<model::Section*> items = selectedSections();
    if (items.empty()) return;
    // Works on the selection itself, not on subtrees: a child keeps its tags unless it is selected
    // too.
    runItemCommand(platform::localized(u"Remove Tags"), false, [&] {
        for (model::Section* item : items)
            for (const model::Tag& tag : item->tags()) item->removeTag(tag);
    });
    selectSections(items);
}

void ItemCommands::setTypeOfSelected(model::SectionType type, const std::optional<std::u16string>& undoName) {
    const std::vector<model::Section*> items = selectedSections();
    if (items.empty()) return;
    runItemCommand(undoName, false, [&] {
        for (model::Section* item : items) item->setType(type);
    });
    selectSections(items);
}

void ItemCommands::changeTypeMenuChoice(browser::MenuView& menu) {
    const std::u16string row = menu.selectedItems().empty() ? std::u16string() : menu.selectedItems().back()->text;
    menu.close();
    if (row.empty()) return;
    // The row is recognised by its localized title, so these strings must match the menu's
    // exactly. Any other non-empty title means a project. The title also serves as the undo name.
    model::SectionType type = model::SectionTypeProject;
    if (row == platform::localized(u"Change to Task"))
        type = model::SectionTypeTask;
    else if (row == platform::localized(u"Change to Note"))
        type = model::SectionTypeNote;
    setTypeOfSelected(type, row);
}


// --- Delete, cut, copy, paste --------------------------------------------------------

void ItemCommands::removeTopmostSelected() {
    // The list is built once before the loop, so the removals cannot change which items it visits.
    for (model::Section* item : topmostSelectedSections()) item->removeFromParent();
}

void ItemCommands::deleteSelected() {
    if (selectedSections().empty()) return;
    runItemCommand(platform::localized(u"Delete"), true, [this] { removeTopmostSelected(); });
}

void ItemCommands::copy() { putOutlineLinesOnPasteboard(outlineLinesOfSubtrees(topmostSelectedSections())); }

void ItemCommands::cut() {
    // Nor does the pasteboard lose what the user copied.
    if (selectedSections().empty()) return;
    // Copying comes first because it reads the same selected subtrees that the removal then takes
    // out of the tree.
    runItemCommand(platform::localized(u"Cut"), true, [this] {
        copy();
        removeTopmostSelected();
    });
}

void ItemCommands::pasteItems(bool before) {
    std::optional<std::vector<model::SectionPtr>> items = outlineItemsOnPasteboard();
    model::Tree* tree = document_.tree();
    if (!items || !tree) return;
    const std::vector<model::Section*> selected = selectedSections();
    // The block goes before the first selected item or after the last one. With nothing selected,
    // the tree's first or last section takes that place.
    model::Section* anchor = before ? (selected.empty() ? tree->firstSection() : selected.front())
                                    : (selected.empty() ? tree->lastSection() : selected.back());
    runItemCommand(platform::localized(u"Paste"), true, [&] {
        if (before) {
            // Each item goes directly before the anchor, so forward order is right here: A and
            // then B before X gives A, B, X.
            for (const model::SectionPtr& item : *items) tree->insertSubtreeSectionBefore(item, anchor);
        } else {
            // Each directly after the anchor, last first: the block keeps its order.
            for (auto item = items->rbegin(); item != items->rend(); ++item) tree->insertSubtreeSectionAfter(*item, anchor);
        }
    });
    std::vector<model::Section*> pasted;
    for (const model::SectionPtr& item : *items) pasted.push_back(item.get());
    selectSections(pasted);
}

void ItemCommands::paste() { pasteItems(false); }
void ItemCommands::pasteBefore() { pasteItems(true); }

void ItemCommands::copyMove() {
    const std::vector<model::Section*> items = selectedSections();
    if (!items.empty()) putOutlineLinesOnPasteboard(model::Section::sectionToString(*items.back(), true));
}

void ItemCommands::cutMove() {
    const std::vector<model::Section*> items = selectedSections();
    if (items.empty()) return;
    runItemCommand(platform::localized(u"Cut"), true, [&] {
        // copyMove() reads the selection again, so it must run before the removal to copy the same
        // last item.
        copyMove();
        items.back()->removeFromParentWithoutChild();
    });
}

// --- Growing the selection -----------------------------------------------------------

void ItemCommands::selectingItemsDown() {
    model::Tree* tree = document_.tree();
    if (!tree) return;
    std::vector<model::Section*> items = selectedSections();
    model::Section* anchor = items.empty() ? tree->firstSection() : items.back();
    model::Section* next = anchor ? anchor->treeOrderNext() : nullptr;
    // An item the filter hides is not selected; the selection then stays as it is.
    if (!next || !document_.sections().contains(next)) return;
    items.push_back(next);
    selectSections(items);
}

void ItemCommands::selectingItemsUp() {
    model::Tree* tree = document_.tree();
    if (!tree) return;
    std::vector<model::Section*> items = selectedSections();
    model::Section* anchor = items.empty() ? tree->lastSection() : items.front();
    model::Section* previous = anchor ? anchor->treeOrderPrevious() : nullptr;
    if (!previous || !document_.sections().contains(previous)) return;
    // Added at the end although it comes first in the tree; selectSections works by row, and the
    // next selectedSections() gives row order again.
    items.push_back(previous);
    selectSections(items);
}

// Opens no batch and commits no undo step; tagItemWithDone wraps the calls for all its items in
// one runItemCommand. Taking "@done" away does not bring back an alarm cancelled earlier.
void ItemCommands::toggleDone(model::Section& item) {
    if (std::optional<model::Tag> done = item.tagWithOnlyName(u"done")) {
        item.removeTag(*done);
        return;
    }
    if (item.tagWithOnlyName(u"alarm")) document_.alarms().cancelAlarm(item);
    std::optional<std::u16string> day;
    // The tag carries today's date only when this default is on; otherwise day stays empty and the
    // tag has no value.
    if (platform::UserDefaults::standard().boolean(AddDateToDoneTagKey))
        day = model::Tag::tagDateFormatter().string(platform::now());
    item.addTag(model::Tag::tagWithName(u"done", std::move(day)));
}

// --- Text --------------------------------------------------------------------------

std::u16string ItemCommands::stringAfterRemovingTags(const model::Section& section) {
    // Works on a copy, so the section keeps its tags. Each tag is cut from the result of the one
    // before, and a tag that yields no new text leaves the string as it was.
    std::u16string content = section.content();
    for (const model::Tag& tag : section.tags())
        if (std::optional<std::u16string> without = tag.contentByRemovingTag(content)) content = std::move(*without);
    return content;
}

}  // namespace document
