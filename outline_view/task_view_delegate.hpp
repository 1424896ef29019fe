#pragma once
// What the outline view asks of its controller (the document controller):
// the rows and their sections, configured cells, the touches and drags it
// turns into calls, the row editor's proposed changes, and the keyboard
// commands it passes on. Every method is required.

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/foundation/text.hpp"
#include "platform/geometry/geometry.hpp"

namespace model {
class Section;
}

namespace platform {
class TextView;
}

namespace outline_view {

class RowCell;
class TaskView;

class TaskViewDelegate {
public:
    virtual ~TaskViewDelegate() = default;

    // Keyboard commands, passed on one to one from the outline view; `sender`
    // is the command's sender. "delete:" and "export:" are C++ keywords, so
    // their methods end in an underscore.
    virtual void cut(const void* sender) = 0;
    virtual void copy(const void* sender) = 0;
    virtual void paste(const void* sender) = 0;
    virtual void delete_(const void* sender) = 0;
    virtual void email(const void* sender) = 0;
    virtual void archive(const void* sender) = 0;
    virtual void reUseFile() = 0;
    virtual void share(const void* sender) = 0;
    virtual void goDBVCReturn(const void* sender) = 0;
    virtual void showWordCount() = 0;
    virtual void showProjectsKS(const void* sender) = 0;
    virtual void showTagsKS(const void* sender) = 0;
    virtual void showLinksKS(const void* sender) = 0;
    virtual void showActionsKS(const void* sender) = 0;
    virtual void print(const void* sender) = 0;
    virtual void reminder(const void* sender) = 0;
    virtual void selectNextSection() = 0;
    virtual void selectPreviousSection() = 0;
    virtual void moveItemRight() = 0;
    virtual void moveItemLeft() = 0;
    virtual void tagItemWithDone() = 0;
    virtual void tagItemWithToday() = 0;
    virtual void moveItemDown() = 0;
    virtual void moveItemUp() = 0;
    virtual void openIn(const void* sender) = 0;
    virtual void export_(const void* sender) = 0;
    virtual void bringSearch(const void* sender) = 0;
    virtual void removeTags(const void* sender) = 0;
    virtual void addItem(const void* sender) = 0;
    virtual void selectingItemsDown() = 0;
    virtual void selectingItemsUp() = 0;
    virtual void bringTagWithMenu(const void* sender) = 0;
    virtual void renameKS(const void* sender) = 0;
    virtual void changeToTask(const void* sender) = 0;
    virtual void changeToNote(const void* sender) = 0;
    virtual void changeToProject(const void* sender) = 0;
    virtual void userLongPressedKS(const void* sender) = 0;

    // Rows.
    virtual std::uint64_t numberOfRowsInDocumentView(TaskView& view) = 0;
    // nullptr for a row out of range.
    virtual model::Section* sectionForRow(TaskView& view, std::uint64_t row) = 0;
    // kRowNotFound when the section is not shown.
    virtual std::uint64_t rowForSection(TaskView& view, const model::Section* section) = 0;
    // A cell configured for the row, normally taken from dequeueReusableCell.
    virtual std::shared_ptr<RowCell> cellForRow(TaskView& view, std::uint64_t row) = 0;

    // Touches, in view coordinates.
    virtual void tapAtPoint(TaskView& view, platform::Point point) = 0;
    virtual void touchAtPoint(TaskView& view, platform::Point point) = 0;
    virtual void doubleTapAtPoint(TaskView& view, platform::Point point) = 0;
    virtual void tripleTapAtPoint(TaskView& view, platform::Point point) = 0;
    virtual void swipeRightFromPoint(TaskView& view, platform::Point point) = 0;
    virtual void swipeLeftFromPoint(TaskView& view, platform::Point point) = 0;
    // The desktop's context-menu gesture: a right click at a point, or the
    // Menu key (no point). True when a menu shows.
    virtual bool contextMenuRequested(TaskView&, std::optional<platform::Point>) { return false; }
    // The shared row editor is placed on a row of this view, to edit it.
    virtual void fieldEditorPlaced(TaskView&) {}
    // Declared for the controller; the outline view never sends it.
    virtual void deleteRow(TaskView& view, std::uint64_t row) = 0;

    // Every edit proposed in the row editor: whether the editor may apply it
    // itself (false: the controller may have changed the outline instead).
    virtual bool fieldEditorShouldChangeTextInRange(TaskView& view, platform::TextView& fieldEditor,
                                                    platform::Range range, std::u16string_view replacementText) = 0;

    virtual void documentViewStartedDrag(TaskView& view) = 0;
    virtual void documentViewEndedDrag(TaskView& view) = 0;

    // Sent by the row editor's commit: save now, or once the keyboard has gone.
    virtual void saveToDisk() = 0;
    virtual void setSaveToDiskWhenKeyboardDidHide(bool save) = 0;
    // Sent by the theme refresh.
    virtual void updateIconBadgeNumberCount() = 0;
};

}  // namespace outline_view
