/*
 * Holds an editable UTF-16 text with its selection, undo history and cached layout, and turns
 * keys, touches and menu actions into changes to them. Typed, pasted and deleted text goes through
 * replace, which asks the delegate, and on to applyUserEdit, which changes the text and then tells
 * everyone. Code that calls setText or setSelectedRange skips the delegate and reaches just the
 * observers. Drawing, hit testing and caret geometry share the layout from textLayout, shifted by
 * textOrigin into the view's coordinates. Gaining and losing first responder status starts and
 * ends an editing session, and the undo history ends with it.
 */
#include "platform/ui/text_input.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "platform/foundation/notification_center.hpp"
#include "platform/foundation/pasteboard.hpp"
#include "platform/graphics/context.hpp"
#include "platform/graphics/graphics_environment.hpp"
#include "platform/ui/application.hpp"
#include "platform/ui/edit_menu.hpp"
#include "platform/ui/key_command.hpp"
#include "platform/ui/keyboard.hpp"
#include "platform/ui/standard_actions.hpp"

namespace platform {
namespace {

// Stands in for inputs whose own appearance is left at Default; see effectiveKeyboardAppearance.
KeyboardAppearance gDefaultKeyboardAppearance = KeyboardAppearance::Default;

// A touch that ends farther than this from where it began neither starts editing nor moves the
// caret.
constexpr double kTapSlop = 10;

}  // namespace

// Registered observers of one property; a token removes its entry even
// after the input is gone.
struct TextInput::Observers {
    std::vector<std::pair<std::uint64_t, std::function<void()>>> entries;
    // Ids rise and are not reused, so an old token cannot remove a later observer.
    std::uint64_t next = 1;

