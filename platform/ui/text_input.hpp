#pragma once
// The one editing core under TextView and TextField: the text, the selected
// range, the user-edit path with its delegate calls in the platform's order,
// programmatic changes that tell observers only, the input method's
// pre-edit, caret geometry, and editing that follows the first responder.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/observer_token.hpp"
#include "platform/foundation/text.hpp"
#include "platform/graphics/text_layout.hpp"
#include "platform/ui/context_menu_request.hpp"
#include "platform/ui/control.hpp"

namespace platform {

class TextInput;

enum class KeyboardType { Default, ASCIICapable, NumbersAndPunctuation, URL, NumberPad, PhonePad, EmailAddress, DecimalPad, WebSearch };
enum class ReturnKey { Default, Go, Join, Next, Route, Search, Send, Done };
enum class KeyboardAppearance { Default, Dark, Light };
enum class Autocapitalization { None, Words, Sentences, AllCharacters };

// The desktop's standard editing keys, as the host recognises them (Home,
// End, Delete, Shift with a move, Ctrl with a move, copy, cut, paste, select all).
enum class EditKey {
    Left, Right, WordLeft, WordRight, LineStart, LineEnd, Up, Down, TextStart, TextEnd,
    SelectLeft, SelectRight, SelectWordLeft, SelectWordRight, SelectLineStart, SelectLineEnd, SelectUp, SelectDown,
    SelectTextStart, SelectTextEnd,
    DeleteForward, DeleteWordBackward, DeleteWordForward,
    Cut, Copy, Paste, SelectAll,
};

// One protocol for TextView and TextField.
struct TextInputDelegate {
    virtual ~TextInputDelegate() = default;
    virtual bool shouldBeginEditing(TextInput&) { return true; }
    virtual bool shouldEndEditing(TextInput&) { return true; }
    virtual void didBeginEditing(TextInput&) {}
    virtual void didEndEditing(TextInput&) {}
    virtual bool shouldChange(TextInput&, Range, std::u16string_view) { return true; }
    virtual void didChangeSelection(TextInput&) {}
    virtual void didChange(TextInput&) {}
    virtual bool shouldReturn(TextInput&) { return true; }
    virtual bool shouldClear(TextInput&) { return true; }
    // The desktop's Escape while editing, before the editing ends: true when
    // the delegate ended it its own way (a search ends), false lets the window
    // end it and hand the keys back.
    virtual bool escapePressed(TextInput&) { return false; }
};

class TextInput : public Control, public ContextMenuResponder {
public:
    explicit TextInput(Rect frame = {});
    ~TextInput() override;

    const std::u16string& text() const { return text_; }
    // Programmatic: tells the observers, not the delegate; the caret goes to
    // the end and any pre-edit is cancelled.
    void setText(std::u16string text);
    Range selectedRange() const { return selection_; }
    // Programmatic and clamped to the text.
    void setSelectedRange(Range range);

    // The user-edit path: (1) shouldChange, where false ends it; (2) the
    // text and selection change; (3) selection observers, didChangeSelection;
    // (4) didChange, then the change notification (a field also sends
    // EditingChanged); (5) text observers.
    void insertText(std::u16string_view text);
    void deleteBackward();   // one grapheme, or the selection
    void replace(Range range, std::u16string_view text);
    void insertTextAsTyped(std::u16string_view text);   // as insertText, never through the pasteboard
    void paste();
    void cut();
    void copy();
    void selectAll(bool showMenu = true);

    // Keys that type no character: "\b", "\r", "\t", the left and right
    // arrows. False for any other input.
    bool handleKey(std::u16string_view input, std::uint32_t modifiers = 0);
    // A standard editing key: moves the caret (Shift: extends the selection
    // from its anchor), deletes through the user-edit path, or runs the edit
    // action the input can perform now. False when it does nothing here.
    bool handleEditKey(EditKey key);

    // Undo and Redo of the typing, for inputs that keep a history of their
    // own (text fields; the row editor's undo is its document's). Each run of
    // typed characters is one step; a programmatic text change and the end
    // of editing forget the history. False when there is nothing to undo.
    virtual bool keepsOwnUndoHistory() const { return false; }
    bool undoTyping();
    bool redoTyping();
    bool canUndoTyping() const { return !undoStack_.empty(); }
    bool canRedoTyping() const { return !redoStack_.empty(); }

    // The input method's pre-edit: kept out of the text, drawn by the host at
    // the caret. Committed text arrives through insertText, which ends it.
    const std::u16string& markedText() const { return markedText_; }
    void setMarkedText(std::u16string text);
    void unmarkText() { setMarkedText({}); }

