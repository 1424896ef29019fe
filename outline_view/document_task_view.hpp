#pragma once
// The outline view of an open document: the row machinery of TaskView with
// the drawn row cells and the process's shared row editor. The view lays the
// editor over the edited row, offers every proposed change to its delegate,
// writes each accepted change into the row's section at once, re-measures
// the row as it grows or shrinks, and closes the typing as one undo step.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "model/line_across_undo.hpp"
#include "model/section_ref.hpp"
#include "outline_view/iphone_document_view_field_editor.hpp"
#include "outline_view/task_view.hpp"
#include "platform/foundation/observer_token.hpp"
#include "platform/ui/text_input.hpp"

namespace model {
class Section;
class Tree;
}

namespace platform {
class SnippetExpansionClient;
}

namespace outline_view {

class DocumentTaskView : public TaskView, private platform::TextInputDelegate {
public:
    DocumentTaskView();
    ~DocumentTaskView() override;

    // Places the editor over the row without making it first responder;
    // kRowNotFound commits and removes it.
    void setupFieldEditorForRow(std::uint64_t row);
    // Places the editor and makes it first responder.
    void beginFieldEditorForRow(std::uint64_t row);
    // Edits the row under the point (view coordinates), with the caret at the
    // touched character; nothing when no row is there.
    void beginFieldEditorForRowAtPoint(platform::Point point);
    // Scrolls so that the editor's selection shows.
    void scrollFieldEditorToVisible(bool animated);
    // Writes the editor's text into the edited item, asks for a save and
    // closes the "Typing" undo step. Nothing is written once the item has
    // left the rows or its tree (a merge or sync replaced it).
    void commitFieldEditor();
    // Commits what is not yet committed, takes the editor out of the view
    // and ends the edit marker.
    void removeFieldEditor();
    void commitAndRemoveFieldEditor() override;
    void updatedFieldEditorForRow(std::uint64_t row) override;
    // The item under the editor while this view still shows it in the tree
    // it had when editing began; nullptr once it is gone. An undo or redo
    // that parses the item's line anew hands the editor to the line that
    // took its place, with the caret where the replayed change ends.
    model::Section* shownEditedItem();

    // The keyboard commands (task_view_key_commands.hpp), while no row is edited.
    std::vector<platform::KeyCommand> keyCommands() const override;
    bool canPerformAction(platform::Selector action, const void* sender) const override;
    bool perform(platform::Selector action, const void* sender) override;
    // Edits the last selected row; with none, only ends the edit in progress.
    void bringKeyboardEditor();

    // Taps in the margins beside the rows, sent by the pane that hosts the
    // view (the location is not used); only while the editor has the
    // keyboard. One tap moves the caret a character before (left) or after
    // (right) the selection, a double tap to the word before or after it.
    void singleTapInMarginLocation(double location, bool isLeftMargin);
    void doubleTapInMarginLocation(double location, bool isLeftMargin);

    std::string className() const override { return "DocumentTaskView"; }

protected:
    std::shared_ptr<RowCell> newRowCell() override;
    platform::View* sharedFieldEditor() const override { return IPhoneDocumentViewFieldEditor::existingInstance(); }

private:
    // The shared editor while it lies in this view, else nullptr.
    IPhoneDocumentViewFieldEditor* placedEditor() const;
    // The editor's frame over a row: the row's text rectangle grown by 8.
    platform::Rect fieldEditorFrameForRow(const model::Section& section, std::uint64_t row);
    void detachFromFieldEditor();
    // Who takes the editor's delegate calls: the snippet-expansion client in
    // front of this view while snippet expansion is on, else the view itself.
    platform::TextInputDelegate* fieldEditorDelegate();
    bool isFieldEditorDelegate(const platform::TextInputDelegate* delegate) const;
    // Before an undo or redo of the edited item's tree: where the item's
    // line and the caret are, so that both are found again afterwards.
    void rememberEditedLine(const void* undoManager);
    // During that undo or redo, once the item's section is gone: the line
    // now at its place, made the edited item and put into the editor.
    model::SectionPtr lineInPlaceOfEditedItem();
    // The row of the edited item: the edit marker's when it still shows the
    // item, else wherever the item now is.
    std::uint64_t rowOfEditedItem(const model::Section& item);

    // The editor's delegate calls.
    bool shouldChange(platform::TextInput& input, platform::Range range, std::u16string_view text) override;
    void didChange(platform::TextInput& input) override;
    void didEndEditing(platform::TextInput& input) override;

    // Who is edited, beside the row number, so that a batch or a replaced
    // tree never turns the editor onto another item. Unset while the edited
    // row has no item.
    std::optional<model::WeakSectionPtr> editedItem_;
    const model::Tree* editedItemTree_ = nullptr;
    std::optional<model::LineAcrossUndo> editedLineAcrossUndo_;
    std::size_t caretBeforeUndo_ = 0;
    platform::ObserverToken willUndo_, willRedo_, didUndo_, didRedo_;
    // Made on first need, its own undo off: the row editor's commits record the typing.
    std::unique_ptr<platform::SnippetExpansionClient> fieldEditorTextExpander_;
};

}  // namespace outline_view