    static ObserverToken add(const std::shared_ptr<Observers>& self, std::function<void()> observer) {
        std::uint64_t id = self->next++;
        self->entries.emplace_back(id, std::move(observer));
        // The token holds the list weakly: it does not keep the list alive, and does nothing once
        // the list is gone.
        std::weak_ptr<Observers> weak = self;
        return ObserverToken([weak, id] {
            if (auto list = weak.lock())
                std::erase_if(list->entries, [id](const auto& e) { return e.first == id; });
        });
    }
    void fire() const {
        // An observer may add or remove entries while it runs, so the loop walks a copy and looks
        // each id up in the live list. One removed meanwhile is not called; one added meanwhile
        // waits for the next change.
        auto snapshot = entries;
        for (const auto& [id, observer] : snapshot)
            if (std::any_of(entries.begin(), entries.end(), [id = id](const auto& e) { return e.first == id; }))
                observer();
    }
};

TextInput::TextInput(Rect frame)
    : Control(frame), textObservers_(std::make_shared<Observers>()), selectionObservers_(std::make_shared<Observers>()) {}

TextInput::~TextInput() {
    // Asking ifMade avoids creating a keyboard or a menu just to tell it that an input is going
    // away.
    if (Keyboard* keyboard = Keyboard::ifMade(); keyboard && keyboard->input() == this) keyboard->inputDidResign(*this);
    if (EditMenu* menu = EditMenu::ifMade()) menu->targetViewDidGoAway(this);
}

Range TextInput::clamp(Range range) const {
    auto size = static_cast<std::int64_t>(text_.size());
    // The location is clamped first, then the length to what remains. In a text of 5 units {3, 10}
    // becomes {3, 2}, {-2, 4} becomes {0, 4} and {9, 1} becomes {5, 0}.
    std::int64_t location = std::clamp<std::int64_t>(range.location, 0, size);
    std::int64_t length = std::clamp<std::int64_t>(range.length, 0, size - location);
    return {location, length};
}

// Works on a read-only input too. The history is dropped because its snapshots belong to the
// earlier text, and the caret goes to the end. Text and selection are both in place before an
// observer runs.
void TextInput::setText(std::u16string text) {
    markedText_.clear();
    forgetHistory();
    anchor_.reset();
    // Compared here because the next line moves the argument away.
    bool changed = text != text_;
    text_ = std::move(text);
    Range end{static_cast<std::int64_t>(text_.size()), 0};
    bool moved = !(end == selection_);
    selection_ = end;
    setNeedsDisplay();
    if (moved) notifySelectionObservers();
    if (changed) notifyTextObservers();
}

void TextInput::setSelectedRange(Range range) {
    range = clamp(range);
    anchor_.reset();
    // Set before the early return, so even selecting the same range ends the typing run and the
    // next character starts a new undo step.
    typingEnd_ = -1;
    if (range == selection_) return;
    selection_ = range;
    setNeedsDisplay();
    notifySelectionObservers();
}

void TextInput::replace(Range range, std::u16string_view text) {
    if (!editable_) return;
    range = clamp(range);
    // Asked before the test for an empty change, so a backspace at the start still reaches the
    // delegate.
    if (delegate && !delegate->shouldChange(*this, range, text)) return;
    if (range.length == 0 && text.empty()) return;   // nothing to change (backspace at the start)
    applyUserEdit(range, text);
}

// Makes the change without testing editable_ or asking the delegate; callers do both where needed.
void TextInput::applyUserEdit(Range range, std::u16string_view text) {
    range = clamp(range);
    // Must run before text_ changes, since it saves the old text and selection. While restore is
    // at work nothing is recorded.
    if (keepsOwnUndoHistory() && !restoring_) recordEdit(range, text);
    anchor_.reset();
    markedText_.clear();
    text_.replace(static_cast<std::size_t>(range.location), static_cast<std::size_t>(range.length), text);
    // The caret lands after the new text: replacing {2, 3} with 4 units puts it at 6.
    selection_ = {range.location + static_cast<std::int64_t>(text.size()), 0};
    setNeedsDisplay();
    notifySelectionObservers();
    // The delegate is tested again before each call, as an earlier callback may have cleared it.
    if (delegate) delegate->didChangeSelection(*this);
    if (delegate) delegate->didChange(*this);
    announceChange();
    notifyTextObservers();
}

void TextInput::insertText(std::u16string_view text) {
    // Committed text ends the input method's composition, accepted or not.
    if (!markedText_.empty()) setMarkedText({});
    // A lone line break goes to returnPressed, so a subclass can give Return another meaning. A
    // longer string that contains one is inserted as it is.
    if (text == u"\n" || text == u"\r") {
        returnPressed();
        return;
    }
    replace(selection_, text);
}

void TextInput::insertTextAsTyped(std::u16string_view text) { insertText(text); }

void TextInput::returnPressed() { replace(selection_, u"\n"); }

void TextInput::deleteBackward() {
    if (!markedText_.empty()) {   // the input method owns the key while composing
        markedText_.pop_back();
        setNeedsDisplay();
        return;
    }
    Range range = selection_;
    // A bare caret removes the whole grapheme before it: if that takes two units and ends at 5,
    // the range is {3, 2}. At the start the range stays empty.
    if (range.length == 0 && range.location > 0) {
        auto start = static_cast<std::int64_t>(previousGrapheme(text_, static_cast<std::size_t>(range.location)));
        range = {start, range.location - start};
    }
    replace(range, u"");
}

void TextInput::paste() {
    auto string = Pasteboard::general().string();
    if (!string) return;
    replace(selection_, *string);
}

void TextInput::copy() {
    if (selection_.length == 0 || secureTextEntry) return;
    Pasteboard::general().setString(text_.substr(static_cast<std::size_t>(selection_.location),
                                                 static_cast<std::size_t>(selection_.length)));
}

void TextInput::cut() {
    // editable_ is tested before copying, so a refused cut leaves the pasteboard as it was. If the
    // delegate then refuses the removal, the copy remains there.
    if (selection_.length == 0 || secureTextEntry || !editable_) return;
    copy();
    replace(selection_, u"");
}

void TextInput::selectAll(bool showMenu) {
    userSelect({0, static_cast<std::int64_t>(text_.size())});
    if (showMenu && !text_.empty()) {
        EditMenu& menu = EditMenu::shared();
        // Measured after userSelect, so the menu points at the new selection.
        menu.setTargetRect(rectForRange(selection_), this);
        menu.setVisible(true, true);
    }
}

// The counterpart of setSelectedRange that also tells the delegate. It clears anchor_, so a caller
// that extends a selection has to set the anchor afterwards.
void TextInput::userSelect(Range range) {
    range = clamp(range);
    anchor_.reset();
    typingEnd_ = -1;
    if (range == selection_) return;
    selection_ = range;
    setNeedsDisplay();
    notifySelectionObservers();
    if (delegate) delegate->didChangeSelection(*this);
}

// Returns false for input it does not know and leaves the text alone. With {2, 3} selected, the
// left arrow collapses to 2 and the right arrow to 5 without stepping further.
bool TextInput::handleKey(std::u16string_view input, std::uint32_t modifiers) {
    (void)modifiers;
    if (input == u"\b") {
        deleteBackward();
    } else if (input == u"\r" || input == u"\n") {
        insertText(u"\n");
    } else if (input == u"\t") {
        insertText(u"\t");
    } else if (input == key::LeftArrow) {
        auto from = static_cast<std::size_t>(selection_.location);
        std::size_t to = selection_.length > 0 ? from : previousGrapheme(text_, from);
        userSelect({static_cast<std::int64_t>(to), 0});
    } else if (input == key::RightArrow) {
        auto from = static_cast<std::size_t>(selection_.end());
        std::size_t to = selection_.length > 0 ? from : nextGrapheme(text_, from);
        userSelect({static_cast<std::int64_t>(to), 0});
    } else {
        return false;
    }
    return true;
}

namespace {

// Blanks and punctuation: what a word move passes over.
bool separatesWords(char16_t c) {
    // The limit of 0x80 keeps wider units out of isalnum, which accepts just unsigned char values.
    // Apart from the no-break space, units from 0x80 up count as parts of words.
    return c == u' ' || c == u'\t' || c == u'\n' || c == 0xa0 || (c < 0x80 && !std::isalnum(static_cast<unsigned char>(c)));
}

bool allSeparators(std::u16string_view text, std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i)
        if (!separatesWords(text[i])) return false;
    return true;
}

// Steps back over segments made of separators and stops at the start of the first one holding a
// word character. From the t in "one, two" it passes the blank and the comma and returns 0.
std::size_t wordStartBefore(std::u16string_view text, std::size_t from) {
    std::size_t p = from;
    while (p > 0) {
        std::size_t q = previousWordBoundary(text, p);
        bool blank = allSeparators(text, q, p);
        p = q;
        if (!blank) break;
    }
    return p;
}

std::size_t wordEndAfter(std::u16string_view text, std::size_t from) {
    std::size_t p = from;
    while (p < text.size()) {
        std::size_t q = nextWordBoundary(text, p);
        // Without an advance the loop would not end.
        if (q <= p) break;
        bool blank = allSeparators(text, p, q);
        p = q;
        if (!blank) break;
    }
    return p;
}

// The laid-out line a caret position belongs to.
std::size_t lineOf(const TextLayout& layout, std::size_t position) {
    // A position where two lines meet belongs to the later one: with lines {0, 5} and {5, 4},
    // position 5 is on the second. The end of the text, 9, matches no line and falls to the last.
    const auto& lines = layout.lines();
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (position < lines[i].start + lines[i].length) return i;
    return lines.empty() ? 0 : lines.size() - 1;
}

struct Movement {
    EditKey move;
    bool extend;
};

// Splits a selecting key into its plain movement and a flag, so caretMoved needs to know just the
// plain ones. Deletions and commands give nullopt and are handled later in handleEditKey.
std::optional<Movement> movementOf(EditKey key) {
    switch (key) {
        case EditKey::Left: case EditKey::Right: case EditKey::WordLeft: case EditKey::WordRight:
        case EditKey::LineStart: case EditKey::LineEnd: case EditKey::Up: case EditKey::Down:
        case EditKey::TextStart: case EditKey::TextEnd: return Movement{key, false};
        case EditKey::SelectLeft: return Movement{EditKey::Left, true};
        case EditKey::SelectRight: return Movement{EditKey::Right, true};
        case EditKey::SelectWordLeft: return Movement{EditKey::WordLeft, true};
        case EditKey::SelectWordRight: return Movement{EditKey::WordRight, true};
        case EditKey::SelectLineStart: return Movement{EditKey::LineStart, true};
        case EditKey::SelectLineEnd: return Movement{EditKey::LineEnd, true};
        case EditKey::SelectUp: return Movement{EditKey::Up, true};
        case EditKey::SelectDown: return Movement{EditKey::Down, true};
        case EditKey::SelectTextStart: return Movement{EditKey::TextStart, true};
        case EditKey::SelectTextEnd: return Movement{EditKey::TextEnd, true};
        default: return std::nullopt;
    }
}

}  // namespace

