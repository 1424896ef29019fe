/*
 * Turns each request from the outline view into a call on the object that carries it out, keeping
 * no document state of its own. Edits to items go through parts_.commands and parts_.keys, while
 * rows, touches and drags go to controller_. Arguments and return values pass through unchecked,
 * so the rules for rows, points and sections are kept by the receivers. The one test made here is
 * for a missing tree before the icon badge is updated.
 */
#include "document/document_outline_delegate.hpp"

#include "document/task_view_controller.hpp"

namespace document {

// The sender is left unnamed because these commands take no argument, so the result does not
// depend on what sent the request.
void DocumentOutlineDelegate::cut(const void*) { parts_.commands.cut(); }
void DocumentOutlineDelegate::copy(const void*) { parts_.commands.copy(); }
void DocumentOutlineDelegate::paste(const void*) { parts_.commands.paste(); }
// The trailing underscore keeps the name apart from the C++ keyword delete; export_ needs it for
// the same reason.
void DocumentOutlineDelegate::delete_(const void*) { parts_.commands.deleteSelected(); }
void DocumentOutlineDelegate::removeTags(const void*) { parts_.commands.removeTags(); }
void DocumentOutlineDelegate::selectingItemsDown() { parts_.commands.selectingItemsDown(); }
void DocumentOutlineDelegate::selectingItemsUp() { parts_.commands.selectingItemsUp(); }
// These join the next committed undo step.
void DocumentOutlineDelegate::changeToTask(const void*) {
    // The three type changes differ only in the section type; each passes an empty optional as the
    // second argument.
    parts_.commands.setTypeOfSelected(model::SectionTypeTask, std::nullopt);
}
void DocumentOutlineDelegate::changeToNote(const void*) {
    parts_.commands.setTypeOfSelected(model::SectionTypeNote, std::nullopt);
}
void DocumentOutlineDelegate::changeToProject(const void*) {
    parts_.commands.setTypeOfSelected(model::SectionTypeProject, std::nullopt);
}

// From here to addItem the calls go to parts_.keys, so a change to how the keyboard moves or tags
// an item belongs there, while removeTags is answered by parts_.commands.
void DocumentOutlineDelegate::selectNextSection() { parts_.keys.selectNextSection(); }
void DocumentOutlineDelegate::selectPreviousSection() { parts_.keys.selectPreviousSection(); }
void DocumentOutlineDelegate::moveItemRight() { parts_.keys.moveItemRight(); }
void DocumentOutlineDelegate::moveItemLeft() { parts_.keys.moveItemLeft(); }
void DocumentOutlineDelegate::tagItemWithDone() { parts_.keys.tagItemWithDone(); }
void DocumentOutlineDelegate::tagItemWithToday() { parts_.keys.tagItemWithToday(); }
void DocumentOutlineDelegate::moveItemDown() { parts_.keys.moveItemDown(); }
void DocumentOutlineDelegate::moveItemUp() { parts_.keys.moveItemUp(); }
void DocumentOutlineDelegate::addItem(const void*) { parts_.keys.addItem(); }

void DocumentOutlineDelegate::archive(const void*) { parts_.documentWide.archive(); }
void DocumentOutlineDelegate::reUseFile() { parts_.documentWide.reUseFile(); }
void DocumentOutlineDelegate::showWordCount() { parts_.documentWide.showWordCount(); }
// No row or section comes with the request, so the alarms part has to find out for itself what the
// reminder is about.
void DocumentOutlineDelegate::reminder(const void*) { parts_.alarms.reminder(); }

// Unlike the commands above, these hand the sender on, because the controller's methods take it.
void DocumentOutlineDelegate::email(const void* sender) { controller_.email(sender); }
void DocumentOutlineDelegate::share(const void* sender) { controller_.share(sender); }
void DocumentOutlineDelegate::openIn(const void* sender) { controller_.openIn(sender); }
void DocumentOutlineDelegate::export_(const void* sender) { controller_.export_(sender); }
void DocumentOutlineDelegate::print(const void* sender) { controller_.print(sender); }
void DocumentOutlineDelegate::goDBVCReturn(const void* sender) { controller_.goDBVCReturn(sender); }
void DocumentOutlineDelegate::showProjectsKS(const void*) { parts_.filterMenus.showProjectsKS(); }
void DocumentOutlineDelegate::showTagsKS(const void*) { parts_.filterMenus.showTagsKS(); }
void DocumentOutlineDelegate::showLinksKS(const void*) { parts_.filterMenus.showLinksKS(); }
void DocumentOutlineDelegate::showActionsKS(const void*) { parts_.actionsMenu.showActionsKS(); }
void DocumentOutlineDelegate::bringSearch(const void* sender) { controller_.bringSearch(sender); }
void DocumentOutlineDelegate::bringTagWithMenu(const void*) { parts_.actionsMenu.bringTagWithMenu(); }
// rename() takes no sender, so it is dropped here although the neighbouring controller calls pass
// theirs on.
void DocumentOutlineDelegate::renameKS(const void*) { controller_.rename(); }
// A long press arrives without a point or row and opens the recents menu.
void DocumentOutlineDelegate::userLongPressedKS(const void*) { parts_.filterMenus.showRecentsKS(); }

// The count, both lookups and the cells come from the same controller, so they describe one set of
// rows; answering one of them elsewhere could let the view's row numbers and sections disagree.
std::uint64_t DocumentOutlineDelegate::numberOfRowsInDocumentView(outline_view::TaskView& view) {
    return controller_.numberOfRowsInDocumentView(view);
}
model::Section* DocumentOutlineDelegate::sectionForRow(outline_view::TaskView& view, std::uint64_t row) {
    return controller_.sectionForRow(view, row);
}
// The result is unsigned, so a missing section cannot be reported as a negative row; whatever the
// controller returns for one reaches the view unchanged.
std::uint64_t DocumentOutlineDelegate::rowForSection(outline_view::TaskView& view, const model::Section* section) {
    return controller_.rowForSection(view, section);
}
std::shared_ptr<outline_view::RowCell> DocumentOutlineDelegate::cellForRow(outline_view::TaskView& view,
                                                                          std::uint64_t row) {
    return controller_.cellForRow(view, row);
}

void DocumentOutlineDelegate::touchAtPoint(outline_view::TaskView& view, platform::Point point) {
    controller_.touchAtPoint(view, point);
}
void DocumentOutlineDelegate::doubleTapAtPoint(outline_view::TaskView& view, platform::Point point) {
    controller_.doubleTapAtPoint(view, point);
}
void DocumentOutlineDelegate::swipeRightFromPoint(outline_view::TaskView& view, platform::Point point) {
    controller_.swipeRightFromPoint(view, point);
}
void DocumentOutlineDelegate::swipeLeftFromPoint(outline_view::TaskView& view, platform::Point point) {
    controller_.swipeLeftFromPoint(view, point);
}
// The point may be empty, for a request that has no position, and the controller has to handle
// that case.
bool DocumentOutlineDelegate::contextMenuRequested(outline_view::TaskView& view, std::optional<platform::Point> point) {
    return controller_.contextMenuRequested(view, point);
}
void DocumentOutlineDelegate::fieldEditorPlaced(outline_view::TaskView&) { parts_.tagCompletion.editorPlaced(); }

// The replacement text is a view of the caller's characters, not a copy, so code behind this call
// must copy it to keep it longer than the call.
bool DocumentOutlineDelegate::fieldEditorShouldChangeTextInRange(outline_view::TaskView& view,
                                                                 platform::TextView& fieldEditor, platform::Range range,
                                                                 std::u16string_view replacementText) {
    return parts_.typing.fieldEditorShouldChangeTextInRange(view, fieldEditor, range, replacementText);
}

// The start and end of a drag go to the same object, so it can match them up; redirect both or
// neither.
void DocumentOutlineDelegate::documentViewStartedDrag(outline_view::TaskView& view) {
    controller_.documentViewStartedDrag(view);
}
void DocumentOutlineDelegate::documentViewEndedDrag(outline_view::TaskView& view) {
    controller_.documentViewEndedDrag(view);
}

void DocumentOutlineDelegate::saveToDisk() { controller_.saveToDisk(); }
// Both values go through to the file object, so a caller can turn the setting off as well as on.
void DocumentOutlineDelegate::setSaveToDiskWhenKeyboardDidHide(bool save) {
    controller_.file().setWriteWhenKeyboardHides(save);
}
void DocumentOutlineDelegate::updateIconBadgeNumberCount() {
    // Without a tree the request is dropped silently and this call leaves the badge as it was.
    if (model::Tree* tree = controller_.tree()) tree->updateIconBadgeNumberCount();
}

}  // namespace document
