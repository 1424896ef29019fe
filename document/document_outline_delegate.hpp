/*
 * Binds the outline view's callback interface to one document through two references set at
 * construction. The view needs to know only the base class, and the delegate keeps no copy of
 * document state that could fall out of step. Three of the callbacks have empty bodies here, so
 * those events end without effect; the others are forwarded by the source file.
 */
#pragma once
// What the outline view of an open document asks, passed on to the part that
// does it: the document controller for rows, touches, drags, menus, output
// and saving; the item commands, keyboard item commands, typing rules,
// alarms, tag completion and document-wide commands for theirs.

#include "outline_view/task_view_delegate.hpp"

namespace document {

// Forward declarations are enough because the class holds only references to these types; the full
// definitions are needed where the methods call into them.
struct DocumentParts;
class TaskViewController;

// The reference members rule out assignment, so a delegate stays with the controller and parts it
// was built for.
class DocumentOutlineDelegate : public outline_view::TaskViewDelegate {
public:
    // Binds the references without calling anything on them, so it may run while either object is
    // still being built, provided no request arrives before both are ready.
    DocumentOutlineDelegate(TaskViewController& controller, DocumentParts& parts)
        : controller_(controller), parts_(parts) {}

    void cut(const void* sender) override;
    void copy(const void* sender) override;
    void paste(const void* sender) override;
    void delete_(const void* sender) override;
    void email(const void* sender) override;
    void archive(const void* sender) override;
    void reUseFile() override;
    void share(const void* sender) override;
    void goDBVCReturn(const void* sender) override;
    void showWordCount() override;
    void showProjectsKS(const void* sender) override;
    void showTagsKS(const void* sender) override;
    void showLinksKS(const void* sender) override;
    void showActionsKS(const void* sender) override;
    void print(const void* sender) override;
    void reminder(const void* sender) override;
    void selectNextSection() override;
    void selectPreviousSection() override;
    void moveItemRight() override;
    void moveItemLeft() override;
    void tagItemWithDone() override;
    void tagItemWithToday() override;
    void moveItemDown() override;
    void moveItemUp() override;
    void openIn(const void* sender) override;
    void export_(const void* sender) override;
    void bringSearch(const void* sender) override;
    void removeTags(const void* sender) override;
    void addItem(const void* sender) override;
    void selectingItemsDown() override;
    void selectingItemsUp() override;
    void bringTagWithMenu(const void* sender) override;
    void renameKS(const void* sender) override;
    void changeToTask(const void* sender) override;
    void changeToNote(const void* sender) override;
    void changeToProject(const void* sender) override;
    void userLongPressedKS(const void* sender) override;

    std::uint64_t numberOfRowsInDocumentView(outline_view::TaskView& view) override;
    model::Section* sectionForRow(outline_view::TaskView& view, std::uint64_t row) override;
    std::uint64_t rowForSection(outline_view::TaskView& view, const model::Section* section) override;
    std::shared_ptr<outline_view::RowCell> cellForRow(outline_view::TaskView& view, std::uint64_t row) override;

    // Has no effect: a touch is acted on through touchAtPoint, which goes to the controller. Work
    // added here would be a second path for input from the same view.
    void tapAtPoint(outline_view::TaskView&, platform::Point) override {}
    void touchAtPoint(outline_view::TaskView& view, platform::Point point) override;
    void doubleTapAtPoint(outline_view::TaskView& view, platform::Point point) override;
    // Triple taps are ignored, while double taps go to the controller.
    void tripleTapAtPoint(outline_view::TaskView&, platform::Point) override {}
    void swipeRightFromPoint(outline_view::TaskView& view, platform::Point point) override;
    void swipeLeftFromPoint(outline_view::TaskView& view, platform::Point point) override;
    bool contextMenuRequested(outline_view::TaskView& view, std::optional<platform::Point> point) override;
    void fieldEditorPlaced(outline_view::TaskView& view) override;
    // Removes nothing. Deletion reaches the document through delete_, which calls the item
    // commands and names no row.
    void deleteRow(outline_view::TaskView&, std::uint64_t) override {}

    bool fieldEditorShouldChangeTextInRange(outline_view::TaskView& view, platform::TextView& fieldEditor,
                                            platform::Range range, std::u16string_view replacementText) override;

    void documentViewStartedDrag(outline_view::TaskView& view) override;
    void documentViewEndedDrag(outline_view::TaskView& view) override;

    void saveToDisk() override;
    void setSaveToDiskWhenKeyboardDidHide(bool save) override;
    void updateIconBadgeNumberCount() override;

private:
    // Neither object is owned, so both must outlive the delegate and any request the view can
    // still send to it.
    TaskViewController& controller_;
    DocumentParts& parts_;
};

}  // namespace document