// Computes the target position and leaves the selection alone. The keys in the first switch return
// before a layout is asked for.
std::size_t TextInput::caretMoved(EditKey key, std::size_t from) const {
    const std::size_t size = text_.size();
    switch (key) {
        case EditKey::Left: return previousGrapheme(text_, from);
        case EditKey::Right: return nextGrapheme(text_, from);
        case EditKey::WordLeft: return wordStartBefore(text_, from);
        case EditKey::WordRight: return wordEndAfter(text_, from);
        case EditKey::TextStart: return 0;
        case EditKey::TextEnd: return size;
        default: break;
    }
    const TextLayout& layout = textLayout();
    const auto& lines = layout.lines();
    if (lines.empty()) return key == EditKey::LineStart || key == EditKey::Up ? 0 : size;
    const std::size_t index = lineOf(layout, from);
    const TextLayout::Line& line = lines[index];
    switch (key) {
        case EditKey::LineStart: return line.start;
        // For "ab cd" wrapped after the blank, the first line ends at 3 but the caret stops at 2.
        // Position 3 would count as the second line in lineOf, so a repeated LineEnd would run on.
        case EditKey::LineEnd: {
            std::size_t end = std::min(line.start + line.length, size);
            // The caret stays before a hard break, and before the blank a wrapped line ends in.
            if (end > line.start && (text_[end - 1] == u'\n' || (index + 1 < lines.size() && text_[end - 1] == u' ')))
                --end;
            return end;
        }
        case EditKey::Up:
        case EditKey::Down: {
            const bool up = key == EditKey::Up;
            // Up on the first line goes to the start of the text, and Down on the last line to its
            // end.
            if (up && index == 0) return 0;
            if (!up && index + 1 >= lines.size()) return size;
            // Keeps the caret's x and aims at the middle of the neighbouring line. The x is taken
            // afresh on each press, so passing through a short line changes the column.
            const Rect caret = layout.caretRect(from);
            const TextLayout::Line& target = lines[up ? index - 1 : index + 1];
            return layout.closestPosition({caret.origin.x, target.rect.origin.y + target.rect.size.height / 2});
        }
        default: return from;
    }
}

