/*
 * Turns Qt key presses and wheel steps into the platform's input. One path yields a named key, a
 * command letter or typed text from the key code and text; another asks which standard editing or
 * undo binding a press matches, through a shared cache of the desktop's bindings. The key
 * translations refuse a press held with Super before anything else. The wheel mapping is plain
 * arithmetic and shares nothing with the rest.
 */
#include "platform/host/qt/input_mapping.hpp"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <Qt>

#include <map>
#include <utility>

#include "platform/ui/key_command.hpp"

namespace platform {

// Bits other than these three, such as keypad and Super, are dropped, so callers that care about
// Super must test the Qt bits themselves.
std::uint32_t modifiersFromQt(std::uint32_t qt) {
    std::uint32_t result = 0;
    if (qt & Qt::ShiftModifier) result |= modifier::Shift;
    if (qt & Qt::ControlModifier) result |= modifier::Command;
    if (qt & Qt::AltModifier) result |= modifier::Alternate;
    return result;
}

std::optional<KeyInput> keyInputFromQt(int qtKey, std::uint32_t qtModifiers, std::u16string_view text) {
    // Tested on the raw bits, because the translated ones no longer show Super: Super+D would
    // otherwise come out as a typed "d".
    if (qtModifiers & Qt::MetaModifier) return std::nullopt;
    std::uint32_t modifiers = modifiersFromQt(qtModifiers);
    auto named = [&](std::u16string input) { return KeyInput{std::move(input), modifiers, false}; };
    switch (qtKey) {
    case Qt::Key_Backspace: return named(u"\b");
    // Qt reports Shift+Tab as Backtab; both give a tab, and the Shift kept in the modifiers tells
    // them apart.
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return named(u"\t");
    case Qt::Key_Return:
    case Qt::Key_Enter: return named(u"\r");
    case Qt::Key_Escape: return named(key::Escape);
    case Qt::Key_Delete: return named(key::Delete);
    case Qt::Key_Left: return named(key::LeftArrow);
    case Qt::Key_Right: return named(key::RightArrow);
    case Qt::Key_Up: return named(key::UpArrow);
    case Qt::Key_Down: return named(key::DownArrow);
    default: break;
    }
    // With Ctrl held Qt gives control characters as text; the key command
    // wants the letter itself, which the key code names.
    bool controlCharacters = !text.empty() && (text[0] < 0x20 || text[0] == 0x7f);
    // Limited to printable ASCII, where Qt's key code equals the character. Ctrl+Shift+B arrives
    // as code 0x42 with text 0x02 and leaves as "b" with Command and Shift. Keys outside the range
    // fall through to the text test below.
    if ((modifiers & modifier::Command) && qtKey >= 0x20 && qtKey < 0x7f) {
        char16_t c = static_cast<char16_t>(qtKey);
        // Qt names letter keys by their capitals, so 0x42 becomes 0x62; Shift is told by the
        // modifiers, not by the letter's case.
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
        return KeyInput{std::u16string(1, c), modifiers, false};
    }
    // A lone modifier or a function key ends here, having no text to give.
    if (text.empty() || controlCharacters) return std::nullopt;
    return KeyInput{std::u16string(text), modifiers, true};
}

namespace {

// As QKeyEvent::matches, with each standard key's bindings asked of the desktop's theme once
// rather than at every key for every standard key.
bool matches(int qtKey, std::uint32_t qtModifiers, QKeySequence::StandardKey standard) {
    // With no application yet, Qt is asked afresh and nothing is remembered, so the cache below is
    // filled only once an application exists.
    if (!QGuiApplication::instance()) {
        QKeyEvent press(QEvent::KeyPress, qtKey, Qt::KeyboardModifiers(static_cast<int>(qtModifiers)));
        return press.matches(standard);
    }
    // Filled on the first question about each standard key and kept until the program ends; a
    // later change of the desktop's bindings is not picked up.
    static std::map<QKeySequence::StandardKey, QList<QKeySequence>> known;
    auto bindings = known.find(standard);
    if (bindings == known.end()) bindings = known.emplace(standard, QKeySequence::keyBindings(standard)).first;
    // The keypad and group switch modifiers make no difference.
    const auto pressed = static_cast<int>((qtModifiers | static_cast<std::uint32_t>(qtKey)) &
                                          ~static_cast<std::uint32_t>(Qt::KeypadModifier | Qt::GroupSwitchModifier));
    // Key and modifiers share one integer, as QKeySequence encodes them: Ctrl+C is 0x04000000 |
    // 0x43 = 0x04000043. The match is exact, so an extra Shift makes it another key.
    return bindings->second.contains(QKeySequence(pressed));
}

}  // namespace

std::optional<EditKey> editKeyFromQt(int qtKey, std::uint32_t qtModifiers) {
    if (qtModifiers & Qt::MetaModifier) return std::nullopt;
    static const std::pair<QKeySequence::StandardKey, EditKey> table[] = {
        {QKeySequence::MoveToPreviousChar, EditKey::Left},
        {QKeySequence::MoveToNextChar, EditKey::Right},
        {QKeySequence::MoveToPreviousWord, EditKey::WordLeft},
        {QKeySequence::MoveToNextWord, EditKey::WordRight},
        {QKeySequence::MoveToStartOfLine, EditKey::LineStart},
        {QKeySequence::MoveToEndOfLine, EditKey::LineEnd},
        {QKeySequence::MoveToPreviousLine, EditKey::Up},
        {QKeySequence::MoveToNextLine, EditKey::Down},
        {QKeySequence::MoveToStartOfDocument, EditKey::TextStart},
        {QKeySequence::MoveToEndOfDocument, EditKey::TextEnd},
        {QKeySequence::SelectPreviousChar, EditKey::SelectLeft},
        {QKeySequence::SelectNextChar, EditKey::SelectRight},
        {QKeySequence::SelectPreviousWord, EditKey::SelectWordLeft},
        {QKeySequence::SelectNextWord, EditKey::SelectWordRight},
        {QKeySequence::SelectStartOfLine, EditKey::SelectLineStart},
        {QKeySequence::SelectEndOfLine, EditKey::SelectLineEnd},
        {QKeySequence::SelectPreviousLine, EditKey::SelectUp},
        {QKeySequence::SelectNextLine, EditKey::SelectDown},
        {QKeySequence::SelectStartOfDocument, EditKey::SelectTextStart},
        {QKeySequence::SelectEndOfDocument, EditKey::SelectTextEnd},
        {QKeySequence::Delete, EditKey::DeleteForward},
        {QKeySequence::DeleteStartOfWord, EditKey::DeleteWordBackward},
        {QKeySequence::DeleteEndOfWord, EditKey::DeleteWordForward},
        {QKeySequence::Cut, EditKey::Cut},
        {QKeySequence::Copy, EditKey::Copy},
        {QKeySequence::Paste, EditKey::Paste},
        {QKeySequence::SelectAll, EditKey::SelectAll},
    };
    // The first match wins, so the table's order decides if a desktop binds one press to two of
    // these keys.
    for (const auto& [standard, key] : table)
        if (matches(qtKey, qtModifiers, standard)) return key;
    return std::nullopt;
}

std::optional<HistoryKey> historyKeyFromQt(int qtKey, std::uint32_t qtModifiers) {
    if (qtModifiers & Qt::MetaModifier) return std::nullopt;
    if (matches(qtKey, qtModifiers, QKeySequence::Undo)) return HistoryKey::Undo;
    if (matches(qtKey, qtModifiers, QKeySequence::Redo)) return HistoryKey::Redo;
    return std::nullopt;
}

bool isContextMenuKey(int qtKey, std::uint32_t qtModifiers) {
    // Keeps only the modifiers that count, so the keypad bit cannot spoil the exact comparisons
    // below.
    const auto held = qtModifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (qtKey == Qt::Key_Menu) return held == 0;
    return qtKey == Qt::Key_F10 && held == Qt::ShiftModifier;
}

Point wheelOffsetDelta(Point pixelDelta, Point angleDelta) {
    // One nonzero axis is enough to use the pixels for both; the angle is then ignored.
    if (pixelDelta.x != 0 || pixelDelta.y != 0) return {-pixelDelta.x, -pixelDelta.y};
    constexpr double pointsPerNotch = 40;
    // The sign flips because the offset moves against the wheel: an angle of 120 gives -40, and
    // -240 gives 80.
    return {-angleDelta.x / 120 * pointsPerNotch, -angleDelta.y / 120 * pointsPerNotch};
}

}  // namespace platform