    const Font& font() const { return font_; }
    void setFont(Font font);
    const Color& textColor() const { return textColor_; }
    void setTextColor(Color color);
    const std::optional<Color>& tintColor() const { return tintColor_; }
    void setTintColor(std::optional<Color> color);
    Alignment alignment() const { return alignment_; }
    void setAlignment(Alignment alignment);
    bool editable() const { return editable_; }
    void setEditable(bool editable) { editable_ = editable; }

    KeyboardAppearance keyboardAppearance = KeyboardAppearance::Default;
    KeyboardType keyboardType = KeyboardType::Default;
    ReturnKey returnKeyType = ReturnKey::Default;
    Autocapitalization autocapitalization = Autocapitalization::Sentences;
    int autocorrectionType = 0;
    bool secureTextEntry = false, smartInsertDelete = true;
    std::shared_ptr<View> accessoryView;
    TextInputDelegate* delegate = nullptr;   // not owned; a proxy may stand in front

    // The observers of "text" and "selectedTextRange".
    ObserverToken observeText(std::function<void()> observer);
    ObserverToken observeSelection(std::function<void()> observer);

    // In this view's coordinates.
    virtual Rect caretRect(std::size_t position) const;
    std::size_t closestPosition(Point point) const;
    // The union of the range's line rectangles; the caret for an empty range.
    Rect rectForRange(Range range) const;
    bool isEditing() const { return editing_; }

    // The keyboard look of inputs whose own is Default (the settings' proxy).
    static void setDefaultKeyboardAppearance(KeyboardAppearance appearance);
    static KeyboardAppearance defaultKeyboardAppearance();
    KeyboardAppearance effectiveKeyboardAppearance() const;

    // The text as laid out and drawn, and where its origin lies. The layout
    // is kept until its text, style, width or engine changes: a typed key
    // asks for it for the caret, the scroll to it and the drawing.
    const TextLayout& textLayout() const;
    virtual Point textOrigin() const = 0;

    bool canBecomeFirstResponder() const override;
    bool canResignFirstResponder() const override;
    void didBecomeFirstResponder() override;
    void didResignFirstResponder() override;
    bool canPerformAction(Selector action, const void* sender) const override;
    bool perform(Selector action, const void* sender) override;
    std::shared_ptr<View> inputAccessoryView() const override { return accessoryView; }

    // A right click or the Menu key: the text's edit menu (Cut, Copy, Paste,
    // Select, Select All, Undo, Redo) at the selection, the input edited first.
    bool contextMenuRequested(const ContextMenuRequest& request) override;

    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void draw(Context& context, Rect dirty) override;

protected:
    // The wrap width of the layout (INFINITY: one line).
    virtual double layoutWidth() const = 0;
    // Step 4's notification (and a field's EditingChanged).
    virtual void announceChange() = 0;
    virtual std::string_view didBeginEditingNotification() const = 0;
    virtual std::string_view didEndEditingNotification() const = 0;
    // Return typed by the user: a field asks shouldReturn, a view types "\n".
    virtual void returnPressed();
    // Steps 2 to 5 for an accepted change.
    void applyUserEdit(Range range, std::u16string_view text);
    // A selection change the user made: observers, then didChangeSelection.
    void userSelect(Range range);
    void notifySelectionObservers();
    void notifyTextObservers();
    std::u16string displayText() const;

private:
    struct Observers;
    struct Snapshot {
        std::u16string text;
        Range selection;
    };
    Range clamp(Range range) const;
    std::size_t caretMoved(EditKey key, std::size_t from) const;
    // Puts a snapshot back as one user edit of the differing middle.
    bool restore(const Snapshot& snapshot);
    void recordEdit(Range range, std::u16string_view text);
    void forgetHistory();

    std::u16string text_, markedText_;
    Range selection_;
    Font font_ = Font::system(17);
    Color textColor_ = Color::dynamic(Color::white(0), Color::white(1));
    std::optional<Color> tintColor_;
    Alignment alignment_ = Alignment::Left;
    bool editable_ = true, editing_ = false;
    Point touchDown_;
    std::shared_ptr<Observers> textObservers_, selectionObservers_;
    // The end of the selection that stays while Shift extends it.
    std::optional<std::int64_t> anchor_;
    std::vector<Snapshot> undoStack_, redoStack_;
    std::int64_t typingEnd_ = -1;   // where the current run of typing goes on; -1: none
    bool restoring_ = false;
    mutable std::optional<TextLayout> layout_;
    mutable const TextEngine* layoutEngine_ = nullptr;
    mutable bool layoutSecure_ = false;
};

}  // namespace platform