// Tries movements first, then deletions, then menu commands. False means the command is not
// available at the moment.
bool TextInput::handleEditKey(EditKey key) {
    if (std::optional<Movement> movement = movementOf(key)) {
        const Range selection = selection_;
        if (!movement->extend) {
            std::size_t from = static_cast<std::size_t>(selection.location);
            // A move toward the end starts from the selection's end, other moves from its start:
            // with {2, 3}, LineEnd looks at the line holding 5. TextEnd needs no entry, since its
            // result does not depend on the start.
            bool towardEnd = movement->move == EditKey::Right || movement->move == EditKey::WordRight ||
                             movement->move == EditKey::LineEnd || movement->move == EditKey::Down;
            if (towardEnd) from = static_cast<std::size_t>(selection.end());
            // A plain arrow collapses a selection to its side.
            std::size_t to = selection.length > 0 && (movement->move == EditKey::Left || movement->move == EditKey::Right)
                                 ? from
                                 : caretMoved(movement->move, from);
            userSelect({static_cast<std::int64_t>(to), 0});
            return true;
        }
        // The anchor stays put while the other end moves. A remembered anchor counts only if it is
        // still an edge of the selection; otherwise the start is used. From a caret at 5 in plain
        // letters, SelectLeft gives {4, 1} with anchor 5, a second one {3, 2}, and SelectRight
        // then shrinks it to {4, 1}.
        std::int64_t anchor = selection.location;
        if (anchor_ && (*anchor_ == selection.location || *anchor_ == selection.end())) anchor = *anchor_;
        const std::int64_t active = anchor == selection.location ? selection.end() : selection.location;
        const auto moved = static_cast<std::int64_t>(caretMoved(movement->move, static_cast<std::size_t>(active)));
        userSelect({std::min(anchor, moved), std::abs(moved - anchor)});
        // Has to follow userSelect, which clears it.
        anchor_ = anchor;
        return true;
    }
    // A selection is deleted whole and the target ignored. Otherwise the span between caret and
    // target goes, whichever comes first; if they are equal, the delegate is not asked.
    auto removeToward = [&](std::size_t to) {
        Range range = selection_;
        if (range.length == 0) {
            auto at = static_cast<std::size_t>(range.location);
            if (to == at) return;
            range = {static_cast<std::int64_t>(std::min(at, to)), static_cast<std::int64_t>(at > to ? at - to : to - at)};
        }
        replace(range, u"");
    };
    const auto caret = static_cast<std::size_t>(selection_.location);
    switch (key) {
        case EditKey::DeleteForward: removeToward(nextGrapheme(text_, caret)); return true;
        case EditKey::DeleteWordBackward: removeToward(wordStartBefore(text_, caret)); return true;
        case EditKey::DeleteWordForward: removeToward(wordEndAfter(text_, caret)); return true;
        default: break;
    }
    // Whatever is not Cut, Copy or Paste at this point is treated as SelectAll.
    Selector action = key == EditKey::Cut     ? action::Cut
                      : key == EditKey::Copy  ? action::Copy
                      : key == EditKey::Paste ? action::Paste
                                              : action::SelectAll;
    if (!canPerformAction(action, nullptr)) return false;
    return perform(action, nullptr);
}

