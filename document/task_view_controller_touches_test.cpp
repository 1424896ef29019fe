// The document screen under real touches: the outline view's taps, drags
// and margin taps reaching the controller, shift- and control-clicks, the
// context menu of a right click or the Menu key, Return in the title field,
// and tag completion while typing.

#include <gtest/gtest.h>

#include "browser/content_view_services.hpp"
#include "document/tag_completion_source.hpp"
#include "document/task_view_controller.hpp"
#include "document/testing/document_test_support.hpp"
#include "model/section.hpp"
#include "outline_view/default_tags.hpp"
#include "outline_view/iphone_document_view_field_editor.hpp"
#include "outline_view/rl_text_suggestion_controller.hpp"
#include "platform/foundation/user_defaults.hpp"
#include "platform/testing/ui/touch_injector.hpp"
#include "platform/ui/context_menu_request.hpp"
#include "platform/ui/edit_menu.hpp"
#include "platform/ui/key_command.hpp"
#include "platform/ui/modifier_flags.hpp"
#include "shell/defaults_keys.hpp"

namespace document {
namespace {

using outline_view::RowIndexes;

// Adds real touches to the document fixture. openText has to come first in a test, since the row
// positions and the controller used afterwards are those of the document it opened.
class DocumentTouchesTest : public testing::DocumentTest {
protected:
    void openText(std::u16string_view text) {
        writeText("Touches.txt", text);
        controller = open("Touches.txt");
        outline = controller->taskView();
    }
    // The middle of the row's text, in the window.
    platform::Point rowInWindow(std::uint64_t row, double x = 60) {
        // The row's rectangle is in the outline's own coordinates, while touches are given in the
        // window's. Converting to a null view means converting to the window.
        const platform::Rect rect = outline->rectForRow(row);
        return outline->convert(platform::Point{x, rect.midY()}, nullptr);
    }
    // This is null as long as no editor has been made, so the tests assert it before using it.
    outline_view::IPhoneDocumentViewFieldEditor* editor() {
        return outline_view::IPhoneDocumentViewFieldEditor::existingInstance();
    }

