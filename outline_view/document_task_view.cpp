#include "outline_view/document_task_view.hpp"

#include <algorithm>
#include <limits>

#include "model/section.hpp"
#include "model/tree.hpp"
#include "outline_view/iphone_document_view_cell.hpp"
#include "outline_view/iphone_document_view_cell_additions.hpp"
#include "outline_view/task_view_key_commands.hpp"
#include "outline_view/text_view_additions.hpp"
#include "platform/foundation/format.hpp"
#include "platform/foundation/localized.hpp"
#include "platform/foundation/notification_center.hpp"
#include "platform/foundation/undo_manager.hpp"
#include "platform/foundation/user_defaults.hpp"
#include "platform/services/ui/snippets/snippet_expansion_client.hpp"
#include "platform/ui/window.hpp"
#include "shell/application_hub.hpp"
#include "shell/color_helpers.hpp"
#include "shell/defaults_keys.hpp"
#include "shell/theme.hpp"

namespace outline_view {

namespace {

constexpr double kEditorOutset = 8;
constexpr double kTintDarkening = 0.17;
constexpr double kSelectionMargin = 30;
// The names the snippet app knows the app by, as for the title and search fields.
constexpr const char16_t* kSnippetClientName = u"Rellumo";
constexpr const char* kSnippetCallbackScheme = "rellumo-get-snippets-xc";

// "New Task", "New Project", "New Note".
std::u16string placeholderForSection(const model::Section& section) {
    std::u16string type = section.typeAsString().value_or(u"");
    if (!type.empty()) type = platform::upper(type.substr(0, 1)) + type.substr(1);
    return platform::format(platform::localized(u"New %@"), {type});
}

// The caret and selection colour of the editor over a section.
std::optional<platform::Color> editorTint(const model::Section& section) {
    if (platform::UserDefaults::standard().boolean(shell::TintColorDefaultsKey)) return sectionColor(section);
    shell::Theme& theme = shell::theme();
    auto rgba = shell::dm_colorWithColorLight(theme.editorColor(), theme.darkEditorColor()).rgba();
    if (!rgba) return std::nullopt;
    auto darker = [](double part) { return std::max(part - kTintDarkening, 0.0); };
    return platform::Color::rgba(darker(rgba->red), darker(rgba->green), darker(rgba->blue), rgba->alpha);
}

}  // namespace

DocumentTaskView::DocumentTaskView() {
    auto& center = platform::NotificationCenter::defaultCenter();
    auto remember = [this](const platform::Notification& posted) { rememberEditedLine(posted.object); };
    auto forget = [this](const platform::Notification&) { editedLineAcrossUndo_.reset(); };
    willUndo_ = center.observe(std::string(platform::NSUndoManagerWillUndoChangeNotification), nullptr, remember);
    willRedo_ = center.observe(std::string(platform::NSUndoManagerWillRedoChangeNotification), nullptr, remember);
    didUndo_ = center.observe(std::string(platform::NSUndoManagerDidUndoChangeNotification), nullptr, forget);
    didRedo_ = center.observe(std::string(platform::NSUndoManagerDidRedoChangeNotification), nullptr, forget);
}
DocumentTaskView::~DocumentTaskView() { detachFromFieldEditor(); }

std::shared_ptr<RowCell> DocumentTaskView::newRowCell() { return std::make_shared<IPhoneDocumentViewCell>(); }

IPhoneDocumentViewFieldEditor* DocumentTaskView::placedEditor() const {
    IPhoneDocumentViewFieldEditor* editor = IPhoneDocumentViewFieldEditor::existingInstance();
    return editor && editor->superview() == this ? editor : nullptr;
}

void DocumentTaskView::detachFromFieldEditor() {
    IPhoneDocumentViewFieldEditor* editor = IPhoneDocumentViewFieldEditor::existingInstance();
    if (editor && isFieldEditorDelegate(editor->delegate)) editor->delegate = nullptr;
    if (fieldEditorTextExpander_) fieldEditorTextExpander_->nextDelegate = nullptr;
}

platform::TextInputDelegate* DocumentTaskView::fieldEditorDelegate() {
    if (!shell::applicationHub().textExpanderEnabled()) return this;
    if (!fieldEditorTextExpander_) {
        fieldEditorTextExpander_ = std::make_unique<platform::SnippetExpansionClient>(kSnippetClientName, kSnippetCallbackScheme);
        fieldEditorTextExpander_->setUndoEnabled(false);
    }
    if (fieldEditorTextExpander_->nextDelegate != this) fieldEditorTextExpander_->nextDelegate = this;
    return fieldEditorTextExpander_.get();
}

bool DocumentTaskView::isFieldEditorDelegate(const platform::TextInputDelegate* delegate) const {
    return delegate && (delegate == this || delegate == fieldEditorTextExpander_.get());
}

platform::Rect DocumentTaskView::fieldEditorFrameForRow(const model::Section& section, std::uint64_t row) {
    return platform::inset(IPhoneDocumentViewCell::textRectForSection(section, rectForRow(row)), -kEditorOutset,
                           -kEditorOutset);
}

model::Section* DocumentTaskView::shownEditedItem() {
    if (!editedItem_) return nullptr;
    model::SectionPtr item = editedItem_->lock();
    if (!item || item->tree() != editedItemTree_) item = lineInPlaceOfEditedItem();
    if (!item || item->tree() != editedItemTree_ || rowForSection(item.get()) == kRowNotFound) return nullptr;
    return item.get();   // the tree keeps it
}

void DocumentTaskView::rememberEditedLine(const void* undoManager) {
    editedLineAcrossUndo_.reset();
    const IPhoneDocumentViewFieldEditor* editor = placedEditor();
    if (!editor || !editedItemTree_ || undoManager != editedItemTree_->undoManager()) return;
    model::Section* item = shownEditedItem();
    if (!item) return;
    editedLineAcrossUndo_.emplace(*item);
    caretBeforeUndo_ = static_cast<std::size_t>(std::max<std::int64_t>(editor->selectedRange().location, 0));
}

model::SectionPtr DocumentTaskView::lineInPlaceOfEditedItem() {
    // Only while the remembered step is being replayed: any other change
    // that takes the item away ends its editing.
    if (!editedLineAcrossUndo_ || editedLineAcrossUndo_->tree() != editedItemTree_) return nullptr;
    const platform::UndoManager* history = editedItemTree_->undoManager();
    if (!history || !(history->isUndoing() || history->isRedoing())) return nullptr;
    model::Section* line = editedLineAcrossUndo_->line();
    if (!line) return nullptr;
    model::SectionPtr item = line->shared_from_this();
    editedItem_ = item;
    if (IPhoneDocumentViewFieldEditor* editor = placedEditor()) {
        // The editor shows the replayed text, so that no commit writes the text from before.
        const std::size_t caret = editedLineAcrossUndo_->caretIn(*line, caretBeforeUndo_);
        if (editor->text() != line->content()) {
            editor->setText(line->content());
            editor->setEndsInColonBlank(false);
        }
        editor->setSelectedRange({static_cast<std::int64_t>(caret), 0});
    }
    return item;
}

std::uint64_t DocumentTaskView::rowOfEditedItem(const model::Section& item) {
    const std::uint64_t row = editedRow();
    return row != kRowNotFound && sectionForRow(row) == &item ? row : rowForSection(&item);
}

void DocumentTaskView::setupFieldEditorForRow(std::uint64_t row) {
    commitFieldEditor();
    if (row == kRowNotFound) {
        removeFieldEditor();
        return;
    }
    // A document just installed gets its records a moment later; an editor asked for sooner
    // (Return in its title) brings them in first, so that it lies over a row the view has.
    if (!isUpdating() && rowDatas().size() != numberOfRows()) reloadData();
    // Bound before the marker moves: the marker's batch already asks who is edited.
    model::Section* section = sectionForRow(row);
    if (section) {
        editedItem_ = section->weak_from_this();
        editedItemTree_ = section->tree();
    } else {
        editedItem_.reset();
    }
    std::shared_ptr<IPhoneDocumentViewFieldEditor> editor = IPhoneDocumentViewFieldEditor::sharedInstance();
    // Taken from the outline view of another window: that one's editing ends first, its typing
    // one undo step of its own document.
    if (auto* other = dynamic_cast<DocumentTaskView*>(editor->superview()); other && other != this)
        other->removeFieldEditor();
    setEditedRow(row);
    // A row without a section stays the edited row, but the editor is neither moved nor refilled.
    if (!section) return;
    editor->setFrame(fieldEditorFrameForRow(*section, row));
    editor->setText(section->content());
    editor->setEndsInColonBlank(false);
    editor->setFont(sectionFont(*section));
    editor->setTextColor(sectionColor(*section));
    editor->setPlaceholderText(placeholderForSection(*section));
    if (platform::TextInputDelegate* delegate = fieldEditorDelegate(); editor->delegate != delegate)
        editor->delegate = delegate;
    if (editor->superview() == this)
        bringSubviewToFront(editor.get());
    else
        addSubview(editor);
    if (TaskViewDelegate* delegate = taskDelegate()) delegate->fieldEditorPlaced(*this);
}

void DocumentTaskView::beginFieldEditorForRow(std::uint64_t row) {
    setupFieldEditorForRow(row);
    if (IPhoneDocumentViewFieldEditor* editor = placedEditor()) editor->becomeFirstResponder();
}

void DocumentTaskView::beginFieldEditorForRowAtPoint(platform::Point point) {
    const std::uint64_t row = rowAtPoint(point);
    if (row == kRowNotFound) return;
    setupFieldEditorForRow(row);
    IPhoneDocumentViewFieldEditor* editor = placedEditor();
    if (!editor) return;
    myMakeSelectionWithPoint(*editor, editor->convertFrom(point, this));
    const platform::Range selection = editor->selectedRange();
    editor->becomeFirstResponder();
    // Becoming first responder must not move the caret.
    editor->setSelectedRange(selection);
}

void DocumentTaskView::scrollFieldEditorToVisible(bool animated) {
    IPhoneDocumentViewFieldEditor* editor = placedEditor();
    if (!editor) return;
    platform::Rect rect = myRectForSelection(*editor, editor->selectedRange());
    rect.size.height += kSelectionMargin;
    scrollRectToVisible(editor->convert(rect, this), animated);
}

void DocumentTaskView::commitFieldEditor() {
    IPhoneDocumentViewFieldEditor* editor = IPhoneDocumentViewFieldEditor::existingInstance();
    // The editor is shared: once another outline view took it, its text is that view's row's.
    if (editedRow() == kRowNotFound || !editor || editor->superview() != this || !editor->uncommitedChanges()) return;
    editor->setUncommitedChanges(false);
    if (editor->endsInColonBlank()) {
        editor->setEndsInColonBlank(false);
        if (const std::u16string& text = editor->text(); !text.empty() && text.back() == u' ')
            editor->setText(text.substr(0, text.size() - 1));
    }
    // Its item is gone: the text belonged to it and goes nowhere else.
    model::Section* section = shownEditedItem();
    if (!section) return;
    if (section->content() != editor->text()) section->setContent(editor->text());
    if (TaskViewDelegate* delegate = taskDelegate()) {
        // With the keyboard up the save waits until it has gone.
        if (editor->isFirstResponder())
            delegate->setSaveToDiskWhenKeyboardDidHide(true);
        else
            delegate->saveToDisk();
    }
    if (section->tree()) section->tree()->commitCurrentPatch(platform::localized(u"Typing"));
}

void DocumentTaskView::removeFieldEditor() {
    IPhoneDocumentViewFieldEditor* editor = IPhoneDocumentViewFieldEditor::existingInstance();
    if (!editor || !editor->superview()) return;
    if (editor->superview() != this) {
        // Another window's outline view holds the shared editor: only this one's editing ends.
        editedItem_.reset();
        if (editedRow() != kRowNotFound) setEditedRow(kRowNotFound);
        return;
    }
    // What the editor's end of editing would commit, had it still been connected.
    commitFieldEditor();
    beginUpdates();
    // Let go of the editor first, so that its end of editing does not come back here.
    editor->delegate = nullptr;
    if (fieldEditorTextExpander_) fieldEditorTextExpander_->nextDelegate = nullptr;
    // The keyboard commands come here, unless another field took the keyboard from the
    // editor (a new folder's title, say).
    const platform::Window* shownIn = window();
    const platform::Responder* focused =
        shownIn ? (shownIn->firstResponder() ? shownIn->firstResponder() : shownIn->incomingFirstResponder()) : nullptr;
    if (!focused || focused == editor) becomeFirstResponder();
    editor->removeFromSuperview();
    editor->setUncommitedChanges(false);
    editedItem_.reset();
    setEditedRow(kRowNotFound);
    endUpdates();
}

void DocumentTaskView::commitAndRemoveFieldEditor() {
    commitFieldEditor();
    removeFieldEditor();
}

void DocumentTaskView::updatedFieldEditorForRow(std::uint64_t row) {
    IPhoneDocumentViewFieldEditor* editor = placedEditor();
    if (!editor || !editedItem_) return;
    model::Section* section = shownEditedItem();
    if (!section) {
        // The batch took the item away (or replaced its tree): the editor goes with it.
        removeFieldEditor();
        return;
    }
    row = rowOfEditedItem(*section);
    if (row != editedRow()) {
        // The marker follows the item; its own batch brings the editor here again.
        setEditedRow(row);
        return;
    }
    editor->setTintColor(editorTint(*section));
    const platform::Rect frame = fieldEditorFrameForRow(*section, row);
    if (!(editor->frame() == frame)) editor->setFrame(frame);
    if (editor->text() != section->content()) {
        editor->setText(section->content());
        editor->setEndsInColonBlank(false);
    }
    const platform::Font font = sectionFont(*section);
    if (!(editor->font() == font)) editor->setFont(font);
    const platform::Color color = sectionColor(*section);
    if (!(editor->textColor() == color)) editor->setTextColor(color);
    std::u16string placeholder = placeholderForSection(*section);
    if (editor->placeholderText() != placeholder) editor->setPlaceholderText(std::move(placeholder));
}

bool DocumentTaskView::shouldChange(platform::TextInput& input, platform::Range range, std::u16string_view text) {
    TaskViewDelegate* delegate = taskDelegate();
    auto* editor = dynamic_cast<platform::TextView*>(&input);
    // A change that reaches the colon rule's blank makes it the user's.
    if (auto* fieldEditor = dynamic_cast<IPhoneDocumentViewFieldEditor*>(&input);
        fieldEditor && range.end() >= static_cast<std::int64_t>(fieldEditor->text().size()))
        fieldEditor->setEndsInColonBlank(false);
    if (!delegate || !editor) return true;
    return delegate->fieldEditorShouldChangeTextInRange(*this, *editor, range, text);
}

void DocumentTaskView::didChange(platform::TextInput& input) {
    auto* editor = dynamic_cast<IPhoneDocumentViewFieldEditor*>(&input);
    if (!editor) return;
    editor->setUncommitedChanges(true);
    if (editedRow() == kRowNotFound) return;
    // Written only into the edited item, never into whatever now has its row.
    model::Section* section = shownEditedItem();
    if (!section) return;
    const std::uint64_t row = rowOfEditedItem(*section);
    if (editor->text().empty() || section->content().empty()) editor->setNeedsDisplay();
    const platform::Size unbounded{bounds().size.width, std::numeric_limits<double>::max()};
    // The row's measured height, when it has one, saves laying its text out again.
    const std::optional<double> measured = measuredHeightOfRow(row, unbounded.width);
    const double heightBefore = measured ? *measured : outline_view::sizeThatFits(*section, unbounded).height;
    if (section->content() != editor->text()) section->setContent(editor->text());
    if (outline_view::sizeThatFits(*section, unbounded).height != heightBefore) {
        // The rows below move at once.
        reloadRows({row}, false);
        editor->setFrame(fieldEditorFrameForRow(*section, row));
    }
    layoutSubviews();
    scrollFieldEditorToVisible(false);
}

void DocumentTaskView::didEndEditing(platform::TextInput& input) {
    if (isFieldEditorDelegate(input.delegate)) input.delegate = nullptr;
    if (fieldEditorTextExpander_) fieldEditorTextExpander_->nextDelegate = nullptr;
    commitFieldEditor();
    removeFieldEditor();
}

std::vector<platform::KeyCommand> DocumentTaskView::keyCommands() const {
    std::vector<platform::KeyCommand> commands = taskViewKeyCommands(*this);
    // A desktop keyboard's forward Delete deletes the selected rows as Backspace does.
    commands.push_back({platform::key::Delete, 0, platform::Selector("delete:"), platform::localized(u"Delete")});
    return commands;
}

bool DocumentTaskView::canPerformAction(platform::Selector action, const void*) const {
    if (action == IPhoneDocumentViewFieldEditor::IndentEditedItem || action == IPhoneDocumentViewFieldEditor::OutdentEditedItem) {
        const IPhoneDocumentViewFieldEditor* editor = placedEditor();
        return editor && editor->isFirstResponder() && taskDelegate();
    }
    return taskViewCanPerformKeyCommand(*this, action);
}

bool DocumentTaskView::perform(platform::Selector action, const void* sender) {
    // Tab and shift-tab in the editor: the edited item (the only one selected) moves a level.
    if (action == IPhoneDocumentViewFieldEditor::IndentEditedItem || action == IPhoneDocumentViewFieldEditor::OutdentEditedItem) {
        if (!canPerformAction(action, sender)) return false;
        if (action == IPhoneDocumentViewFieldEditor::IndentEditedItem)
            taskDelegate()->moveItemRight();
        else
            taskDelegate()->moveItemLeft();
        return true;
    }
    if (!taskViewCanPerformKeyCommand(*this, action)) return false;
    if (action == key_action::BringKeyboardEditor) {
        bringKeyboardEditor();
        return true;
    }
    if (action == key_action::OpenSettings || action == key_action::OpenFonts) {
        presentSettingsFromView(*this, action == key_action::OpenFonts);
        return true;
    }
    TaskViewDelegate* delegate = taskDelegate();
    return delegate && sendKeyCommandToDelegate(*delegate, action, sender);
}

void DocumentTaskView::bringKeyboardEditor() {
    std::vector<model::Section*> selected = selectedSections();
    beginFieldEditorForRow(selected.empty() ? kRowNotFound : rowForSection(selected.back()));
}

}  // namespace outline_view
