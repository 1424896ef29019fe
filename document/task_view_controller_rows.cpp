// The document controller as the outline view's data source: rows, cells,
// touches, swipes, drags and the shift key of held tool-bar buttons.

#include <algorithm>

#include "browser/button.hpp"
#include "browser/browser_view.hpp"
#include "browser/toolbar.hpp"
#include "document/document_defaults.hpp"
#include "document/task_view_controller.hpp"
#include "model/change_batch.hpp"
#include "model/tag.hpp"
#include "model/tracked_location.hpp"
#include "outline_view/default_tags.hpp"
#include "outline_view/iphone_document_view_cell.hpp"
#include "platform/foundation/localized.hpp"
#include "platform/foundation/run_loop.hpp"
#include "platform/foundation/user_defaults.hpp"
#include "platform/ui/application.hpp"
#include "platform/ui/edit_menu.hpp"
#include "platform/ui/key_command.hpp"
#include "platform/ui/modifier_flags.hpp"

namespace document {

using outline_view::kRowNotFound;
using outline_view::RowIndexes;

std::uint64_t TaskViewController::numberOfRowsInDocumentView(outline_view::TaskView&) { return sections_.size(); }

model::Section* TaskViewController::sectionForRow(outline_view::TaskView&, std::uint64_t row) {
    return sections_.sectionAt(row);
}

std::uint64_t TaskViewController::rowForSection(outline_view::TaskView&, const model::Section* section) {
    return sections_.rowOf(section);
}

std::shared_ptr<outline_view::RowCell> TaskViewController::cellForRow(outline_view::TaskView& view, std::uint64_t row) {
    auto cell = std::dynamic_pointer_cast<outline_view::IPhoneDocumentViewCell>(view.dequeueReusableCell());
    if (!cell) cell = std::make_shared<outline_view::IPhoneDocumentViewCell>();
    cell->setSelected(view.selectedRows().contains(row));
    cell->setSecondarySelected(view.selectedRowsCover().contains(row));
    cell->setEdited(view.editedRow() == row);
    model::Section* section = sections_.sectionAt(row);
    cell->setSection(section ? section->shared_from_this() : nullptr);
    // Runs for every row laid out or measured: the alarm's upkeep waits for the next turn.
    if (section) parts_.itemAlarms.keepInStep(*section);
    return cell;
}

void TaskViewController::treeChangedNotification(const model::TreeChangedSections& changes) {
    std::shared_ptr<outline_view::DocumentTaskView> outline =
        std::dynamic_pointer_cast<outline_view::DocumentTaskView>(viewIfLoaded());
    // The edited item is found again wherever the batch moved it.
    std::shared_ptr<model::TrackedLocation> edited;
    if (model::Section* section = outline ? outline->editedSection() : nullptr; section && tree_) {
        edited = model::TrackedLocation::trackedLocationWithSection(*section, 0);
        tree_->addTrackedLocation(edited);
    }
    const SectionRows::Changes rows = sections_.apply(changes);
    if (!outline) {
        if (edited) tree_->removeTrackedLocation(edited.get());
        return;
    }
    outline->beginUpdates();
    std::uint64_t editedRow = kRowNotFound;
    if (edited) {
        model::Section* now = edited->section();
        // An undo or redo parses the edited line anew: the row editor knows
        // the line that took its place.
        if (!now) now = outline->shownEditedItem();
        editedRow = sections_.rowOf(now);
        tree_->removeTrackedLocation(edited.get());
        if (editedRow != outline->editedRow()) outline->setEditedRow(kRowNotFound);
    }
    // A command's batches (a cut and a paste) may come in one update of the outline.
    if (!rows.empty()) outline->changeRows(rows.inserted, rows.updated, rows.deleted, false);
    outline->endUpdates();
    if (editedRow != outline->editedRow()) outline->setEditedRow(editedRow);
}

// --- Touches ---------------------------------------------------------------------

void TaskViewController::touchAtPoint(outline_view::TaskView& view, platform::Point point) {
    RowIndexes selected = view.selectedRows();
    const std::uint64_t row = view.rowAtPoint(point);
    const std::uint32_t held = platform::currentModifierFlags();
    if (parts_.shiftKey.isDown()) {
        if (row != kRowNotFound) {
            if (!selected.erase(row)) selected.insert(row);
            parts_.shiftKey.setSelectionChanged(true);
        }
    } else if (row != kRowNotFound && (held & platform::modifier::Shift)) {
        // A shift-click selects the rows from the anchor to this one.
        std::uint64_t anchor = sections_.rowOf(selectionAnchor_.lock().get());
        if (anchor == kRowNotFound) anchor = selected.empty() ? row : *selected.begin();
        selected.clear();
        for (std::uint64_t r = std::min(anchor, row); r <= std::max(anchor, row); ++r) selected.insert(r);
    } else if (row != kRowNotFound && (held & platform::modifier::Command)) {
        // A control-click adds the row to the selection or takes it out.
        if (!selected.erase(row)) selected.insert(row);
        selectionAnchor_ = sections_.sectionAt(row)->weak_from_this();
    } else if (row == kRowNotFound) {
        selected.clear();
    } else if (!selected.contains(row)) {
        // A touch inside a selection keeps it, so a drag from there takes every selected row.
        selected = {row};
        selectionAnchor_ = sections_.sectionAt(row)->weak_from_this();
    }
    view.beginUpdates();
    view.setSelectedRows(std::move(selected));
    view.endUpdatesAnimated(false);
}

void TaskViewController::doubleTapAtPoint(outline_view::TaskView&, platform::Point point) {
    if (!parts_.shiftKey.isDown()) taskView()->beginFieldEditorForRowAtPoint(point);
}

void TaskViewController::editSavedOnce(const std::function<void()>& edits) {
    // The batches inside each ask for a save; the file gets the whole edit once.
    tree_->setSkipSave(true);
    {
        model::ChangeBatch batch(tree_.get());
        edits();
    }
    saveToDisk();
}

void TaskViewController::swipeRightFromPoint(outline_view::TaskView& view, platform::Point point) {
    model::Section* item = sections_.sectionAt(view.rowAtPoint(point));
    if (!item || !tree_) return;
    view.beginUpdates();
    editSavedOnce([&] { parts_.commands.toggleDone(*item); });
    tree_->commitCurrentPatch(u"@done");
    view.endUpdatesAnimated(true);
}

void TaskViewController::swipeLeftFromPoint(outline_view::TaskView& view, platform::Point point) {
    if (platform::UserDefaults::standard().boolean(SwipeToReminderOption)) {
        parts_.alarms.reminder();
        return;
    }
    showContextMenuForRow(view.rowAtPoint(point));
}

bool TaskViewController::contextMenuRequested(outline_view::TaskView& view, std::optional<platform::Point> point) {
    std::uint64_t row = kRowNotFound;
    if (point) {
        row = view.rowAtPoint(*point);
        if (row == kRowNotFound) return false;
        if (!view.selectedRows().contains(row)) {
            view.beginUpdates();
            view.setSelectedRows({row});
            view.endUpdatesAnimated(false);
            selectionAnchor_ = sections_.sectionAt(row)->weak_from_this();
        }
    } else if (view.editedRow() != kRowNotFound) {
        row = view.editedRow();
    } else if (!view.selectedRows().empty()) {
        row = *view.selectedRows().rbegin();
    }
    if (row == kRowNotFound || row >= sections_.size()) return false;
    showContextMenuForRow(row);
    return platform::EditMenu::shared().isVisible();
}

void TaskViewController::showContextMenuForRow(std::uint64_t row) {
    std::shared_ptr<outline_view::DocumentTaskView> outline = taskView();
    if (row == kRowNotFound || row >= sections_.size()) return;
    outline->becomeFirstResponder();
    platform::EditMenu& menu = platform::EditMenu::shared();
    // The row's commands, and the desktop's Undo and Redo of the outline.
    menu.setItems(platform::Application::shared().undoMenuItems());
    menu.setTargetRect(outline->rectForRow(row), outline.get());
    menu.setVisible(true, true);
}

// --- Dragging ----------------------------------------------------------------------

void TaskViewController::documentViewStartedDrag(outline_view::TaskView& view) {
    const std::vector<model::Section*> dragged = model::Section::commonAncestorsForSections(view.selectedSections());
    std::vector<model::Section*> lines;
    for (model::Section* item : dragged)
        for (model::Section* line : item->descendantsWithSelf()) lines.push_back(line);
    // With their tags: the drop makes new items from this text.
    sectionsAsStringOnDragging_ = model::Section::sectionsToString(lines, true);
    view.beginUpdates();
    if (tree_ && !dragged.empty()) {
        // The dragged items are only out of the outline until the drop: the
        // file is written with them in their new place, never without them.
        tree_->setSkipSave(true);
        model::ChangeBatch batch(tree_.get());
        for (model::Section* item : dragged) item->removeFromParent();
    }
    view.setSelectedRows({});
    view.endUpdatesAnimated(true);
    view.setMultipleTouchEnabled(false);
}

void TaskViewController::documentViewEndedDrag(outline_view::TaskView& view) {
    const std::uint64_t row = view.droppedRow();
    model::Section* anchor = nullptr;
    if (model::Section* target = sections_.sectionAt(row)) anchor = view.droppedAbove() ? target->treeOrderPrevious() : target;
    std::vector<model::SectionPtr> items = model::Section::sectionsFromString(sectionsAsStringOnDragging_);
    sectionsAsStringOnDragging_.clear();
    view.beginUpdates();
    if (tree_ && !items.empty()) {
        editSavedOnce([&] {
            // Each after the same anchor, last first: every item keeps its own subtree.
            for (auto item = items.rbegin(); item != items.rend(); ++item) {
                (*item)->setLevel(view.dropLevel());
                tree_->insertSubtreeSectionAfter(*item, anchor);
            }
        });
        tree_->commitCurrentPatch(platform::localized(u"Move"));
    }
    view.endUpdatesAnimated(true);
    RowIndexes dropped;
    for (const model::SectionPtr& item : items)
        if (std::uint64_t at = sections_.rowOf(item.get()); at != kRowNotFound) dropped.insert(at);
    view.setSelectedRows(std::move(dropped));
    view.setMultipleTouchEnabled(true);
}

// --- The shift key ---------------------------------------------------------------------

void TaskViewController::addShiftKeyListeners() {
    parts_.shiftKey.stopListening();
    if (std::shared_ptr<browser::BrowserView> pane = browserView()) parts_.shiftKey.listen(pane->toolbar()->toolbarItems());
}

}  // namespace document
