#include "platform/ui/text_input.hpp"

#include <algorithm>
#include <cmath>

#include "platform/foundation/notification_center.hpp"
#include "platform/foundation/pasteboard.hpp"
#include "platform/graphics/context.hpp"
#include "platform/ui/edit_menu.hpp"
#include "platform/ui/key_command.hpp"
#include "platform/ui/keyboard.hpp"
#include "platform/ui/standard_actions.hpp"

namespace platform {
namespace {

KeyboardAppearance gDefaultKeyboardAppearance = KeyboardAppearance::Default;

constexpr double kTapSlop = 10;

}  // namespace

// Registered observers of one property; a token removes its entry even
// after the input is gone.
struct TextInput::Observers {
    std::vector<std::pair<std::uint64_t, std::function<void()>>> entries;
    std::uint64_t next = 1;

    static ObserverToken add(const std::shared_ptr<Observers>& self, std::function<void()> observer) {
        std::uint64_t id = self->next++;
        self->entries.emplace_back(id, std::move(observer));
        std::weak_ptr<Observers> weak = self;
        return ObserverToken([weak, id] {
            if (auto list = weak.lock())
                std::erase_if(list->entries, [id](const auto& e) { return e.first == id; });
        });
    }
    void fire() const {
        auto snapshot = entries;
        for (const auto& [id, observer] : snapshot)
            if (std::any_of(entries.begin(), entries.end(), [id = id](const auto& e) { return e.first == id; }))
                observer();
    }
};

TextInput::TextInput(Rect frame)
    : Control(frame), textObservers_(std::make_shared<Observers>()), selectionObservers_(std::make_shared<Observers>()) {}

TextInput::~TextInput() {
    if (Keyboard* keyboard = Keyboard::ifMade(); keyboard && keyboard->input() == this) keyboard->inputDidResign(*this);
    if (EditMenu* menu = EditMenu::ifMade()) menu->targetViewDidGoAway(this);
}

Range TextInput::clamp(Range range) const {
    auto size = static_cast<std::int64_t>(text_.size());
    std::int64_t location = std::clamp<std::int64_t>(range.location, 0, size);
    std::int64_t length = std::clamp<std::int64_t>(range.length, 0, size - location);
    return {location, length};
}

void TextInput::setText(std::u16string text) {
    markedText_.clear();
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
    if (range == selection_) return;
    selection_ = range;
    setNeedsDisplay();
    notifySelectionObservers();
}

void TextInput::replace(Range range, std::u16string_view text) {
    if (!editable_) return;
    range = clamp(range);
    if (delegate && !delegate->shouldChange(*this, range, text)) return;
    if (range.length == 0 && text.empty()) return;   // nothing to change (backspace at the start)
    applyUserEdit(range, text);
}

void TextInput::applyUserEdit(Range range, std::u16string_view text) {
    range = clamp(range);
    markedText_.clear();
    text_.replace(static_cast<std::size_t>(range.location), static_cast<std::size_t>(range.length), text);
    selection_ = {range.location + static_cast<std::int64_t>(text.size()), 0};
    setNeedsDisplay();
    notifySelectionObservers();
    if (delegate) delegate->didChangeSelection(*this);
    if (delegate) delegate->didChange(*this);
    announceChange();
    notifyTextObservers();
}

void TextInput::insertText(std::u16string_view text) {
    // Committed text ends the input method's composition, accepted or not.
    if (!markedText_.empty()) setMarkedText({});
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
    if (selection_.length == 0 || secureTextEntry || !editable_) return;
    copy();
    replace(selection_, u"");
}

void TextInput::selectAll(bool showMenu) {
    userSelect({0, static_cast<std::int64_t>(text_.size())});
    if (showMenu && !text_.empty()) {
        EditMenu& menu = EditMenu::shared();
        menu.setTargetRect(rectForRange(selection_), this);
        menu.setVisible(true, true);
    }
}

void TextInput::userSelect(Range range) {
    range = clamp(range);
    if (range == selection_) return;
    selection_ = range;
    setNeedsDisplay();
    notifySelectionObservers();
    if (delegate) delegate->didChangeSelection(*this);
}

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
    auto keep = textObservers_;
    keep->fire();
}
void TextInput::notifySelectionObservers() {
    auto keep = selectionObservers_;
    keep->fire();
}

std::u16string TextInput::displayText() const {
    return secureTextEntry ? std::u16string(text_.size(), u'\u2022') : text_;
}

