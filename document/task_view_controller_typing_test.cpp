// The typing rules of the row editor: keys at a line's edges split, join,
// indent, outdent and retype items; pasted lines become items.

#include <gtest/gtest.h>

#include "document/testing/document_tools_test_support.hpp"
#include "platform/foundation/pasteboard.hpp"
#include "platform/foundation/undo_manager.hpp"
#include "platform/testing/ui/key_injector.hpp"
#include "platform/ui/key_command.hpp"

namespace document {
namespace {

using testing::DocumentToolsTest;

// Items are looked up by content, which leaves out the tabs, the leading "- " of a task and the
// trailing colon of a project. So "Home" is the project's content and location 4 is its end, while
// the file's line reads "Home:". A line with neither mark, such as broom or Notes, is a note.
constexpr std::u16string_view kOutline = u"Home:\n"
                                         u"\t- sweep\n"
                                         u"\t\tbroom\n"
                                         u"\t- dust\n"
                                         u"Notes\n";

class TypingTest : public DocumentToolsTest {
protected:
    // Dereferences the shared editor, so a row must be in editing first; edit() sees to that.
    outline_view::IPhoneDocumentViewFieldEditor& editor() const {
        return *outline_view::IPhoneDocumentViewFieldEditor::existingInstance();
    }
    // Starts editing the item with the caret (or selection) there.
    void edit(std::u16string_view content, platform::Range caret) {
        // The row is found through the first item in the tree with this content, so the text has
        // to be unique in the outline. The selection is set last, once beginTyping has put the
        // editor on the row and waited for the keyboard.
        beginTyping(*controller, controller->sections().rowOf(line(content)));
        editor().setSelectedRange(caret);
    }
    // Written from the tree and not from the rows, so items a filter hides are in it too.
    std::u16string text() const { return DocumentTest::outline(*controller); }
    // Reads the model's copy of the edited row. Comparing it with the editor's own text shows that
    // the two have not drifted apart.
    std::u16string edited() const { return controller->sections().sectionAt(outline->editedRow())->content(); }

