// The keyboard item commands, adding items, the names tag completion
// offers, and text dropped from other programs.

#include <gtest/gtest.h>

#include "document/document_defaults.hpp"
#include "document/testing/document_tools_test_support.hpp"
#include "model/tag.hpp"
#include "outline_view/default_tags.hpp"
#include "platform/foundation/date.hpp"
#include "platform/foundation/pasteboard.hpp"
#include "platform/foundation/user_defaults.hpp"
#include "platform/foundation/uti.hpp"
#include "platform/ui/drop_interaction.hpp"

namespace document {
namespace {

using testing::DocumentToolsTest;

// Drives the commands through the outline delegate, as the keyboard would, and compares the whole
// document text afterwards, so that a stray change to another line fails too.
class ItemKeysTest : public DocumentToolsTest {
protected:
    std::u16string text() const { return DocumentTest::outline(*controller); }
    platform::UndoManager& undo() const { return *controller->undoManager(); }
    outline_view::IPhoneDocumentViewFieldEditor* editor() const {
        return outline_view::IPhoneDocumentViewFieldEditor::existingInstance();
    }
    // Drops the items at the middle of the outline, converted to window coordinates, and returns
    // whether the drop was taken. It settles before returning, so callers can check the text at
    // once.
    bool drop(std::vector<platform::DropItem> items) {
        const platform::Rect rows = outline->convert(outline->bounds(), nullptr);
        const bool taken = platform::DropInteraction::perform(*window, {rows.midX(), rows.midY()}, std::move(items));
        settle();
        return taken;
    }
};

TEST_F(ItemKeysTest, SelectNextAndPreviousWrapAroundAndSkipItemsTheFilterHides) {
    openText(u"A:\n\t- b\nC:\n\t- d\n");
    // An empty "from" means no selection: next then starts at the first item and previous at the
    // last. With A and C selected, next gives d because the last selected item counts.
    struct Case {
        Texts from;
        bool next;
        std::u16string_view to;
    } cases[] = {
        {{}, true, u"A"},         {{u"A"}, true, u"b"},         {{u"A", u"C"}, true, u"d"},
        {{u"d"}, true, u"A"},     {{}, false, u"d"},            {{u"A"}, false, u"d"},
        {{u"C"}, false, u"b"},
    };
    for (const Case& c : cases) {
        select(c.from);
        if (c.next)
            controller->outlineDelegate().selectNextSection();
        else
            controller->outlineDelegate().selectPreviousSection();
        settle();
        EXPECT_EQ(selected(), Texts{std::u16string(c.to)}) << platform::utf8(c.to);
    }
    // Only A and C keep rows. From A the step has to pass the hidden b to reach C; from C it has
    // to pass d and wrap around to A.
    controller->setSectionSearchString(u"A or C");
    controller->updateSearch();
    settle();
    // The rest of the test means nothing unless b and d are really hidden, so a wrong filter stops
    // it here.
    ASSERT_EQ(rows(), (Texts{u"A", u"C"}));
    select({u"A"});
    controller->outlineDelegate().selectNextSection();
    EXPECT_EQ(selected(), Texts{u"C"});
    controller->outlineDelegate().selectNextSection();
    EXPECT_EQ(selected(), Texts{u"A"});
}

TEST_F(ItemKeysTest, IndentAndOutdentMoveEverySelectedItemAloneAndJoinTheNextUndoStep) {
    // The levels are 1 for "b", 2 for its note and 0 for "c". One indent makes "b" 2 and "c" 1,
    // while the unselected note stays at 2.
    openText(u"A:\n\t- b\n\t\tnote\n- c\n");
    select({u"b", u"c"});
    controller->outlineDelegate().moveItemRight();
    settle();
    EXPECT_EQ(platform::utf8(text()), "A:\n\t\t- b\n\t\tnote\n\t- c\n");
    EXPECT_EQ(selected(), (Texts{u"b", u"c"}));
    // Two outdents take "b" from 2 to 1 to 0, and "c" from 1 to 0, where the second one skips it.
    // The second call relies on the first having kept both items selected.
    controller->outlineDelegate().moveItemLeft();
    controller->outlineDelegate().moveItemLeft();
    settle();
    // The top level stops "c"; the children never move.
    EXPECT_EQ(platform::utf8(text()), "A:\n- b\n\t\tnote\n- c\n");
    // The stored text is compared as well, so a level change that reached the outline but was
    // never saved would fail.
    EXPECT_EQ(platform::utf8(readText("Tools.txt")), "A:\n- b\n\t\tnote\n- c\n");
}

// A line whose new place makes the lines after it its children, as an indent
// or its undo can, leaves every line one row.
TEST_F(ItemKeysTest, TheRowsStayOneForEachLineThroughMovesThatRegroupTheLinesBelow) {
    // "Old thing" at level 1 is the line to watch: outdenting "Call Bob" to level 0 makes it a
    // child of "Call Bob" instead of "Inbox".
    const std::u16string text = u"Inbox:\n\t- Call Bob\n\t\tA note about Bob\n\t\t- Sub task one\n\t- Old thing\nTwo:\n\t- w\n";
    // The contents of all items in tree order. No search is set here, so the rows must be exactly
    // this list, without a gap or a duplicate.
    auto lines = [&] {
        Texts texts;
        for (const model::Section* section : controller->tree()->enumeratorOfSubtreeSections())
            texts.push_back(section->content());
        return texts;
    };
    struct Case {
        const char* name;
        void (outline_view::TaskViewDelegate::*move)();
    } cases[] = {
        {"indent", &outline_view::TaskViewDelegate::moveItemRight},
        {"outdent", &outline_view::TaskViewDelegate::moveItemLeft},
        {"move down", &outline_view::TaskViewDelegate::moveItemDown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openText(text);
        select({u"Call Bob"});
        (controller->outlineDelegate().*c.move)();
        settle();
        // Compared with the tree as it is now, not with fixed text, because each command leaves a
        // different order and grouping.
        EXPECT_EQ(rows(), lines());
        while (undo().canUndo()) undo().undo();
        settle();
        // The number of undo steps differs, since a move is a cut plus a paste, so everything was
        // undone above. The rows are checked again because going back regroups the same lines a
        // second time.
        EXPECT_EQ(platform::utf8(DocumentTest::outline(*controller)), platform::utf8(text));
        EXPECT_EQ(rows(), lines());
    }
}

// A move with children is a cut and a paste in one update of the outline: the outline ends
// with a row, measured, for each row the document shows, with or without a search.
TEST_F(ItemKeysTest, AMoveDownOfAnItemWithChildrenLeavesARowForEachShownLine) {
    const std::u16string text = u"Fix:\n\tReport: @flagged\n\t\tIdea note.\n\t\t- design\n\t- other @flagged\nEnd:\n\t- last\n";
    // The empty string stands for the run without a search; the other run does the same move under
    // a filter.
    for (const char16_t* search : {u"", u"@flagged"}) {
        SCOPED_TRACE(platform::utf8(search));
        openText(text);
        if (*search) {
            controller->setSectionSearchString(std::u16string(search));
            controller->updateSearch();
            settle();
        }
        // Items are chosen by content, which leaves out the colon that marks a project in the
        // text.
        select({u"Report @flagged"});
        controller->outlineDelegate().moveItemDown();
        settle();
        // "Report" passes just its first child and keeps "design" below it. The text is the same
        // in both runs because the move picks its target from the tree, not from the rows shown.
        EXPECT_EQ(platform::utf8(DocumentTest::outline(*controller)),
                  "Fix:\n\t\tIdea note.\n\tReport: @flagged\n\t\t- design\n\t- other @flagged\nEnd:\n\t- last\n");
        // The loop below indexes the controller's sections and the outline's rows together, so
        // their counts have to agree first.
        ASSERT_EQ(outline->rowDatas().size(), controller->sections().size());
        for (std::uint64_t row = 0; row < controller->sections().size(); ++row)
            EXPECT_GT(outline->rectForRow(row).size.height, 20) << platform::utf8(rows()[row]);
    }
}

TEST_F(ItemKeysTest, DoneAndTodayToggleTheirTagsAsOneUndoStepEach) {
    // A mixed selection: "a" is not done and gains the tag, while "b" already has it and loses it
    // in the same command.
    openText(u"- a @alarm(2030-01-01 10:00)\n- b @done(2020-01-01)\n- c\n");
    // This setting decides whether the added tag carries the date. It is switched off further down
    // to get a bare "@done".
    platform::UserDefaults::standard().set(AddDateToDoneTagKey, true);
    select({u"a @alarm(2030-01-01 10:00)", u"b @done(2020-01-01)"});
    controller->outlineDelegate().tagItemWithDone();
    settle();
    const std::u16string today = model::Tag::tagDateFormatter().string(platform::now());
    // The alarm is cancelled before the item is done; a done item loses its tag whatever its value.
    EXPECT_EQ(platform::utf8(text()), platform::utf8(u"- a @done(" + today + u")\n- b\n- c\n"));
    EXPECT_EQ(undo().undoActionName(), u"@done");

    platform::UserDefaults::standard().set(AddDateToDoneTagKey, false);
    select({u"c"});
    controller->outlineDelegate().tagItemWithDone();
    // A command of its own after "@done", so it makes its own undo step, and the step on top is
    // named "@today".
    controller->outlineDelegate().tagItemWithToday();
    settle();
    EXPECT_EQ(platform::utf8(text()), platform::utf8(u"- a @done(" + today + u")\n- b\n- c @done @today\n"));
    EXPECT_EQ(undo().undoActionName(), u"@today");
    controller->outlineDelegate().tagItemWithToday();
    settle();
    EXPECT_EQ(platform::utf8(text()), platform::utf8(u"- a @done(" + today + u")\n- b\n- c @done\n"));
    // Takes back only the last toggle: "@today" returns and the earlier "@done" is untouched.
    undo().undo();
    settle();
    EXPECT_EQ(platform::utf8(text()), platform::utf8(u"- a @done(" + today + u")\n- b\n- c @done @today\n"));
}

TEST_F(ItemKeysTest, MoveDownAndUpGoThroughThePasteboardAsACutAndAPaste) {
    // A case whose "moved" equals its "outline" expects the command to do nothing at all, which
    // the loop checks separately.
    struct Case {
        const char* name;
        std::u16string_view outline;
        Texts selection;
        bool down;
        std::u16string_view moved;
    } cases[] = {
        {"down past the next item", u"a\nb\nc\n", {u"a"}, true, u"b\na\nc\n"},
        {"down into its own children, alone", u"a\n\tb\nc\n", {u"a"}, true, u"\tb\na\nc\n"},
        {"down with two selected moves the last", u"a\nb\nc\n", {u"a", u"b"}, true, u"a\nc\nb\n"},
        {"down at the last item does nothing", u"a\nb\n", {u"b"}, true, u"a\nb\n"},
        {"up above the item before", u"a\nb\nc\n", {u"c"}, false, u"a\nc\nb\n"},
        {"up leaves its children", u"a\nb\n\tc\n", {u"b"}, false, u"b\na\n\tc\n"},
        {"up at the first item does nothing", u"a\nb\n", {u"a"}, false, u"a\nb\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openText(c.outline);
        select(c.selection);
        if (c.down)
            controller->outlineDelegate().moveItemDown();
        else
            controller->outlineDelegate().moveItemUp();
        finishAnimations();
        EXPECT_EQ(platform::utf8(text()), platform::utf8(c.moved));
        // At either end of the document the command returns before cutting, so not even an empty
        // undo step may be left.
        if (c.moved == c.outline) {
            EXPECT_FALSE(undo().canUndo());
            continue;
        }
        EXPECT_EQ(selected(), Texts{c.selection.back()});
        // The pasteboard holds the one moved line with its line end, even when two items were
        // selected or the item had children.
        EXPECT_EQ(platform::Pasteboard::general().string(), std::optional<std::u16string>(c.selection.back() + u"\n"));
        EXPECT_EQ(undo().undoActionName(), u"Paste");
        // One undo is not enough: the paste lies on top and the cut below it, and the original
        // text is back only after both.
        undo().undo();
        EXPECT_EQ(undo().undoActionName(), u"Cut");
        undo().undo();
        settle();
        EXPECT_EQ(platform::utf8(text()), platform::utf8(c.outline));
    }
}

TEST_F(ItemKeysTest, AnAddedItemFollowsTheAnchorByItsTypeAndIsEditedAtOnce) {
    // The search is optional: nullopt leaves the document unfiltered, while a string is applied
    // before the selection is made.
    struct Case {
        const char* name;
        std::u16string_view outline;
        Texts selection;
        std::optional<std::u16string> search;
        std::u16string_view added;
        std::int64_t caret;
    } cases[] = {
        {"after a note's subtree", u"n\n\tdeep\nlast\n", {u"n"}, std::nullopt, u"n\n\tdeep\n\nlast\n", 0},
        {"after a task's subtree", u"- t\n\tdeep\nlast\n", {u"t"}, std::nullopt, u"- t\n\tdeep\n- \nlast\n", 0},
        {"first under a project", u"P:\n\t- old\n", {u"P"}, std::nullopt, u"P:\n\t- \n\t- old\n", 0},
        {"after the last row without a selection", u"P:\n\t- old\n", {}, std::nullopt, u"P:\n\t- old\n\t- \n", 0},
        {"with the one tag searched for", u"- t @home\n", {u"t @home"}, u"@home", u"- t @home\n-  @home\n", 0},
        {"empty when two words are searched", u"- t @home\n", {u"t @home"}, u"@home or @work", u"- t @home\n- \n", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openText(c.outline);
        if (c.search) {
            controller->setSectionSearchString(c.search);
            controller->updateSearch();
            settle();
        }
        select(c.selection);
        controller->outlineDelegate().addItem(nullptr);
        settle();
        // In the "@home" case the two spaces after the dash are one from the task marker and one
        // put in front of the tag by addItem.
        EXPECT_EQ(platform::utf8(text()), platform::utf8(c.added));
        EXPECT_EQ(undo().undoActionName(), u"Add");
        ASSERT_TRUE(editor() && editor()->isFirstResponder());
        // The caret is 0 in the tag case too, although the text is not empty there, so that typing
        // goes before the tag.
        EXPECT_EQ(editor()->selectedRange().location, c.caret);
        // The anchor was deselected when the item was added; exactly one row may be selected now.
        EXPECT_EQ(outline->selectedRows().size(), 1u);
    }
}

TEST_F(ItemKeysTest, AnItemAddedToADocumentWithoutItemsIsAProjectAtTheEnd) {
    openText(u"a\n");
    select({u"a"});
    controller->outlineDelegate().delete_(nullptr);
    settle();
    // With no items there is neither a selection nor a last row, so addItem has no anchor and adds
    // under the root.
    ASSERT_EQ(controller->tree()->firstSection(), nullptr);
    controller->outlineDelegate().addItem(nullptr);
    settle();
    // A project with no name is written as its colon alone.
    EXPECT_EQ(platform::utf8(text()), ":\n");
    ASSERT_TRUE(editor() && editor()->isFirstResponder());
    EXPECT_EQ(outline->editedRow(), 0u);
}

TEST_F(ItemKeysTest, DroppedLinesFollowTheSelectedItemWithItsTypeAndLevelAsOnePaste) {
    openText(u"P:\n\t- task\n\t\tnote\n");
    // "dropped" is the text as the other program gives it, and "outline" shows it after it took on
    // the type and level of the item it follows: "- one" dropped on a note loses its dash.
    struct Case {
        const char* name;
        Texts selection;
        std::u16string_view dropped;
        std::u16string_view outline;
        Texts inserted;
    } cases[] = {
        {"onto a task", {u"task"}, u"one\n- two", u"P:\n\t- task\n\t- one\n\t- two\n\t\tnote\n", {u"one", u"two"}},
        {"onto a note", {u"note"}, u"- one", u"P:\n\t- task\n\t\tnote\n\t\tone\n", {u"one"}},
        {"onto a project", {u"P"}, u"one", u"P:\n\t- one\n\t- task\n\t\tnote\n", {u"one"}},
        {"after the last item without a selection", {}, u"one", u"P:\n\t- task\n\t\tnote\n\t\tone\n", {u"one"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openText(u"P:\n\t- task\n\t\tnote\n");
        select(c.selection);
        // The drop point is the same for each case; the selection is what decides where the lines
        // go.
        EXPECT_TRUE(drop({{std::string(platform::uti::kUtf8PlainText), std::u16string(c.dropped)}}));
        finishAnimations();
        EXPECT_EQ(platform::utf8(text()), platform::utf8(c.outline));
        EXPECT_EQ(selected(), c.inserted);
        // The pasteboard keeps the dropped text as it came, not the lines as they were adapted to
        // the document.
        EXPECT_EQ(platform::Pasteboard::general().string(), std::optional<std::u16string>(c.dropped));
        EXPECT_EQ(undo().undoActionName(), u"Paste");
        // One undo removes all the dropped lines, unlike a move, which needs two.
        undo().undo();
        settle();
        EXPECT_EQ(platform::utf8(text()), "P:\n\t- task\n\t\tnote\n");
    }
}

TEST_F(ItemKeysTest, ADropIntoADocumentWithoutItemsKeepsTheLinesAsWritten) {
    openText(u"a\n");
    select({u"a"});
    controller->outlineDelegate().delete_(nullptr);
    settle();
    ASSERT_EQ(controller->tree()->firstSection(), nullptr);
    // There is no item to take a type or level from, so the project, the indented task and the top
    // task keep their own.
    EXPECT_TRUE(drop({{std::string(platform::uti::kText), u"P:\n\t- one\n- two"}}));
    finishAnimations();
    EXPECT_EQ(platform::utf8(text()), "P:\n\t- one\n- two\n");
    // "one" lies under "P" and is not listed as selected itself.
    EXPECT_EQ(selected(), (Texts{u"P", u"two"}));
}

TEST_F(ItemKeysTest, OnlyTextAndLinksAreTakenAndADropWithoutTextChangesNothing) {
    openText(u"- a\n");
    // An image type is refused, so the result is false and the document stays as it was.
    EXPECT_FALSE(drop({{"public.png", u""}}));
    // A link is inserted as text and becomes a task, like the "a" it follows.
    EXPECT_TRUE(drop({{std::string(platform::uti::kUrl), u"https://example.com/x"}}));
    EXPECT_EQ(platform::utf8(text()), "- a\n- https://example.com/x\n");
    // Taken and changed are separate answers: an empty text has an accepted type, so the drop
    // returns true, yet no blank line is added.
    EXPECT_TRUE(drop({{std::string(platform::uti::kText), u""}}));
    EXPECT_EQ(platform::utf8(text()), "- a\n- https://example.com/x\n");
}

}  // namespace
}  // namespace document