    std::shared_ptr<TaskViewController> controller;
    std::shared_ptr<outline_view::DocumentTaskView> outline;
    // Made from the window and loop of the base fixture, which is complete before this member is
    // initialized.
    platform::TouchInjector touches{*window, loop()};
};

TEST_F(DocumentTouchesTest, AClickSelectsARowAndADoubleClickEditsIt) {
    openText(u"- one\n- two\n- three\n");
    touches.tap(rowInWindow(1));
    settle();
    EXPECT_EQ(outline->selectedRows(), (RowIndexes{1}));
    EXPECT_EQ(outline->editedRow(), outline_view::kRowNotFound);
    // Without this second the next tap could be counted together with the one before it.
    advanceBy(1);
    touches.tap(rowInWindow(2), 2);
    settle();
    EXPECT_EQ(outline->editedRow(), 2u);
    ASSERT_TRUE(editor());
    EXPECT_TRUE(editor()->isFirstResponder());
}

TEST_F(DocumentTouchesTest, AHeldRowDraggedBelowAnotherLandsThereAndIsSaved) {
    openText(u"A:\n\t- a1\nB:\n\t- b1\n");
    // Both positions are taken before the row is lifted, because the rows below it may move up
    // once it is out. Rows count from 0 over all lines: A is 0, a1 is 1, B is 2 and b1 is 3.
    const platform::Point b1 = rowInWindow(3);
    const double a1Bottom = outline->convert(platform::Point{0, outline->rectForRow(1).maxY()}, nullptr).y;
    touches.down(1, b1);
    // Holding still for 0.2 seconds is enough to turn the touch into a drag. The row then leaves
    // the tree until it is dropped.
    advanceBy(0.2);
    EXPECT_EQ(outline->draggedRow(), 3u);
    EXPECT_EQ(controller->tree()->textContent(), u"A:\n\t- a1\nB:\n") << "out until the drop";
    // Two points above the bottom edge of a1 is the lower end of row 1, so the drop puts b1 after
    // a1. It becomes row 2 and B moves down to row 3.
    touches.move(1, {b1.x, a1Bottom - 2});
    touches.up(1, {b1.x, a1Bottom - 2});
    finishAnimations();
    EXPECT_EQ(readText("Touches.txt"), u"A:\n\t- a1\n\t- b1\nB:\n");
    EXPECT_EQ(outline->selectedRows(), (RowIndexes{2}));
}

TEST_F(DocumentTouchesTest, AShiftClickSelectsARangeAndAControlClickTogglesARowForTheNextCommand) {
    openText(u"- one\n- two\n- three\n- four\n");
    // The modifier flags are global, so they are put back to 0 right after the tap; left set, they
    // would turn the next plain click into a range or a toggle.
    auto click = [&](std::uint64_t row, std::uint32_t modifiers) {
        platform::setCurrentModifierFlags(modifiers);
        touches.tap(rowInWindow(row));
        platform::setCurrentModifierFlags(0);
        settle();
        advanceBy(1);   // no double click
    };
    click(1, 0);
    click(3, platform::modifier::Shift);
    EXPECT_EQ(outline->selectedRows(), (RowIndexes{1, 2, 3}));
    click(2, platform::modifier::Command);
    EXPECT_EQ(outline->selectedRows(), (RowIndexes{1, 3}));
    click(0, platform::modifier::Command);
    EXPECT_EQ(outline->selectedRows(), (RowIndexes{0, 1, 3}));
    // The range starts at the row last clicked without shift.
    click(2, platform::modifier::Shift);
    // Row 0 was the last one clicked without shift, so the range is 0 to 2. It replaces the
    // selection and is not added to it: row 3 drops out, and "four" gets no tag below.
    EXPECT_EQ(outline->selectedRows(), (RowIndexes{0, 1, 2}));
    controller->outlineDelegate().tagItemWithDone();
    finishAnimations();
    EXPECT_EQ(readText("Touches.txt"), u"- one @done\n- two @done\n- three @done\n- four\n");
}

TEST_F(DocumentTouchesTest, ARightClickOrTheMenuKeyShowsTheRowsMenuWhoseEntriesAct) {
    openText(u"- one\n- two\n- three\n");
    platform::EditMenu& menu = platform::EditMenu::shared();
    auto titles = [&] {
        std::vector<std::u16string> shown;
        for (const auto& entry : menu.entries()) shown.push_back(entry.title);
        return shown;
    };
    // Beside the rows nothing offers a menu.
    EXPECT_FALSE(platform::requestContextMenu(*window, outline->convert(platform::Point{60, 2000}, nullptr)));

    // Nothing is selected yet, so the click has to select row 2 itself before the menu opens; Cut
    // then acts on that selection.
    ASSERT_TRUE(platform::requestContextMenu(*window, rowInWindow(2)));
    EXPECT_EQ(outline->selectedRows(), (RowIndexes{2})) << "the clicked row is selected first";
    EXPECT_EQ(menu.targetRect(), outline->rectForRow(2));
    EXPECT_EQ(titles(), (std::vector<std::u16string>{u"Cut", u"Copy"}));
    ASSERT_TRUE(menu.tap(u"Cut"));
    finishAnimations();
    EXPECT_EQ(readText("Touches.txt"), u"- one\n- two\n");

    // Inside a selection a right click keeps it; the Menu key opens the last selected row's menu.
    touches.tap(rowInWindow(0));
    settle();
    advanceBy(1);
    platform::setCurrentModifierFlags(platform::modifier::Shift);
    touches.tap(rowInWindow(1));
    platform::setCurrentModifierFlags(0);
    settle();
    // No point is given, as for the Menu key, so the place has to come from the selection: rows 0
    // and 1 are selected and the menu opens at row 1.
    ASSERT_TRUE(platform::requestContextMenu(*window, std::nullopt));
    EXPECT_EQ(menu.targetRect(), outline->rectForRow(1));
    menu.setVisible(false, false);
    ASSERT_TRUE(platform::requestContextMenu(*window, rowInWindow(0)));
    EXPECT_EQ(outline->selectedRows(), (RowIndexes{0, 1}));
    // Cut takes both selected rows, although the click was on row 0 alone, and an outline without
    // rows is saved as an empty file.
    ASSERT_TRUE(menu.tap(u"Cut"));
    finishAnimations();
    EXPECT_EQ(readText("Touches.txt"), u"");
}

TEST_F(DocumentTouchesTest, ARightClickInTheRowBeingTypedInShowsTheTextsMenuAndTheRowStaysInEditing) {
    openText(u"- one two\n- three\n");
    beginTyping(*controller, 0);
    ASSERT_TRUE(editor() && editor()->isFirstResponder());
    editor()->setSelectedRange({4, 3});   // "two"
    platform::EditMenu& menu = platform::EditMenu::shared();
    // The point lies inside the editor, which covers the row. The text's menu must come up there
    // and not the row's, whose Cut would take the whole line.
    ASSERT_TRUE(platform::requestContextMenu(*window, editor()->convert(platform::Point{5, 5}, nullptr)));
    EXPECT_EQ(menu.targetView(), editor());
    std::vector<std::u16string> titles;
    for (const auto& entry : menu.entries()) titles.push_back(entry.title);
    EXPECT_EQ(titles.front(), u"Cut");
    ASSERT_TRUE(menu.tap(u"Cut"));
    EXPECT_TRUE(editor()->isFirstResponder()) << "still typing";
    // The space before "two" was outside the selection and stays, so the saved line ends in a
    // space too. The "- " is not part of the edited text, which is why the range above starts at
    // 4.
    EXPECT_EQ(editor()->text(), u"one ");
    // The Menu key shows it too.
    ASSERT_TRUE(platform::requestContextMenu(*window, std::nullopt));
    EXPECT_EQ(menu.targetView(), editor());
    menu.setVisible(false, false);
    endTyping(*controller);
    EXPECT_EQ(readText("Touches.txt"), u"- one \n- three\n");
}

TEST_F(DocumentTouchesTest, TapsInTheMarginsMoveTheCaretOfTheEditedRow) {
    openText(u"- abc\n");
    beginTyping(*controller, 0);
    auto* margins = dynamic_cast<browser::MarginTapContentView*>(outline.get());
    ASSERT_TRUE(margins) << "the pane finds the margin taps on its content";
    // The caret starts at 2, inside "abc", to leave it room on both sides. One tap moves it a
    // single place, to 1, with nothing selected.
    editor()->setSelectedRange({2, 0});
    margins->singleTapInMarginLocation(10, true);
    EXPECT_EQ(editor()->selectedRange(), (platform::Range{1, 0}));
}

TEST_F(DocumentTouchesTest, ReturnInTheTitleFieldGoesOnTypingInTheFirstRow) {
    openText(u"- one\n- two\n");
    // The controller is called as the title field would call it when Return is pressed. No row was
    // in editing before, so row 0 and the keyboard must both come from this call.
    controller->pathViewReturnKeypressed(*controller->pathViewController());
    settle();
    EXPECT_EQ(outline->editedRow(), 0u);
    ASSERT_TRUE(editor());
    EXPECT_TRUE(editor()->isFirstResponder());
    EXPECT_EQ(editor()->text(), u"one");
}

TEST_F(DocumentTouchesTest, TagNamesAreOfferedWhileATagIsTypedAndTheChosenOneIsSaved) {
    platform::UserDefaults::standard().set(outline_view::DefaultTagsKey, platform::Value(std::u16string(u"today,done")));
    openText(u"- call @due(2025-01-01)\n- write\n");
    ASSERT_TRUE(editor() && editor()->textSuggestionController()) << "made with the outline view";
    beginTyping(*controller, 1);
    type(u" @d");
    advanceBy(0.2);
    std::vector<std::u16string> titles;
    for (const auto& entry : platform::EditMenu::shared().entries()) titles.push_back(entry.title);
    // "due" comes from the document's first line and goes before "done" from the defaults; "today"
    // does not begin with "d".
    EXPECT_EQ(titles, (std::vector<std::u16string>{u"due", u"done"}));
    ASSERT_TRUE(platform::EditMenu::shared().tap(u"done"));
    endTyping(*controller);
    // The chosen name replaces the typed "d" and is followed by a space, which is saved with the
    // line.
    EXPECT_EQ(readText("Touches.txt"), u"- call @due(2025-01-01)\n- write @done \n");
}

TEST_F(DocumentTouchesTest, TagCompletionOffersTheTagsOfTheDocumentBeingEditedWhenAnotherOpenedSince) {
    // With no default tags set, the names offered can only come from a document, which shows which
    // of the two was asked.
    platform::UserDefaults::standard().set(outline_view::DefaultTagsKey, platform::Value(std::u16string()));
    writeText("Other.txt", u"- b @beta\n");
    openText(u"- a @alpha\n- write\n");
    std::shared_ptr<TaskViewController> first = controller;
    // Opening the second document attaches its own pair to the one shared editor, in place of the
    // first document's.
    std::shared_ptr<TaskViewController> other = open("Other.txt");
    container->setViewController(first, false, false, true);
    settle();
    // Editing begins in the first document while the other's pair is attached. fieldEditorPlaced
    // sees that the editor's controller is not its own and installs a new pair; without that,
    // "beta" would be offered here.
    beginTyping(*first, 1);
    type(u" @");
    advanceBy(0.2);
    std::vector<std::u16string> titles;
    for (const auto& entry : platform::EditMenu::shared().entries()) titles.push_back(entry.title);
    EXPECT_EQ(titles, (std::vector<std::u16string>{u"alpha"}));
}

TEST_F(DocumentTouchesTest, WithTagsSuggestionOffNoWatcherIsMade) {
    // This has to be off before the document opens, because installTagCompletion looks at it when
    // the outline view loads and returns before it makes a source or a watcher.
    platform::UserDefaults::standard().set(shell::TagsDetectorKey, platform::Value(false));
    openText(u"- one\n");
    EXPECT_EQ(outline_view::IPhoneDocumentViewFieldEditor::sharedInstance()->textSuggestionController(), nullptr);
}

TEST_F(DocumentTouchesTest, TagCompletionOffersTheDocumentsNamesThenTheDefaultsItLacksLessTheItemsOwnThatBeginWithTheWord) {
    model::Tree tree(u"- a @due @later\n- b @done\n");
    model::Section* item = tree.rootSection()->lastChild();
    // Both functions refer to the local tree and item, which therefore have to live as long as the
    // source.
    TagCompletionSource source([&] { return &tree; }, [&] { return item; });
    struct Case {
        std::u16string query;
        std::vector<std::u16string> names;
    } cases[] = {
        {u"d", {u"due", u"dusk"}},   // "done" is the item's own
        {u"D", {u"due", u"dusk"}},   // in any case
        {u"la", {u"later"}},
        {u"", {u"due", u"later", u"today", u"dusk"}},   // a sigil alone offers every name
        {u"x", {}},
    };
    // Settings are read from the defaults at each ask.
    platform::UserDefaults::standard().set(outline_view::DefaultTagsKey, platform::Value(std::u16string(u"today,, done,dusk")));
    // In the defaults "today,, done,dusk" the empty entry is skipped and the space before "done"
    // is trimmed. For an empty query the document gives due and later, its "done" being left out
    // as the item's own, and then today and dusk follow as the defaults it lacks.
    for (const Case& c : cases) EXPECT_EQ(source.filteredNamesUsingQuery(c.query), c.names) << platform::utf8(c.query);
    outline_view::RLTextSuggestionDisplayController display;
    // The number tells which kind of word is being typed: the same "d" gives nothing for 2, and
    // for 1 a list that starts with the document's "due".
    EXPECT_EQ(source.textSuggestionDisplayControllerItems(display, 2, u"d")->size(), 0u) << "no names for \"#\" words";
    EXPECT_EQ(source.textSuggestionDisplayControllerItems(display, 1, u"d")->front().title(), u"due");
}

}  // namespace
}  // namespace document
