// The document controller's side of tag completion: the pair that watches
// the shared row editor, made when the outline view loads and again when
// editing begins in it while another document's pair is attached.

#include "document/tag_completion_source.hpp"
#include "document/task_view_controller.hpp"
#include "outline_view/iphone_document_view_field_editor.hpp"
#include "outline_view/rl_text_suggestion_controller.hpp"
#include "platform/foundation/user_defaults.hpp"
#include "shell/defaults_keys.hpp"

namespace document {

void TaskViewController::installTagCompletion() {
    if (!platform::UserDefaults::standard().boolean(shell::TagsDetectorKey)) return;
    if (!tagCompletionSource_)
        tagCompletionSource_ = std::make_shared<TagCompletionSource>(
            [this]() -> const model::Tree* { return tree_.get(); },
            [this]() -> const model::Section* {
                std::shared_ptr<outline_view::DocumentTaskView> outline =
                    std::dynamic_pointer_cast<outline_view::DocumentTaskView>(viewIfLoaded());
                if (!outline) return nullptr;
                std::vector<model::Section*> selected = outline->selectedSections();
                return selected.empty() ? nullptr : selected.back();
            });
    auto display = std::make_shared<outline_view::RLTextSuggestionDisplayController>();
    display->setDataSource(tagCompletionSource_);
    std::shared_ptr<outline_view::IPhoneDocumentViewFieldEditor> editor =
        outline_view::IPhoneDocumentViewFieldEditor::sharedInstance();
    // Attaching the new pair lets go of the one an earlier document made.
    auto watcher = std::make_shared<outline_view::RLTextSuggestionController>(*editor, display);
    watcher->setSuggestionType(outline_view::RLTextSuggestionController::kTagSuggestion);
    tagCompletionWatcher_ = watcher;
    editor->setTextSuggestionController(std::move(watcher));
}

void TaskViewController::fieldEditorPlaced(outline_view::TaskView&) {
    const outline_view::IPhoneDocumentViewFieldEditor* editor =
        outline_view::IPhoneDocumentViewFieldEditor::existingInstance();
    if (!editor || editor->textSuggestionController() == tagCompletionWatcher_.lock().get()) return;
    installTagCompletion();
}

}  // namespace document
