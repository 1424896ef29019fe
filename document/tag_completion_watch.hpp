#pragma once
// An open document's side of tag completion: the pair that watches the
// shared row editor, made when the outline view loads and again when
// editing begins in it while another document's pair is attached. Only
// while TagsDetectorKey is on.

#include <memory>

namespace outline_view {
class RLTextSuggestionController;
}

namespace document {

class OpenDocument;
class TagCompletionSource;

class TagCompletionWatch {
public:
    explicit TagCompletionWatch(OpenDocument& document) : document_(document) {}

    // Attaching the new pair lets go of the one an earlier document made.
    void install();
    // Editing begins in the document: the editor, shared by every document, offers its tags.
    void editorPlaced();
    const std::shared_ptr<TagCompletionSource>& source() const { return source_; }

private:
    OpenDocument& document_;
    std::shared_ptr<TagCompletionSource> source_;
    // The suggestion controller this document last attached to the shared editor.
    std::weak_ptr<outline_view::RLTextSuggestionController> watcher_;
};

}  // namespace document