void TextInput::recordEdit(Range range, std::u16string_view text) {
    // Insertions that each begin where the last one ended share one snapshot. Typing "a" at 0
    // saves the empty text and sets typingEnd_ to 1; "b" at 1 saves nothing, so one undo removes
    // both. A deletion, a replacement or a line break gets its own step and ends the run.
    const bool typing = range.length == 0 && !text.empty() && text.find(u'\n') == std::u16string_view::npos;
    if (!(typing && range.location == typingEnd_)) undoStack_.push_back({text_, selection_});
    // Redo snapshots follow from the state before this edit, so a new edit makes them useless.
    redoStack_.clear();
    typingEnd_ = typing ? range.location + static_cast<std::int64_t>(text.size()) : -1;
}

void TextInput::forgetHistory() {
    undoStack_.clear();
    redoStack_.clear();
    typingEnd_ = -1;
}

// Strips the common start and end, so the delegate sees the smallest replaced span instead of the
// whole text. Going from "cat" to "cart" keeps "ca" and "t" and inserts "r" at {2, 0}.
bool TextInput::restore(const Snapshot& snapshot) {
    if (!editable_) return false;
    const std::u16string& now = text_;
    const std::u16string& then = snapshot.text;
    std::size_t prefix = 0;
    while (prefix < now.size() && prefix < then.size() && now[prefix] == then[prefix]) ++prefix;
    std::size_t suffix = 0;
    // Stopping at the prefix keeps the two parts from overlapping: from "aa" to "aaa" the prefix
    // is 2, the suffix 0, and one "a" is inserted at 2.
    while (suffix < now.size() - prefix && suffix < then.size() - prefix &&
           now[now.size() - 1 - suffix] == then[then.size() - 1 - suffix])
        ++suffix;
    const Range range{static_cast<std::int64_t>(prefix), static_cast<std::int64_t>(now.size() - prefix - suffix)};
    const std::u16string replacement = then.substr(prefix, then.size() - prefix - suffix);
    if (range.length > 0 || !replacement.empty()) {
        if (delegate && !delegate->shouldChange(*this, range, replacement)) return false;
        // Keeps applyUserEdit from recording this change, which would also empty the redo stack.
        restoring_ = true;
        applyUserEdit(range, replacement);
        restoring_ = false;
    }
    // Also resets typingEnd_, so typing after an undo starts a new step.
    userSelect(snapshot.selection);
    return true;
}