TextLayout TextInput::textLayout() const {
    TextStyle style;
    style.font = font_;
    style.color = textColor_;
    style.alignment = alignment_;
    style.lineBreak = LineBreak::WordWrap;
    return TextLayout(displayText(), style, layoutWidth());
}

Rect TextInput::caretRect(std::size_t position) const {
    Rect caret = textLayout().caretRect(std::min(position, text_.size()));
    Point origin = textOrigin();
    return Rect(caret.origin.x + origin.x, caret.origin.y + origin.y, caret.size.width, caret.size.height);
}

std::size_t TextInput::closestPosition(Point point) const {
    Point origin = textOrigin();
    return textLayout().closestPosition({point.x - origin.x, point.y - origin.y});
}

Rect TextInput::rectForRange(Range range) const {
    range = clamp(range);
    if (range.length == 0) return caretRect(static_cast<std::size_t>(range.location));
    Rect result = Rect::null();
    Point origin = textOrigin();
    for (Rect r : textLayout().selectionRects(range))
        result = unionRect(result, Rect(r.origin.x + origin.x, r.origin.y + origin.y, r.size.width, r.size.height));
    return result.isNull() ? bounds() : result;
}

void TextInput::setDefaultKeyboardAppearance(KeyboardAppearance appearance) { gDefaultKeyboardAppearance = appearance; }
KeyboardAppearance TextInput::defaultKeyboardAppearance() { return gDefaultKeyboardAppearance; }
KeyboardAppearance TextInput::effectiveKeyboardAppearance() const {
    return keyboardAppearance == KeyboardAppearance::Default ? gDefaultKeyboardAppearance : keyboardAppearance;
}

bool TextInput::canBecomeFirstResponder() const {
    if (!editable_) return false;
    return !delegate || delegate->shouldBeginEditing(const_cast<TextInput&>(*this));
}

bool TextInput::canResignFirstResponder() const {
    return !delegate || delegate->shouldEndEditing(const_cast<TextInput&>(*this));
}

void TextInput::didBecomeFirstResponder() {
    editing_ = true;
    setNeedsDisplay();
    if (delegate) delegate->didBeginEditing(*this);
    NotificationCenter::defaultCenter().post(didBeginEditingNotification(), this);
    if (isFirstResponder()) Keyboard::shared().inputDidBecomeFirst(*this);
}

void TextInput::didResignFirstResponder() {
    editing_ = false;
    markedText_.clear();
    setNeedsDisplay();
    if (EditMenu* menu = EditMenu::ifMade()) menu->targetViewDidGoAway(this);
    Keyboard::shared().inputDidResign(*this);
    if (delegate) delegate->didEndEditing(*this);
    NotificationCenter::defaultCenter().post(didEndEditingNotification(), this);
}

bool TextInput::canPerformAction(Selector action, const void*) const {
    bool selected = selection_.length > 0;
    if (action == action::Cut) return selected && editable_ && !secureTextEntry;
    if (action == action::Copy) return selected && !secureTextEntry;
    if (action == action::Paste) return editable_ && Pasteboard::general().string().has_value();
    if (action == action::Select) return !selected && !text_.empty();
    if (action == action::SelectAll) return !text_.empty() && selection_.length < static_cast<std::int64_t>(text_.size());
    return false;
}

bool TextInput::perform(Selector action, const void*) {
    if (action == action::Cut) {
        cut();
    } else if (action == action::Copy) {
        copy();
    } else if (action == action::Paste) {
        paste();
    } else if (action == action::Select) {
        auto at = static_cast<std::size_t>(selection_.location);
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

void TextInput::touchesBegan(const TouchSet& touches, const Event& event) {
    Control::touchesBegan(touches, event);
    if (!touches.empty()) touchDown_ = touches.front()->location(this);
}

// A tap begins editing and puts the caret at the touched character.
void TextInput::touchesEnded(const TouchSet& touches, const Event& event) {
    Control::touchesEnded(touches, event);
    if (touches.size() != 1) return;
    Point p = touches.front()->location(this);
    if (!contains(bounds(), p) || std::hypot(p.x - touchDown_.x, p.y - touchDown_.y) > kTapSlop) return;
    if (!isFirstResponder() && !becomeFirstResponder()) return;
    userSelect({static_cast<std::int64_t>(closestPosition(p)), 0});
}

void TextInput::draw(Context& context, Rect dirty) {
    View::draw(context, dirty);
    TextLayout layout = textLayout();
    Point origin = textOrigin();
    if (editing_) {
        Color tint = tintColor_.value_or(Color::rgba(0, 0.478, 1));
        if (selection_.length > 0) {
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