    // Presses keys such as Tab with their modifiers, while the inherited keyboard types text,
    // Return and Backspace. The cast relies on the main run loop being the virtual one in tests.
    platform::KeyInjector keys{static_cast<platform::VirtualRunLoop&>(platform::RunLoop::main())};
};

enum class Key { Return, Backspace, Space, Colon, Tab, ShiftTab };

TEST_F(TypingTest, KeysAtTheEdgesOfALineChangeTheOutline) {
    // A caret is a location and a length in the item's content. For "sweep", {1, 3} selects "wee",
    // so Return there leaves "s" in the item and moves "p" to the new one. The edited text and
    // caretAfter describe the item being edited after the key, which need not be the one the case
    // began in.
    struct Case {
        const char* name;
        std::u16string_view item;
        platform::Range caret;
        Key key;
        std::u16string_view outline;
        std::u16string_view edited;
        std::int64_t caretAfter;
    } cases[] = {
        {"return at the end of a task starts an empty task", u"dust", {4, 0}, Key::Return,
         u"Home:\n\t- sweep\n\t\tbroom\n\t- dust\n\t- \nNotes\n", u"", 0},
        {"return in the middle of a task moves the rest into a new task, which takes the children",
         u"sweep", {2, 0}, Key::Return, u"Home:\n\t- sw\n\t- eep\n\t\tbroom\n\t- dust\nNotes\n", u"eep", 0},
        {"return at the start of a task leaves an empty task above", u"dust", {0, 0}, Key::Return,
         u"Home:\n\t- sweep\n\t\tbroom\n\t- \n\t- dust\nNotes\n", u"dust", 0},
        {"return at the end of a project starts its first task", u"Home", {4, 0}, Key::Return,
         u"Home:\n\t- \n\t- sweep\n\t\tbroom\n\t- dust\nNotes\n", u"", 0},
        {"return at the end of a note starts a note", u"broom", {5, 0}, Key::Return,
         u"Home:\n\t- sweep\n\t\tbroom\n\t\t\n\t- dust\nNotes\n", u"", 0},
        {"return over a selection replaces it", u"sweep", {1, 3}, Key::Return,
         u"Home:\n\t- s\n\t- p\n\t\tbroom\n\t- dust\nNotes\n", u"p", 0},
        {"backspace at the start of an indented item outdents it, its children staying", u"sweep", {0, 0},
         Key::Backspace, u"Home:\n- sweep\n\t\tbroom\n\t- dust\nNotes\n", u"sweep", 0},
        {"backspace at the start of a top-level item joins it to the item above", u"Notes", {0, 0}, Key::Backspace,
         u"Home:\n\t- sweep\n\t\tbroom\n\t- dustNotes\n", u"dustNotes", 4},
        {"backspace at the start of the first item changes nothing", u"Home", {0, 0}, Key::Backspace,
         u"Home:\n\t- sweep\n\t\tbroom\n\t- dust\nNotes\n", u"Home", 0},
        {"backspace inside the text deletes a character", u"dust", {2, 0}, Key::Backspace,
         u"Home:\n\t- sweep\n\t\tbroom\n\t- dst\nNotes\n", u"dst", 1},
        {"a space at the start indents without a space, the children staying", u"sweep", {0, 0}, Key::Space,
         u"Home:\n\t\t- sweep\n\t\tbroom\n\t- dust\nNotes\n", u"sweep", 0},
        {"a space after the start is typed", u"dust", {1, 0}, Key::Space,
         u"Home:\n\t- sweep\n\t\tbroom\n\t- d ust\nNotes\n", u"d ust", 2},
        {"a colon at the end of a project is the one it has", u"Home", {4, 0}, Key::Colon,
         u"Home:\n\t- sweep\n\t\tbroom\n\t- dust\nNotes\n", u"Home", 4},
        {"a colon typed over the end of a project is its own", u"Home", {2, 2}, Key::Colon,
         u"Ho:\n\t- sweep\n\t\tbroom\n\t- dust\nNotes\n", u"Ho", 2},
        {"a colon before the end is typed", u"Notes", {2, 0}, Key::Colon,
         u"Home:\n\t- sweep\n\t\tbroom\n\t- dust\nNo:tes\n", u"No:tes", 3},
        {"tab indents the item, its children staying", u"sweep", {2, 0}, Key::Tab,
         u"Home:\n\t\t- sweep\n\t\tbroom\n\t- dust\nNotes\n", u"sweep", 2},
        {"shift-tab outdents the item", u"dust", {2, 0}, Key::ShiftTab,
         u"Home:\n\t- sweep\n\t\tbroom\n- dust\nNotes\n", u"dust", 2},
        {"shift-tab at the top level changes nothing", u"Notes", {2, 0}, Key::ShiftTab,
         u"Home:\n\t- sweep\n\t\tbroom\n\t- dust\nNotes\n", u"Notes", 2},
    };
    // Each case opens the outline afresh, so no case sees the edits of the one before it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openText(kOutline);
        edit(c.item, c.caret);
        switch (c.key) {
        case Key::Return: keyboard.returnKey(); break;
        case Key::Backspace: keyboard.backspace(); break;
        case Key::Space: keyboard.type(u" "); break;
        case Key::Colon: keyboard.type(u":"); break;
        case Key::Tab: EXPECT_TRUE(keys.press(u"\t")); break;
        // The press has to report true even at the top level, where the outline stays as it was.
        case Key::ShiftTab: EXPECT_TRUE(keys.press(u"\t", platform::modifier::Shift)); break;
        }
        settle();
        EXPECT_EQ(platform::utf8(text()), platform::utf8(c.outline));
        // The keyboard must stay with the outline when a rule moves editing to another item, as
        // Return and a join do.
        EXPECT_TRUE(editor().isFirstResponder());
        EXPECT_EQ(editor().text(), edited());
        EXPECT_EQ(platform::utf8(edited()), platform::utf8(c.edited));
        EXPECT_EQ(editor().selectedRange().location, c.caretAfter);
        // What the rule did is saved with the typing once the keyboard hides.
        endTyping(*controller);
        EXPECT_EQ(platform::utf8(readText("Tools.txt")), platform::utf8(c.outline));
    }
}

// A colon typed at the very end of a note or task gives ": " with the caret
// between: what is typed next follows the colon, and the blank, which the
// user never typed, goes at the end of editing while it is still last.
TEST_F(TypingTest, AColonTypedAtTheEndStaysWhereTypedAndItsBlankGoesWhenEditingEnds) {
    // The edited text is what the row shows while editing goes on, the written text what the file
    // holds afterwards. In the time case the colon gives "Notes: " with the caret at 6, and the
    // seven characters of "30 soon" go before the blank and move the caret to 13. The blank is
    // still last, so the file gets "Notes:30 soon". An empty typedAfter or typedAtEnd skips that
    // step.
    struct Case {
        const char* name;
        std::u16string_view item;
        std::u16string_view typedAfter;   // at the caret the rule left
        std::u16string_view typedAtEnd;   // then after moving the caret to the end
        std::u16string_view edited;
        std::int64_t caretAfter;
        std::u16string_view written;
    } cases[] = {
        {"a colon alone", u"Notes", u"", u"", u"Notes: ", 6, u"Home:\n\t- sweep\n\t\tbroom\n\t- dust\nNotes:\n"},
        {"a time", u"Notes", u"30 soon", u"", u"Notes:30 soon ", 13,
         u"Home:\n\t- sweep\n\t\tbroom\n\t- dust\nNotes:30 soon\n"},
        {"a blank typed after the colon is the user's", u"Notes", u" x", u"", u"Notes: x ", 8,
         u"Home:\n\t- sweep\n\t\tbroom\n\t- dust\nNotes: x\n"},
        {"text typed behind the blank keeps it", u"Notes", u"", u"x", u"Notes: x", 8,
         u"Home:\n\t- sweep\n\t\tbroom\n\t- dust\nNotes: x\n"},
        {"in a task", u"dust", u"", u"", u"dust: ", 5, u"Home:\n\t- sweep\n\t\tbroom\n\t- dust:\nNotes\n"},
        {"a second colon at the end", u"dust", u":", u"", u"dust:: ", 6,
         u"Home:\n\t- sweep\n\t\tbroom\n\t- dust::\nNotes\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openText(kOutline);
        edit(c.item, {static_cast<std::int64_t>(c.item.size()), 0});
        keyboard.type(u":");
        settle();
        // One past the old end lies between the colon and the blank: 6 for "Notes", 5 for "dust".
        EXPECT_EQ(editor().selectedRange().location, static_cast<std::int64_t>(c.item.size()) + 1);
        if (!c.typedAfter.empty()) keyboard.type(c.typedAfter);
        if (!c.typedAtEnd.empty()) {
            // The length is taken from the editor's text, which already counts the blank. For
            // "Notes: " that is 7, so the x lands behind the blank, which is then no longer last
            // and is kept.
            editor().setSelectedRange({static_cast<std::int64_t>(editor().text().size()), 0});
            keyboard.type(c.typedAtEnd);
        }
        settle();
        // Checked before editing ends, while the blank is still in both the row and the item.
        EXPECT_EQ(platform::utf8(editor().text()), platform::utf8(c.edited));
        EXPECT_EQ(editor().text(), edited()) << "the item holds what the row shows";
        EXPECT_EQ(editor().selectedRange().location, c.caretAfter);
        endTyping(*controller);
        EXPECT_EQ(platform::utf8(readText("Tools.txt")), platform::utf8(c.written));
    }
}

// Typing in the lower row, then joining it to the row above: one undo takes
// the join back, leaving the typing; the next takes the typing back.
TEST_F(TypingTest, AJoinIsUndoneInOneStep) {
    openText(kOutline);
    edit(u"Notes", {5, 0});
    keyboard.type(u"!");
    // Notes is at the top level, so Backspace at its start joins it to dust; an indented item
    // would be outdented instead.
    editor().setSelectedRange({0, 0});
    keyboard.backspace();
    settle();
    EXPECT_EQ(platform::utf8(text()), "Home:\n\t- sweep\n\t\tbroom\n\t- dustNotes!\n");
    platform::UndoManager& undo = *controller->undoManager();
    // Only the join goes back here: Notes is a line of its own again and keeps the "!" typed
    // before the join.
    undo.undo();
    settle();
    EXPECT_EQ(platform::utf8(text()), "Home:\n\t- sweep\n\t\tbroom\n\t- dust\nNotes!\n");
    undo.undo();
    settle();
    EXPECT_EQ(platform::utf8(text()), platform::utf8(kOutline));
}

// The colon leaves "Notes: " with the caret before the blank, so a plain split would carry the
// blank into the new item. Instead the new item is empty, and it is a task one level below Notes,
// just as Return at the end of a project gives.
TEST_F(TypingTest, ReturnAfterAColonTypedAtTheEndLeavesTheBlankBehind) {
    openText(kOutline);
    edit(u"Notes", {5, 0});
    keyboard.type(u":");
    keyboard.returnKey();
    settle();
    EXPECT_EQ(platform::utf8(text()), "Home:\n\t- sweep\n\t\tbroom\n\t- dust\nNotes:\n\t- \n");
    EXPECT_EQ(edited(), u"");
    endTyping(*controller);
    EXPECT_EQ(platform::utf8(readText("Tools.txt")), "Home:\n\t- sweep\n\t\tbroom\n\t- dust\nNotes:\n\t- \n");
}

TEST_F(TypingTest, ReturnOnAnEmptyLineCyclesTheItemsTypeAndMakesNoItem) {
    openText(u"Home:\n\t- sweep\n\t\n");
    // The last line is a single tab, an empty note at level 1, and the only item that an empty
    // content can find.
    edit(u"", {0, 0});
    // Note turns to project, project to task and task back to note, so three returns close the
    // circle.
    const std::u16string_view expected[] = {u"Home:\n\t- sweep\n\t:\n", u"Home:\n\t- sweep\n\t- \n",
                                            u"Home:\n\t- sweep\n\t\n"};
    for (std::u16string_view outline : expected) {
        keyboard.returnKey();
        settle();
        EXPECT_EQ(platform::utf8(text()), platform::utf8(outline));
        EXPECT_EQ(controller->sections().size(), 3u);
    }
    // With the whole text selected the text stays, only the type changes.
    keyboard.type(u"x");
    // The item is a note again after the loop, and {0, 1} covers all of its "x". Return makes it
    // the project "x:" and keeps the text, whereas a selection of only part of a line is replaced.
    editor().setSelectedRange({0, 1});
    keyboard.returnKey();
    settle();
    EXPECT_EQ(platform::utf8(text()), "Home:\n\t- sweep\n\tx:\n");
}

TEST_F(TypingTest, PastedLinesBecomeItemsOfTheirOwnTypesAfterTheItemWithTheRestOfTheLineLast) {
    // The caret splits sweep into "sw" and "eep". The first pasted line joins "sw", the last one
    // takes "eep", and the caret stays between the pasted text and the rest, at 1 in "Ceep". Tabs
    // in the later pasted lines count from the level of sweep, so "\tC" lands at level 2. "\r\n"
    // is one break, or an empty item would stand between A and B.
    struct Case {
        const char* name;
        std::u16string pasted;
        std::u16string_view outline;
        std::u16string_view edited;
        std::int64_t caret;
    } cases[] = {
        {"two line breaks", u"A\n- B\n\tC", u"Home:\n\t- swA\n\t- B\n\t\tCeep\n\t\tbroom\n\t- dust\n", u"Ceep", 1},
        {"a line starting with a dash and tabs", u"A\n\t- B", u"Home:\n\t- swA\n\t\t- Beep\n\t\tbroom\n\t- dust\n",
         u"Beep", 1},
        {"carriage returns are line breaks", u"A\r\nB\rC", u"Home:\n\t- swA\n\tB\n\tCeep\n\t\tbroom\n\t- dust\n",
         u"Ceep", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openText(u"Home:\n\t- sweep\n\t\tbroom\n\t- dust\n");
        edit(u"sweep", {2, 0});
        platform::Pasteboard::general().setString(c.pasted);
        editor().paste();
        settle();
        EXPECT_EQ(platform::utf8(text()), platform::utf8(c.outline));
        EXPECT_EQ(platform::utf8(edited()), platform::utf8(c.edited));
        EXPECT_EQ(editor().selectedRange().location, c.caret);
        endTyping(*controller);
        EXPECT_EQ(platform::utf8(readText("Tools.txt")), platform::utf8(c.outline));
    }
}

TEST_F(TypingTest, AJoinKeepsTheJoinedItemsChildrenAndSkipsItemsTheFilterHides) {
    openText(u"Home:\n\t- sweep\nWork:\n\t- report\n");
    controller->setSectionSearchString(u"Home or Work");
    controller->updateSearch();
    settle();
    // The rest depends on this: were sweep still shown, it would be the row above Work and the
    // join would go there.
    ASSERT_EQ(rows(), (Texts{u"Home", u"Work"}));
    edit(u"Work", {0, 0});
    keyboard.backspace();
    settle();
    // In the tree sweep lies between the two projects, yet Work joins Home, the row shown above
    // it. Both children remain under the joined project, and the caret sits at 4, where "Home"
    // ended.
    EXPECT_EQ(platform::utf8(text()), "HomeWork:\n\t- sweep\n\t- report\n");
    EXPECT_EQ(edited(), u"HomeWork");
    EXPECT_EQ(editor().selectedRange().location, 4);
}

}  // namespace
}  // namespace document
