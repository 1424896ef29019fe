// Taps in the margins beside the rows move the row editor's caret.

#include "outline_view/document_task_view.hpp"
#include "platform/foundation/text.hpp"
#include "support/string_helpers.hpp"

namespace outline_view {

namespace {

// The editor while it has the keyboard, else nullptr.
IPhoneDocumentViewFieldEditor* typingEditor() {
    IPhoneDocumentViewFieldEditor* editor = IPhoneDocumentViewFieldEditor::existingInstance();
    return editor && editor->isFirstResponder() ? editor : nullptr;
}

void putCaret(IPhoneDocumentViewFieldEditor& editor, std::size_t at) {
    editor.setSelectedRange({static_cast<std::int64_t>(at), 0});
}

// The typing editor and the ends of its selection.
struct TypingSelection {
    IPhoneDocumentViewFieldEditor* editor = nullptr;
    std::size_t start = 0, end = 0;
};

TypingSelection typingSelection() {
    IPhoneDocumentViewFieldEditor* editor = typingEditor();
    if (!editor) return {};
    const platform::Range selection = editor->selectedRange();
    return {editor, static_cast<std::size_t>(selection.location),
            static_cast<std::size_t>(selection.location + selection.length)};
}

}  // namespace

void DocumentTaskView::singleTapInMarginLocation(double, bool isLeftMargin) {
    const auto [editor, start, end] = typingSelection();
    if (!editor) return;
    const std::u16string& text = editor->text();
    // A character is a grapheme: the caret never splits one.
    if (isLeftMargin)
        putCaret(*editor, start == 0 ? 0 : platform::previousGrapheme(text, start));
    else
        putCaret(*editor, end < text.size() ? platform::nextGrapheme(text, end) : start);
}

void DocumentTaskView::doubleTapInMarginLocation(double, bool isLeftMargin) {
    const auto [editor, start, end] = typingSelection();
    if (!editor) return;
    const std::u16string& text = editor->text();
    if (isLeftMargin)
        putCaret(*editor, start > 0 ? shell::nextWordFromIndex(text, start, false) : start);
    else
        putCaret(*editor, end < text.size() ? shell::nextWordFromIndex(text, end, true) : start);
}

}  // namespace outline_view
