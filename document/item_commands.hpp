#pragma once
// The commands on an open document's selected items: move to a project, tag
// with, remove tags, change type, delete, cut, copy and paste (whole
// subtrees, or one line for the move commands), toggling "@done", and
// growing the selection by one item. Each change is one change batch,
// written to the file once, and one undo step. With nothing selected a
// command changes nothing and leaves no undo step, so that the next undo
// still reverts the user's last change.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "model/section.hpp"

namespace browser {
class MenuView;
}

namespace document {

class OpenDocument;

class ItemCommands {
public:
    explicit ItemCommands(OpenDocument& document) : document_(document) {}

    // The outline view's selection, in row order; none before the view loads.
    std::vector<model::Section*> selectedSections() const;
    std::vector<model::Section*> topmostSelectedSections() const;
    // Items the filter hides get no row.
    void selectSections(const std::vector<model::Section*>& items);
    // One tree batch and, named, one undo step; inside the outline view's update batch when animated.
    void runItemCommand(const std::optional<std::u16string>& undoName, bool viewBatch,
                        const std::function<void()>& edits);

    void moveToMenuChoice(browser::MenuView& menu);
    void tagWithMenuChoice(browser::MenuView& menu);
    void changeTypeMenuChoice(browser::MenuView& menu);
    void removeTags();
    // Unnamed, the change joins the next committed undo step.
    void setTypeOfSelected(model::SectionType type, const std::optional<std::u16string>& undoName);
    void deleteSelected();
    void cut();
    void copy();
    void paste();
    void pasteBefore();
    // One item's line alone, its children staying.
    void cutMove();
    void copyMove();
    void selectingItemsDown();
    void selectingItemsUp();
    // Adds "@done" (cancelling the item's alarm) or takes it away.
    void toggleDone(model::Section& item);

    static std::u16string stringAfterRemovingTags(const model::Section& section);

private:
    void removeTopmostSelected();
    void pasteItems(bool before);

    OpenDocument& document_;
};

}  // namespace document
