/*
 * Checks the keyboard and wheel mappings against tables and single calls. Most need no
 * application, since they work on bare key codes and bits; the standard-key test starts one first,
 * because its answers depend on the desktop's bindings. Expected values are written in the
 * platform's terms, so a row reads as Qt's press on the left and the platform's input on the
 * right.
 */
#include "platform/host/qt/input_mapping.hpp"

#include <gtest/gtest.h>

#include <Qt>

#include "platform/graphics/qt/gui_application.hpp"
#include "platform/ui/key_command.hpp"

namespace platform {
namespace {

// Each bit is tested alone and Shift with Ctrl together, which shows that the bits add up rather
// than replace one another.
TEST(InputMappingTest, CtrlIsCommandAndSuperIsLeftToTheDesktop) {
    EXPECT_EQ(modifiersFromQt(Qt::ControlModifier), modifier::Command);
    EXPECT_EQ(modifiersFromQt(Qt::AltModifier), modifier::Alternate);
    EXPECT_EQ(modifiersFromQt(Qt::ShiftModifier | Qt::ControlModifier), modifier::Shift | modifier::Command);
    // Bits with no counterpart leave nothing behind, so a keypad key looks like its twin on the
    // main keyboard.
    EXPECT_EQ(modifiersFromQt(Qt::KeypadModifier), 0u);
    EXPECT_EQ(modifiersFromQt(Qt::MetaModifier), 0u);
    // The platform's Control commands are held as Ctrl+Shift.
    EXPECT_EQ(desktopModifiers(modifier::Control), modifiersFromQt(Qt::ControlModifier | Qt::ShiftModifier));
}

// Rows pair a key code, its Qt modifiers and the text Qt would send with the expected input. The
// text matters only when the key is not a named one and is not taken as a command: Shift+A types
// "A", while Ctrl+B ignores its 0x02 and gives "b".
TEST(InputMappingTest, KeysBecomeNamedInputsOrText) {
    struct Case {
        int key;
        std::uint32_t qtModifiers;
        std::u16string text;
        // Empty where the press must give no input at all.
        std::optional<KeyInput> expected;
    };
    const Case cases[] = {
        {Qt::Key_Backspace, 0, u"\b", KeyInput{u"\b", 0, false}},
        {Qt::Key_Return, 0, u"\r", KeyInput{u"\r", 0, false}},
        {Qt::Key_Enter, Qt::KeypadModifier, u"\r", KeyInput{u"\r", 0, false}},
        {Qt::Key_Tab, 0, u"\t", KeyInput{u"\t", 0, false}},
        {Qt::Key_Backtab, Qt::ShiftModifier, u"", KeyInput{u"\t", modifier::Shift, false}},
        {Qt::Key_Escape, 0, u"\x1b", KeyInput{key::Escape, 0, false}},
        {Qt::Key_Left, Qt::ShiftModifier, u"", KeyInput{key::LeftArrow, modifier::Shift, false}},
        {Qt::Key_Right, 0, u"", KeyInput{key::RightArrow, 0, false}},
        {Qt::Key_Up, Qt::ControlModifier, u"", KeyInput{key::UpArrow, modifier::Command, false}},
        {Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier, u"",
         KeyInput{key::DownArrow, modifier::Command | modifier::Shift, false}},
        {Qt::Key_A, 0, u"a", KeyInput{u"a", 0, true}},
        {Qt::Key_A, Qt::ShiftModifier, u"A", KeyInput{u"A", modifier::Shift, true}},
        {Qt::Key_E, Qt::AltModifier, u"\u00e9", KeyInput{u"\u00e9", modifier::Alternate, true}},
        // Ctrl gives a control character as text; the command wants the letter.
        {Qt::Key_B, Qt::ControlModifier, u"\x02", KeyInput{u"b", modifier::Command, false}},
        {Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier, u"\x02", KeyInput{u"b", modifier::Command | modifier::Shift, false}},
        {Qt::Key_BracketRight, Qt::ControlModifier, u"]", KeyInput{u"]", modifier::Command, false}},
        // Super is the desktop's: Super+D shows its desktop, and the program takes nothing of it.
        {Qt::Key_D, Qt::MetaModifier, u"d", std::nullopt},
        {Qt::Key_Down, Qt::MetaModifier | Qt::ControlModifier, u"", std::nullopt},
        {Qt::Key_Shift, Qt::ShiftModifier, u"", std::nullopt},
        {Qt::Key_F5, 0, u"", std::nullopt},
        {Qt::Key_Delete, 0, u"\x7f", std::nullopt},
    };
    for (const Case& c : cases) {
        // The key code in the trace names the failing row, since the checks below are shared by
        // the whole table.
        auto got = keyInputFromQt(c.key, c.qtModifiers, c.text);
        SCOPED_TRACE(c.key);
        // Fatal on purpose: if only one side had a value, the comparisons below would read an
        // empty optional.
        ASSERT_EQ(got.has_value(), c.expected.has_value());
        // Both sides are empty here, which is what the row asked for.
        if (!got) continue;
        // Compared field by field, as KeyInput declares no equality; a failure then tells which
        // part differs.
        EXPECT_EQ(got->input, c.expected->input);
        EXPECT_EQ(got->modifiers, c.expected->modifiers);
        EXPECT_EQ(got->typesText, c.expected->typesText);
    }
}

// Asks both the editing and the history mapping about each press, so a row also proves that the
// other one stays silent: Ctrl+Z is Undo and no editing key, and Ctrl+D is neither. The End key
// held with Super gives nothing, although plain End is the line's end.
TEST(InputMappingTest, TheDesktopsStandardKeysBecomeEditingKeysAndUndo) {
    ensureGuiApplication();   // the standard keys come from the desktop's theme
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        std::optional<EditKey> edit;
        std::optional<HistoryKey> history;
    };
    const Case cases[] = {
        {Qt::Key_Home, Qt::NoModifier, EditKey::LineStart, std::nullopt},
        {Qt::Key_End, Qt::NoModifier, EditKey::LineEnd, std::nullopt},
        {Qt::Key_End, Qt::ShiftModifier, EditKey::SelectLineEnd, std::nullopt},
        {Qt::Key_Left, Qt::ShiftModifier, EditKey::SelectLeft, std::nullopt},
        {Qt::Key_Right, Qt::ControlModifier, EditKey::WordRight, std::nullopt},
        {Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier, EditKey::SelectWordLeft, std::nullopt},
        {Qt::Key_Delete, Qt::NoModifier, EditKey::DeleteForward, std::nullopt},
        {Qt::Key_Backspace, Qt::ControlModifier, EditKey::DeleteWordBackward, std::nullopt},
        {Qt::Key_C, Qt::ControlModifier, EditKey::Copy, std::nullopt},
        {Qt::Key_X, Qt::ControlModifier, EditKey::Cut, std::nullopt},
        {Qt::Key_V, Qt::ControlModifier, EditKey::Paste, std::nullopt},
        {Qt::Key_A, Qt::ControlModifier, EditKey::SelectAll, std::nullopt},
        {Qt::Key_Z, Qt::ControlModifier, std::nullopt, HistoryKey::Undo},
        {Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, std::nullopt, HistoryKey::Redo},
        {Qt::Key_D, Qt::ControlModifier, std::nullopt, std::nullopt},
        {Qt::Key_End, Qt::MetaModifier, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // The mappings take plain bits, so the typed flags are unpacked once for both calls.
        const auto modifiers = static_cast<std::uint32_t>(c.modifiers.toInt());
        EXPECT_EQ(editKeyFromQt(c.key, modifiers), c.edit);
        EXPECT_EQ(historyKeyFromQt(c.key, modifiers), c.history);
    }
}

// The keypad bit is ignored, but any further real modifier refuses the press: F10 needs Shift and
// nothing else, and Menu needs no modifier.
TEST(InputMappingTest, TheMenuKeyAndShiftF10AskForTheContextMenu) {
    EXPECT_TRUE(isContextMenuKey(Qt::Key_Menu, 0));
    EXPECT_TRUE(isContextMenuKey(Qt::Key_F10, Qt::ShiftModifier));
    EXPECT_TRUE(isContextMenuKey(Qt::Key_F10, Qt::ShiftModifier | Qt::KeypadModifier));
    EXPECT_FALSE(isContextMenuKey(Qt::Key_F10, 0));
    EXPECT_FALSE(isContextMenuKey(Qt::Key_F10, Qt::ShiftModifier | Qt::ControlModifier));
    EXPECT_FALSE(isContextMenuKey(Qt::Key_Menu, Qt::MetaModifier)) << "the desktop's";
}

// Covers both axes and both sources. The last case gives pixels and angle together; the angle
// would yield other numbers, so the result shows which one was used.
TEST(InputMappingTest, WheelMovesTheOffsetAgainstTheWheel) {
    // One notch away from the user scrolls up: the offset shrinks.
    EXPECT_EQ(wheelOffsetDelta({0, 0}, {0, 120}), (Point{0, -40}));
    // Two notches the other way along the horizontal axis: -(-240) / 120 * 40 = 80.
    EXPECT_EQ(wheelOffsetDelta({0, 0}, {-240, 0}), (Point{80, 0}));
    // A touchpad's pixels win over its angle.
    EXPECT_EQ(wheelOffsetDelta({3, -7}, {24, -56}), (Point{-3, 7}));
}

}  // namespace
}  // namespace platform