bool TextInput::undoTyping() {
    if (undoStack_.empty()) return false;
    // Taken off the stack first, because callbacks during restore may change the stack. If the
    // restore is refused, the snapshot goes back and redo gains nothing.
    Snapshot target = std::move(undoStack_.back());
    undoStack_.pop_back();
    Snapshot now{text_, selection_};
    if (!restore(target)) {
        undoStack_.push_back(std::move(target));
        return false;
    }
    redoStack_.push_back(std::move(now));
    return true;
}

bool TextInput::redoTyping() {
    if (redoStack_.empty()) return false;
    Snapshot target = std::move(redoStack_.back());
    redoStack_.pop_back();
    Snapshot now{text_, selection_};
    if (!restore(target)) {
        redoStack_.push_back(std::move(target));
        return false;
    }
    // Pushed directly rather than through recordEdit, which would clear the redo steps still left.
    undoStack_.push_back(std::move(now));
    return true;
}

// Marked text is kept apart from text_, so changing it tells no observer and adds no undo step.
void TextInput::setMarkedText(std::u16string text) {
    if (text == markedText_) return;
    markedText_ = std::move(text);
    setNeedsDisplay();
}

void TextInput::setFont(Font font) {
    font_ = std::move(font);
    setNeedsDisplay();
}
void TextInput::setTextColor(Color color) {
    textColor_ = std::move(color);
    setNeedsDisplay();
}
void TextInput::setTintColor(std::optional<Color> color) {
    tintColor_ = std::move(color);
    setNeedsDisplay();
}
void TextInput::setAlignment(Alignment alignment) {
    alignment_ = alignment;
    setNeedsDisplay();
}

ObserverToken TextInput::observeText(std::function<void()> observer) {
    return Observers::add(textObservers_, std::move(observer));
}
ObserverToken TextInput::observeSelection(std::function<void()> observer) {
    return Observers::add(selectionObservers_, std::move(observer));
}
void TextInput::notifyTextObservers() {
    // The local reference keeps the list alive if an observer destroys this input while the list
    // is firing.
    auto keep = textObservers_;
    keep->fire();
}
void TextInput::notifySelectionObservers() {
    auto keep = selectionObservers_;
    keep->fire();
}

std::u16string TextInput::displayText() const {
    // One bullet for each UTF-16 unit, so positions in the shown text and in text_ stay the same.
    return secureTextEntry ? std::u16string(text_.size(), u'\u2022') : text_;
}

