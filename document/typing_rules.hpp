#pragma once
// The typing rules of an open document's row editor: keystrokes at a line's
// edges become outline edits. A space at the start indents, backspace at the
// start outdents or joins the item to the one above, a colon at the end
// makes a project, a line break splits the item (on an empty line it cycles
// the item's type), pasted lines become items.

#include <string_view>

#include "platform/foundation/text.hpp"

namespace model {
class Section;
}

namespace outline_view {
class DocumentTaskView;
class IPhoneDocumentViewFieldEditor;
class TaskView;
}  // namespace outline_view

namespace platform {
class TextView;
}

namespace document {

class OpenDocument;

class TypingRules {
public:
    explicit TypingRules(OpenDocument& document) : document_(document) {}

    // False when a rule made the change itself.
    bool fieldEditorShouldChangeTextInRange(outline_view::TaskView& view, platform::TextView& fieldEditor,
                                            platform::Range range, std::u16string_view replacementText);

private:
    bool joinOrOutdentAtStart(outline_view::DocumentTaskView& outline, outline_view::IPhoneDocumentViewFieldEditor& editor,
                              model::Section& item);
    bool typeColonAtEnd(outline_view::IPhoneDocumentViewFieldEditor& editor, model::Section& item, platform::Range range);
    bool splitAtLineBreak(outline_view::DocumentTaskView& outline, outline_view::IPhoneDocumentViewFieldEditor& editor,
                          model::Section& item, platform::Range range, std::u16string_view replacement);

    OpenDocument& document_;
};

}  // namespace document
