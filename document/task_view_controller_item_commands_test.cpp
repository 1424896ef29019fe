// The actions menu and the item commands: each command one undo step with
// the affected items selected again, and cut, copy and paste through the
// pasteboard as outline lines.

#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "document/actions_menu.hpp"
#include "document/testing/document_tools_test_support.hpp"
#include "platform/foundation/pasteboard.hpp"
#include "platform/foundation/user_defaults.hpp"
#include "platform/testing/test_context.hpp"
#include "shell/defaults_keys.hpp"
#include "support/window_modes.hpp"

namespace document {
namespace {

using testing::DocumentToolsTest;

// Projects end in a colon, tasks start with a dash, and detail is a plain note; tabs give the
// level. Counted from 0, the rows run from Home at 0 to milk at 7. The subtree and single-line
// tests rely on report, at 4, having a child of its own.
constexpr std::u16string_view kOutline = u"Home:\n"
                                         u"\t- sweep\n"
                                         u"\t- dust @done\n"
                                         u"Work:\n"
                                         u"\t- report\n"
                                         u"\t\tdetail\n"
                                         u"Shop:\n"
                                         u"\t- milk\n";

class ItemCommandsTest : public DocumentToolsTest {
protected:
    explicit ItemCommandsTest(std::string_view preset = "iphone8-12") : DocumentToolsTest(preset) {}
    std::u16string text() const { return DocumentTest::outline(*controller); }
    platform::UndoManager& undo() const { return *controller->undoManager(); }
    // Undoes the last step, checks the text before it comes back, and redoes
    // it; the items are then selected again as before.
    void expectOneUndoStep(std::u16string_view name, std::u16string_view before) {
        // Both are taken before the undo changes them. Had the command left two steps, a single
        // undo would not reach the text in before. The redo then has to give the command's result
        // again.
        const std::u16string after = text();
        const Texts selection = selected();
        EXPECT_EQ(undo().undoActionName(), name);
        undo().undo();
        settle();
        EXPECT_EQ(text(), before);
        undo().redo();
        settle();
        EXPECT_EQ(text(), after);
        select(selection);
    }
    void chooseAction(std::u16string_view row) {
        controller->parts().actionsMenu.showActions();
        choose(row);
    }
};

class FocusEntryTest : public platform::TestContext {};

TEST_F(FocusEntryTest, ByWindowModeDeviceAndSettings) {
    struct Case {
        std::string_view mode;
        bool pad, fullScreen, hideTitlebar;
        // The entry expected while focus mode is off; without a value the menu offers none.
        std::optional<std::u16string> off;
    } cases[] = {
        {shell::WindowModeLocalDoc, true, true, false, u"Focus In"},
        {shell::WindowModeLocalDoc, true, false, false, std::nullopt},
        {shell::WindowModeLocalDoc, true, false, true, u"Full Focus"},
        {shell::WindowModeLocalDoc, false, true, false, std::nullopt},
        {shell::WindowModeLocalDoc, false, true, true, u"Full Focus"},
        {shell::WindowModeNewCloud, false, true, true, u"Full Focus"},
        {shell::WindowModeNewCloud, true, true, true, std::nullopt},
        {"", true, true, false, std::nullopt},
    };
    for (const Case& c : cases) {
        // The fourth value says whether focus mode is on. Turning it on changes an offered entry
        // into Focus Out and adds none to the cases that had none.
        EXPECT_EQ(focusEntry({c.mode, c.pad, c.fullScreen, false, c.hideTitlebar}), c.off) << c.mode << c.pad;
        EXPECT_EQ(focusEntry({c.mode, c.pad, c.fullScreen, true, c.hideTitlebar}),
                  c.off ? std::optional<std::u16string>(u"Focus Out") : std::nullopt);
    }
}

TEST_F(ItemCommandsTest, TheActionsMenuEnablesItemCommandsBySelectionAndPasteByThePasteboard) {
    openText(kOutline);
    controller->parts().actionsMenu.showActions();
    // On the phone preset the list starts with Print, with no focus entry before it. The flags
    // below follow these 17 rows one for one, and separators count as disabled.
    const Texts rows{u"Print",       u"Share",      u"Archive Done", u"---", u"Move to...", u"Tag with...",
                     u"Remove Tags", u"Item Type...", u"DatePicker", u"---", u"Saved Search", u"---",
                     u"Cut",         u"Copy",       u"Paste",        u"---", u"Delete"};
    EXPECT_EQ(menuTexts(), rows);
    // With nothing selected, only Print, Share, Archive Done and Saved Search can be chosen.
    const std::vector<bool> unselected{true, true, true, false, false, false, false, false, false,
                                       false, true, false, false, false, false, false, false};
    EXPECT_EQ(menuEnabled(), unselected);
    menu().close();
    letMenuFade();

    // With an item selected and text on the pasteboard, only the four separators are still off.
    select({u"sweep"});
    platform::Pasteboard::general().setString(u"- new\n");
    controller->parts().actionsMenu.showActions();
    const std::vector<bool> selectedAndText{true, true, true, false, true, true, true, true, true,
                                            false, true, false, true, true, true, false, true};
    EXPECT_EQ(menuEnabled(), selectedAndText);
}

TEST_F(ItemCommandsTest, MoveToAppendsTheTopmostItemsToTheProjectInOneStep) {
    openText(kOutline);
    const std::u16string before = text();
    // detail lies under report, so it is not moved by itself: it follows its parent.
    select({u"sweep", u"report", u"detail"});
    chooseAction(u"Move to...");
    EXPECT_EQ(menuTexts(), (Texts{u"Move to...", u"Home", u"Work", u"Shop"}));
    choose(u"Shop");
    // Each item goes after the last child at that moment, so milk is followed by sweep and then by
    // report, with detail still one level below it.
    EXPECT_EQ(text(), u"Home:\n\t- dust @done\nWork:\nShop:\n\t- milk\n\t- sweep\n\t- report\n\t\tdetail\n");
    EXPECT_EQ(selected(), (Texts{u"sweep", u"report"}));
    expectOneUndoStep(u"Move to...", before);
}

TEST_F(ItemCommandsTest, MovingIntoItselfOrWhereItAlreadyIsChangesNothing) {
    openText(kOutline);
    // milk is already the last child of Shop, and Work is then chosen as its own target; both are
    // passed over.
    select({u"milk"});
    chooseAction(u"Move to...");
    choose(u"Shop");
    select({u"Work"});
    chooseAction(u"Move to...");
    choose(u"Work");
    EXPECT_EQ(text(), kOutline);
}

TEST_F(ItemCommandsTest, TagWithAddsWhereMissingThenRemovesFromAll) {
    openText(kOutline);
    const std::u16string before = text();
    // One of the three has the tag already, so the first choice adds it to the other two. The
    // second finds it on all three and takes it off everywhere.
    select({u"sweep", u"dust @done", u"milk"});
    controller->outlineDelegate().bringTagWithMenu(nullptr);
    EXPECT_EQ(menuTexts().front(), u"Tag with...");
    choose(u"@done");
    // The menu stays open for more tags.
    EXPECT_TRUE(menu().isShowing());
    EXPECT_EQ(selected(), (Texts{u"sweep @done", u"dust @done", u"milk @done"}));
    expectOneUndoStep(u"Tag with...", before);

    menu().close();
    letMenuFade();
    chooseAction(u"Tag with...");
    choose(u"@done");
    EXPECT_EQ(selected(), (Texts{u"sweep", u"dust", u"milk"}));
}

TEST_F(ItemCommandsTest, RemoveTagsAndChangeTypeAreOneStepEach) {
    // Two tags on one item, one of them with a value, must go in the same step as the tag on the
    // other item, leaving no blanks behind.
    openText(u"- a @x @y(1)\n- b @z\n");
    std::u16string before = text();
    select({u"a @x @y(1)", u"b @z"});
    chooseAction(u"Remove Tags");
    EXPECT_EQ(text(), u"- a\n- b\n");
    EXPECT_EQ(selected(), (Texts{u"a", u"b"}));
    expectOneUndoStep(u"Remove Tags", before);

    before = text();
    chooseAction(u"Item Type...");
    EXPECT_EQ(menuTexts(), (Texts{u"Change to Task", u"Change to Note", u"Change to Project"}));
    choose(u"Change to Project");
    EXPECT_EQ(text(), u"a:\nb:\n");
    EXPECT_EQ(selected(), (Texts{u"a", u"b"}));
    expectOneUndoStep(u"Change to Project", before);

    // From the keyboard the change joins the next named step.
    controller->outlineDelegate().changeToNote(nullptr);
    EXPECT_EQ(text(), u"a\nb\n");
    // The tags are gone by now, so this command changes no text itself. Its commit closes the
    // patch that still holds the change to notes, and the undo therefore brings the projects back.
    controller->outlineDelegate().removeTags(nullptr);
    EXPECT_EQ(undo().undoActionName(), u"Remove Tags");
    undo().undo();
    settle();
    EXPECT_EQ(text(), u"a:\nb:\n");
}

// With nothing selected a command has nothing to act on: it changes nothing,
// keeps what the pasteboard holds, and the next undo still reverts the last change.
TEST_F(ItemCommandsTest, CommandsWithNothingSelectedLeaveTheLastStepToUndo) {
    openText(kOutline);
    // A real Delete comes first, so that there is a last step the commands below must not cover.
    select({u"sweep"});
    controller->outlineDelegate().delete_(nullptr);
    settle();
    const std::u16string after = text();
    select({});
    platform::Pasteboard::general().setString(u"copied");
    const std::pair<const char*, std::function<void()>> commands[] = {
        {"delete", [&] { controller->outlineDelegate().delete_(nullptr); }},
        {"cut", [&] { controller->outlineDelegate().cut(nullptr); }},
        {"single-line cut", [&] { controller->parts().commands.cutMove(); }},
        {"remove tags", [&] { controller->outlineDelegate().removeTags(nullptr); }},
        {"change to task", [&] { controller->outlineDelegate().changeToTask(nullptr); }},
        {"change to note", [&] { controller->outlineDelegate().changeToNote(nullptr); }},
        {"change to project", [&] { controller->outlineDelegate().changeToProject(nullptr); }},
        {"done", [&] { controller->outlineDelegate().tagItemWithDone(); }},
        {"today", [&] { controller->outlineDelegate().tagItemWithToday(); }},
    };
    for (const auto& [name, command] : commands) {
        SCOPED_TRACE(name);
        command();
        settle();
        EXPECT_EQ(text(), after);
        // An empty step committed under another name by one of the commands would replace this
        // one.
        EXPECT_EQ(undo().undoActionName(), u"Delete");
    }
    EXPECT_EQ(platform::Pasteboard::general().string(), u"copied");
    undo().undo();
    settle();
    EXPECT_EQ(text(), kOutline);
}

TEST_F(ItemCommandsTest, DeletingEveryItemAfterUndoneAndRedoneStepsIsUndoneInFull) {
    openText(u"- a @x @y(1)\n- b @z\n");
    select({u"a @x @y(1)", u"b @z"});
    chooseAction(u"Remove Tags");
    expectOneUndoStep(u"Remove Tags", u"- a @x @y(1)\n- b @z\n");
    chooseAction(u"Item Type...");
    choose(u"Change to Project");
    expectOneUndoStep(u"Change to Project", u"- a\n- b\n");
    // The change to notes has no name of its own and is closed together with the Delete, so one
    // undo brings back the projects a and b, not the notes.
    controller->outlineDelegate().changeToNote(nullptr);
    controller->outlineDelegate().delete_(nullptr);
    settle();
    EXPECT_EQ(undo().undoActionName(), u"Delete");
    undo().undo();
    settle();
    EXPECT_EQ(text(), u"a:\nb:\n");
    EXPECT_EQ(rows(), (Texts{u"a", u"b"}));
    undo().redo();
    settle();
    undo().undo();
    settle();
    EXPECT_EQ(text(), u"a:\nb:\n");
}

TEST_F(ItemCommandsTest, AnUndoAfterTheFileChangedElsewhereIsMergedWithTheChange) {
    openText(u"- a\n- b\n");
    select({u"a"});
    controller->outlineDelegate().delete_(nullptr);
    settle();
    // The new file content agrees with the deletion, as it lacks a, and has one line the open tree
    // has not seen. The undo must put a back and keep that line.
    writeText("Tools.txt", u"- b\n- from elsewhere\n");
    // The undo's save merges the file's change into a new tree while the
    // old tree's undo is still running.
    undo().undo();
    settle();
    EXPECT_EQ(text(), u"- a\n- b\n- from elsewhere\n");
    EXPECT_EQ(readText("Tools.txt"), u"- a\n- b\n- from elsewhere\n");
    EXPECT_EQ(rows(), (Texts{u"a", u"b", u"from elsewhere"}));
}

TEST_F(ItemCommandsTest, DeleteRemovesWholeSubtreesAndUndoBringsThemBack) {
    openText(kOutline);
    const std::u16string before = text();
    // report is part of Work, so the two selected items make one removal, and the detail below
    // report goes too.
    select({u"Work", u"report"});
    controller->outlineDelegate().delete_(nullptr);
    settle();
    EXPECT_EQ(text(), u"Home:\n\t- sweep\n\t- dust @done\nShop:\n\t- milk\n");
    expectOneUndoStep(u"Delete", before);
}

TEST_F(ItemCommandsTest, CutAndPasteRoundTripThroughThePasteboardAsOutlineLines) {
    openText(kOutline);
    const std::u16string before = text();
    // The hidden child goes with its item.
    controller->setSectionSearchString(u"report or milk");
    settle();
    select({u"report"});
    controller->outlineDelegate().cut(nullptr);
    settle();
    EXPECT_EQ(platform::Pasteboard::general().string(), u"\t- report\n\t\tdetail\n");
    EXPECT_EQ(undo().undoActionName(), u"Cut");
    EXPECT_EQ(text(), u"Home:\n\t- sweep\n\t- dust @done\nWork:\nShop:\n\t- milk\n");

    controller->setSectionSearchString(std::nullopt);
    settle();
    select({u"Home"});
    const std::u16string cut = text();
    controller->outlineDelegate().paste(nullptr);
    settle();
    // Between the item and its first child, at the pasted levels.
    EXPECT_EQ(text(), u"Home:\n\t- report\n\t\tdetail\n\t- sweep\n\t- dust @done\nWork:\nShop:\n\t- milk\n");
    EXPECT_EQ(selected(), (Texts{u"report"}));
    expectOneUndoStep(u"Paste", cut);
    // The check above has redone the paste, so the first undo takes back the paste and the second
    // the cut.
    undo().undo();
    undo().undo();
    settle();
    EXPECT_EQ(text(), before);
}

TEST_F(ItemCommandsTest, CopyAndPasteBeforeKeepTheBlockInOrder) {
    openText(kOutline);
    select({u"sweep", u"milk"});
    chooseAction(u"Copy");
    EXPECT_EQ(platform::Pasteboard::general().string(), u"\t- sweep\n\t- milk\n");
    EXPECT_EQ(text(), kOutline);

    select({u"report"});
    controller->parts().commands.pasteBefore();
    settle();
    EXPECT_EQ(text(), u"Home:\n\t- sweep\n\t- dust @done\nWork:\n\t- sweep\n\t- milk\n\t- report\n\t\tdetail\n"
                      u"Shop:\n\t- milk\n");
    EXPECT_EQ(selected(), (Texts{u"sweep", u"milk"}));
    // Text alone cannot tell the pasted sweep from the original in row 1. Home, sweep, dust and
    // Work fill rows 0 to 3, so row 4 is the pasted one.
    EXPECT_EQ(controller->sections().rowOf(outline->selectedSections().front()), 4u);
}

TEST_F(ItemCommandsTest, PasteWithoutTextDoesNothingAndEmptyTextMakesOneItem) {
    openText(u"a\n");
    // A new storage holds no text at all, unlike the empty string set below, which counts as text
    // and becomes an empty item after a.
    platform::Pasteboard::general().setStorage(std::make_unique<platform::InMemoryPasteboardStorage>());
    controller->outlineDelegate().paste(nullptr);
    EXPECT_EQ(text(), u"a\n");
    platform::Pasteboard::general().setString(u"");
    controller->outlineDelegate().paste(nullptr);
    settle();
    EXPECT_EQ(text(), u"a\n\n");
}

TEST_F(ItemCommandsTest, SingleLineCutLeavesTheChildren) {
    openText(kOutline);
    select({u"report"});
    controller->parts().commands.cutMove();
    settle();
    EXPECT_EQ(platform::Pasteboard::general().string(), u"\t- report\n");
    // detail keeps its two tabs although its parent is gone; it is not moved up a level.
    EXPECT_EQ(text(), u"Home:\n\t- sweep\n\t- dust @done\nWork:\n\t\tdetail\nShop:\n\t- milk\n");
    EXPECT_EQ(undo().undoActionName(), u"Cut");
}

TEST_F(ItemCommandsTest, SelectionGrowsByOneShownItem) {
    openText(kOutline);
    select({u"sweep"});
    controller->outlineDelegate().selectingItemsDown();
    EXPECT_EQ(selected(), (Texts{u"sweep", u"dust @done"}));
    // Up grows from the first selected item, not from the one added last, so Home joins and dust
    // stays.
    controller->outlineDelegate().selectingItemsUp();
    EXPECT_EQ(selected(), (Texts{u"Home", u"sweep", u"dust @done"}));

    select({u"milk"});
    controller->outlineDelegate().selectingItemsDown();
    EXPECT_EQ(selected(), (Texts{u"milk"}));

    // An item the filter hides is not taken.
    controller->setSectionSearchString(u"report or milk");
    settle();
    // The item after report is detail, which this filter hides. The selection does not skip on to
    // milk, though milk matches the filter.
    select({u"report"});
    controller->outlineDelegate().selectingItemsDown();
    EXPECT_EQ(selected(), (Texts{u"report"}));
}

TEST_F(ItemCommandsTest, ContentWithoutTags) {
    // One tag has a value and the other stands in the middle of the sentence; the result must not
    // keep a double space.
    openText(u"- call Ann @due(2024-05-17) about @work things\n");
    EXPECT_EQ(ItemCommands::stringAfterRemovingTags(*controller->tree()->firstSection()), u"call Ann about things");
}

class PadItemCommandsTest : public ItemCommandsTest {
protected:
    // The device matters here: on the phone preset the same menu starts with Print and has no
    // focus entry.
    PadItemCommandsTest() : ItemCommandsTest("ipad-12") {}
};

TEST_F(PadItemCommandsTest, FocusInTogglesFocusModeAndTheNextMenuOffersFocusOut) {
    openText(kOutline);
    controller->parts().actionsMenu.showActions();
    EXPECT_EQ(menuTexts()[0], u"Focus In");
    EXPECT_EQ(menuTexts()[1], u"---");
    choose(u"Focus In");
    EXPECT_FALSE(menu().isShowing());
    EXPECT_EQ(toggles, 1);
    controller->parts().actionsMenu.showActions();
    EXPECT_EQ(menuTexts()[0], u"Focus Out");
}

}  // namespace
}  // namespace document