// Reuses the cached layout until the text, width, font, colour, alignment, engine or secure
// setting differs. The setters therefore need not reset it, but the returned reference holds only
// until the next rebuild.
const TextLayout& TextInput::textLayout() const {
    const TextEngine& engine = GraphicsEnvironment::current().textEngine();
    const double width = layoutWidth();
    // Bullets differ just in number, so comparing lengths is enough for secure text. layoutSecure_
    // keeps a plain layout of equal length from being taken for bullets.
    const bool sameText = layout_ && layoutSecure_ == secureTextEntry &&
                          (secureTextEntry ? layout_->text().size() == text_.size() : layout_->text() == text_);
    if (sameText && layoutEngine_ == &engine && layout_->width() == width && layout_->style().font == font_ &&
        layout_->style().color == textColor_ && layout_->style().alignment == alignment_)
        return *layout_;
    TextStyle style;
    style.font = font_;
    style.color = textColor_;
    style.alignment = alignment_;
    style.lineBreak = LineBreak::WordWrap;
    layout_.emplace(displayText(), std::move(style), width, engine);
    layoutEngine_ = &engine;
    layoutSecure_ = secureTextEntry;
    return *layout_;
}

Rect TextInput::caretRect(std::size_t position) const {
    Rect caret = textLayout().caretRect(std::min(position, text_.size()));
    Point origin = textOrigin();
    return Rect(caret.origin.x + origin.x, caret.origin.y + origin.y, caret.size.width, caret.size.height);
}

std::size_t TextInput::closestPosition(Point point) const {
    Point origin = textOrigin();
    // Undoes the shift caretRect adds, as the layout knows nothing of the view's coordinates.
    return textLayout().closestPosition({point.x - origin.x, point.y - origin.y});
}

Rect TextInput::rectForRange(Range range) const {
    range = clamp(range);
    if (range.length == 0) return caretRect(static_cast<std::size_t>(range.location));
    Rect result = Rect::null();
    Point origin = textOrigin();
    for (Rect r : textLayout().selectionRects(range))
        result = unionRect(result, Rect(r.origin.x + origin.x, r.origin.y + origin.y, r.size.width, r.size.height));
    // A range that yields no rectangles falls back to the whole view, so a menu still has a
    // target.
    return result.isNull() ? bounds() : result;
}

void TextInput::setDefaultKeyboardAppearance(KeyboardAppearance appearance) { gDefaultKeyboardAppearance = appearance; }
KeyboardAppearance TextInput::defaultKeyboardAppearance() { return gDefaultKeyboardAppearance; }
KeyboardAppearance TextInput::effectiveKeyboardAppearance() const {
    return keyboardAppearance == KeyboardAppearance::Default ? gDefaultKeyboardAppearance : keyboardAppearance;
}

bool TextInput::canBecomeFirstResponder() const {
    // The delegate is not asked about a read-only input.
    if (!editable_) return false;
    return !delegate || delegate->shouldBeginEditing(const_cast<TextInput&>(*this));
}

bool TextInput::canResignFirstResponder() const {
    return !delegate || delegate->shouldEndEditing(const_cast<TextInput&>(*this));
}

void TextInput::didBecomeFirstResponder() {
    // Set before the callbacks, so a delegate or observer that asks finds editing already under
    // way.
    editing_ = true;
    setNeedsDisplay();
    if (delegate) delegate->didBeginEditing(*this);
    NotificationCenter::defaultCenter().post(didBeginEditingNotification(), this);
    // The callbacks above may have given the status away again; the keyboard is told only if this
    // input still has it.
    if (isFirstResponder()) Keyboard::shared().inputDidBecomeFirst(*this);
}

void TextInput::didResignFirstResponder() {
    editing_ = false;
    forgetHistory();
    // A composition still open is dropped, not added to the text.
    markedText_.clear();
    setNeedsDisplay();
    if (EditMenu* menu = EditMenu::ifMade()) menu->targetViewDidGoAway(this);
    Keyboard::shared().inputDidResign(*this);
    if (delegate) delegate->didEndEditing(*this);
    NotificationCenter::defaultCenter().post(didEndEditingNotification(), this);
}

