/*
 * Connects one document to the row editor that all documents share. Installing builds a display
 * fed by this document's source and a controller watching the editor; when editing begins, the
 * attached controller is compared with this document's own, and a new pair is installed if they
 * differ.
 */
#include "document/tag_completion_watch.hpp"

#include "document/open_document.hpp"
#include "document/tag_completion_source.hpp"
#include "outline_view/document_task_view.hpp"
#include "outline_view/iphone_document_view_field_editor.hpp"
#include "outline_view/rl_text_suggestion_controller.hpp"
#include "platform/foundation/user_defaults.hpp"
#include "shell/defaults_keys.hpp"

namespace document {

void TagCompletionWatch::install() {
    if (!platform::UserDefaults::standard().boolean(shell::TagsDetectorKey)) return;
    // One source serves repeated installs, because its functions ask the document anew for the
    // tree and the outline each time.
    if (!source_)
        source_ = std::make_shared<TagCompletionSource>(
            [this]() -> const model::Tree* { return document_.tree(); },
            [this]() -> const model::Section* {
                std::shared_ptr<outline_view::DocumentTaskView> outline = document_.loadedTaskView();
                if (!outline) return nullptr;
                std::vector<model::Section*> selected = outline->selectedSections();
                // With several rows selected the last one counts as the item.
                return selected.empty() ? nullptr : selected.back();
            });
    auto display = std::make_shared<outline_view::RLTextSuggestionDisplayController>();
    display->setDataSource(source_);
    std::shared_ptr<outline_view::IPhoneDocumentViewFieldEditor> editor =
        outline_view::IPhoneDocumentViewFieldEditor::sharedInstance();
    auto watcher = std::make_shared<outline_view::RLTextSuggestionController>(*editor, display);
    watcher->setSuggestionType(outline_view::RLTextSuggestionController::kTagSuggestion);
    // Kept before the move below empties the local pointer, and kept weakly so that the document
    // does not prolong the controller's life.
    watcher_ = watcher;
    editor->setTextSuggestionController(std::move(watcher));
}

void TagCompletionWatch::editorPlaced() {
    const outline_view::IPhoneDocumentViewFieldEditor* editor =
        outline_view::IPhoneDocumentViewFieldEditor::existingInstance();
    if (!editor || editor->textSuggestionController() == watcher_.lock().get()) return;
    install();
}

}  // namespace document
