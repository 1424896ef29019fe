#pragma once
// The one in-place row editor of the process: a text view laid over the
// text of the edited row by an outline view, in the row's font and colour.
// It draws a hint while empty, keeps its caret 25 points tall whatever the
// font, and gives up the keyboard on command-K. Tab and shift-tab indent and
// outdent the edited item: a tab typed at the start of its text would change
// the line's level once the file is read again.

#include <memory>
#include <string>

#include "platform/ui/text_view.hpp"

namespace outline_view {

class RLTextSuggestionController;

class IPhoneDocumentViewFieldEditor : public platform::TextView {
public:
    static constexpr double kCaretHeight = 25;
    // Tab and shift-tab, performed by the outline view that holds the editor.
    static constexpr platform::Selector IndentEditedItem{"indentEditedItem:"};
    static constexpr platform::Selector OutdentEditedItem{"outdentEditedItem:"};

    // Made on first use (one per platform context); the paper background is
    // set again on every call.
    static std::shared_ptr<IPhoneDocumentViewFieldEditor> sharedInstance();
    // The shared editor when it has been made, else nullptr.
    static IPhoneDocumentViewFieldEditor* existingInstance();

    // No scrolling of its own, opaque, drawing beyond its bounds.
    explicit IPhoneDocumentViewFieldEditor(platform::Rect frame = {});

    // The row's text changed here and is not yet committed; the document
    // controller sets it after edits its typing rules make themselves.
    bool uncommitedChanges() const { return uncommitedChanges_; }
    void setUncommitedChanges(bool changes) { uncommitedChanges_ = changes; }

    // The blank the colon rule puts after a colon typed at the end, while it
    // is still the text's last character: the end of editing takes it away,
    // so the row is written with the characters typed into it.
    bool endsInColonBlank() const { return endsInColonBlank_; }
    void setEndsInColonBlank(bool blank) { endsInColonBlank_ = blank; }

    // Drawn while the text is empty.
    const std::u16string& placeholderText() const { return placeholderText_; }
    void setPlaceholderText(std::u16string text);

    // Tag completion's watcher of this editor, owned by it; a new one
    // replaces (and so stops) the one before.
    void setTextSuggestionController(std::shared_ptr<RLTextSuggestionController> controller);
    RLTextSuggestionController* textSuggestionController() const { return textSuggestionController_.get(); }

    // The keyboard's look and accessory, then the platform's first-responder change.
    bool becomeFirstResponder() override;
    // Gives up first responder, which ends editing of the row.
    void hideKeyboardEditor();

    platform::Rect caretRect(std::size_t position) const override;
    std::vector<platform::KeyCommand> keyCommands() const override;
    bool canPerformAction(platform::Selector action, const void* sender) const override;
    bool perform(platform::Selector action, const void* sender) override;
    // The text's edit menu only while the row is typed in; the row stays in editing.
    bool contextMenuRequested(const platform::ContextMenuRequest& request) override;
    void draw(platform::Context& context, platform::Rect dirty) override;

    std::string className() const override { return "IPhoneDocumentViewFieldEditor"; }

private:
    platform::Color placeholderColor() const;

    bool uncommitedChanges_ = false;
    bool endsInColonBlank_ = false;
    std::u16string placeholderText_;
    platform::ObserverToken textObserver_;
    std::shared_ptr<RLTextSuggestionController> textSuggestionController_;
};

}  // namespace outline_view