// Select needs a bare caret in a text that is not empty; SelectAll is refused once everything is
// selected.
bool TextInput::canPerformAction(Selector action, const void*) const {
    bool selected = selection_.length > 0;
    if (action == action::Cut) return selected && editable_ && !secureTextEntry;
    if (action == action::Copy) return selected && !secureTextEntry;
    if (action == action::Paste) return editable_ && Pasteboard::general().string().has_value();
    if (action == action::Select) return !selected && !text_.empty();
    if (action == action::SelectAll) return !text_.empty() && selection_.length < static_cast<std::int64_t>(text_.size());
    return false;
}

// True means the action is known, not that something changed: cut, copy and paste have their own
// tests and may do nothing.
bool TextInput::perform(Selector action, const void*) {
    if (action == action::Cut) {
        cut();
    } else if (action == action::Copy) {
        copy();
    } else if (action == action::Paste) {
        paste();
    } else if (action == action::Select) {
        auto at = static_cast<std::size_t>(selection_.location);
        // Looking from one unit further on picks the word that begins at the caret. In "one two" a
        // caret at 4 gives {4, 3}; without the step it would find "one". At the end of the text
        // the step is capped.
        std::size_t start = previousWordBoundary(text_, std::min(at + 1, text_.size()));
        std::size_t end = nextWordBoundary(text_, start);
        userSelect({static_cast<std::int64_t>(start), static_cast<std::int64_t>(end - start)});
    } else if (action == action::SelectAll) {
        selectAll(false);
    } else {
        return false;
    }
    return true;
}

bool TextInput::contextMenuRequested(const ContextMenuRequest&) {
    // An invisible input (the lock screen's digits) offers nothing to edit.
    if (hidden() || alpha() <= 0) return false;
    // The input has to be first responder before the menu opens; a refusal ends the request.
    if (!isFirstResponder() && !becomeFirstResponder()) return false;
    EditMenu& menu = EditMenu::shared();
    menu.setItems(Application::shared().undoMenuItems());
    menu.setTargetRect(selection_.length > 0 ? rectForRange(selection_) : caretRect(static_cast<std::size_t>(selection_.location)),
                       this);
    menu.setVisible(true, true);
    return menu.isVisible();
}

void TextInput::touchesBegan(const TouchSet& touches, const Event& event) {
    Control::touchesBegan(touches, event);
    // Kept in the view's own coordinates for the distance test in touchesEnded.
    if (!touches.empty()) touchDown_ = touches.front()->location(this);
}

// A tap begins editing and puts the caret at the touched character.
void TextInput::touchesEnded(const TouchSet& touches, const Event& event) {
    Control::touchesEnded(touches, event);
    if (touches.size() != 1) return;
    Point p = touches.front()->location(this);
    // The distance is measured in a straight line: 6 across and 8 down makes 10 and still counts
    // as a tap.
    if (!contains(bounds(), p) || std::hypot(p.x - touchDown_.x, p.y - touchDown_.y) > kTapSlop) return;
    if (!isFirstResponder() && !becomeFirstResponder()) return;
    userSelect({static_cast<std::int64_t>(closestPosition(p)), 0});
}

void TextInput::draw(Context& context, Rect dirty) {
    View::draw(context, dirty);
    const TextLayout& layout = textLayout();
    Point origin = textOrigin();
    if (editing_) {
        Color tint = tintColor_.value_or(Color::rgba(0, 0.478, 1));
        if (selection_.length > 0) {
            // The fill comes before the text, so the glyphs lie on top, and restore keeps the 0.3
            // alpha from fading them.
            context.save();
            context.setAlpha(0.3);
            for (Rect r : layout.selectionRects(selection_))
                context.fillRect(Rect(r.origin.x + origin.x, r.origin.y + origin.y, r.size.width, r.size.height), tint);
            context.restore();
        } else if (markedText_.empty()) {
            context.fillRect(caretRect(static_cast<std::size_t>(selection_.location)), tint);
        }
    }
    context.drawText(layout, origin);
}

}  // namespace platform
