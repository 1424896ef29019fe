#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "browser/toolbar.hpp"
#include "document/document_defaults.hpp"
#include "document/task_view_controller.hpp"
#include "document/testing/document_test_support.hpp"
#include "model/change_batch.hpp"
#include "model/testing/outline_shape_for_tests.hpp"
#include "outline_view/iphone_document_view_cell.hpp"
#include "platform/foundation/user_defaults.hpp"
#include "platform/services/reminders/reminder_store.hpp"
#include "platform/services/user_notifications/user_notification_center.hpp"
#include "platform/ui/edit_menu.hpp"

namespace document {
namespace {

using outline_view::kRowNotFound;
using outline_view::RowIndexes;
using testing::DocumentTest;

class DocumentRowsTest : public DocumentTest {
protected:
    std::shared_ptr<TaskViewController> openText(std::u16string_view text) {
        writeText("Rows.txt", text);
        controller = open("Rows.txt");
        outline = controller->taskView();
        return controller;
    }
    model::Section* line(std::u16string_view content) const { return DocumentTest::line(*controller, content); }
    platform::Point pointInRow(std::uint64_t row) {
        const platform::Rect rect = outline->rectForRow(row);
        return {rect.midX(), rect.midY()};
    }
    platform::Point belowTheRows() { return {10, outline->rectForRow(outline->rowDatas().size() - 1).maxY() + 50}; }
    std::string shape() const { return model::outlineShape(*controller->tree()->rootSection()); }
    // Another store's writes reach the controller's store when the system tells it the file changed, from a
    // thread of its own: settles the loop until `seen`, for up to five seconds of real time.
    bool seenByTheStore(const std::function<bool()>& seen) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        for (;;) {
            settle();
            if (seen()) return true;
            if (std::chrono::steady_clock::now() >= end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    std::shared_ptr<TaskViewController> controller;
    std::shared_ptr<outline_view::DocumentTaskView> outline;
};

// --- Rows following the tree ----------------------------------------------------------------

TEST_F(DocumentRowsTest, TheRowsFollowInsertionsAndRemovalsOfTheTree) {
    openText(u"a\nb\nc\n");
    line(u"b")->removeFromParent();
    controller->tree()->insertSubtreeSectionAfter(model::Section::sectionWithString(u"x"), line(u"c"));
    settle();
    ASSERT_EQ(outline->rowDatas().size(), 3u);
    for (std::uint64_t row = 0; row < 3; ++row) {
        auto cell = std::dynamic_pointer_cast<outline_view::IPhoneDocumentViewCell>(outline->cellForRow(row));
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->section().get(), controller->sections().sectionAt(row));
    }
    EXPECT_EQ(controller->sections().sectionAt(2)->content(), u"x");
}

TEST_F(DocumentRowsTest, AnUpdatedRowBelowARemovedOneIsMeasuredAgain) {
    openText(u"first\nsecond\nthird\n");
    const double before = outline->rectForRow(2).size.height;
    {
        model::ChangeBatch batch(controller->tree());
        line(u"first")->removeFromParent();
        line(u"third")->setContent(u"third, now long enough to wrap over several lines of the narrow phone "
                                   u"screen, and then some more words to be sure of it");
    }
    finishAnimations();
    ASSERT_EQ(outline->rowDatas().size(), 2u);
    EXPECT_GT(outline->rectForRow(1).size.height, before * 2);
}

TEST_F(DocumentRowsTest, TheRowEditorMovesWithItsItem) {
    openText(u"a\nb\nc\n");
    beginTyping(*controller, 1);
    controller->tree()->insertSubtreeSectionBefore(model::Section::sectionWithString(u"new"), line(u"a"));
    settle();
    EXPECT_EQ(outline->editedRow(), 2u);
    EXPECT_EQ(outline->editedSection(), line(u"b"));
    line(u"b")->setLevel(1);
    settle();
    EXPECT_EQ(outline->editedSection(), line(u"b"));
}

// An undo parses the lines it touches anew: the edited row is followed to the line
// that took its place, and typing goes on there.
TEST_F(DocumentRowsTest, UndoAndRedoOfTheEditedRowsTypingKeepItInEditing) {
    openText(u"a\nb\nc\n");
    beginTyping(*controller, 1);
    type(u"xyz");
    auto* editor = outline_view::IPhoneDocumentViewFieldEditor::existingInstance();
    auto expectEditing = [&](std::u16string_view content, std::int64_t caret) {
        EXPECT_TRUE(editor->isFirstResponder());
        EXPECT_EQ(editor->superview(), outline.get());
        EXPECT_EQ(outline->editedRow(), 1u);
        ASSERT_TRUE(outline->editedSection());
        EXPECT_EQ(platform::utf8(outline->editedSection()->content()), platform::utf8(content));
        EXPECT_EQ(platform::utf8(editor->text()), platform::utf8(content));
        EXPECT_EQ(editor->selectedRange(), (platform::Range{caret, 0}));
    };
    controller->undoManager()->undo();
    settle();
    expectEditing(u"b", 1);
    controller->undoManager()->redo();
    settle();
    expectEditing(u"bxyz", 4);
    ASSERT_TRUE(keyboard.type(u"!"));
    endTyping(*controller);
    EXPECT_EQ(readBytes("Rows.txt"), "a\nbxyz!\nc\n");
    // The typing before the undo and the typing after the redo stay two steps.
    controller->undoManager()->undo();
    EXPECT_EQ(platform::utf8(DocumentTest::outline(*controller)), "a\nbxyz\nc\n");
    controller->undoManager()->undo();
    EXPECT_EQ(platform::utf8(DocumentTest::outline(*controller)), "a\nb\nc\n");
}

TEST_F(DocumentRowsTest, AnUndoOfALineRemovedAboveKeepsTheRowAndItsCaret) {
    openText(u"a\nb\ncd\n");
    line(u"b")->removeFromParent();
    controller->tree()->commitCurrentPatch(u"Delete");
    settle();
    beginTyping(*controller, 1);
    auto* editor = outline_view::IPhoneDocumentViewFieldEditor::existingInstance();
    editor->setSelectedRange({1, 0});
    // The line comes back right at the start of the edited one, which is parsed anew.
    controller->undoManager()->undo();
    settle();
    EXPECT_EQ(outline->editedRow(), 2u);
    EXPECT_EQ(outline->editedSection(), line(u"cd"));
    EXPECT_TRUE(editor->isFirstResponder());
    ASSERT_TRUE(keyboard.type(u"Z"));
    EXPECT_EQ(platform::utf8(DocumentTest::outline(*controller)), "a\nb\ncZd\n");
}

// --- Touches ------------------------------------------------------------------------------------

TEST_F(DocumentRowsTest, TouchesSelectRowsAndKeepASelectionTheyLandIn) {
    openText(u"a\nb\nc\nd\n");
    controller->touchAtPoint(*outline, pointInRow(1));
    EXPECT_EQ(outline->selectedRows(), (RowIndexes{1}));
    outline->setSelectedRows({1, 2});
    controller->touchAtPoint(*outline, pointInRow(2));
    EXPECT_EQ(outline->selectedRows(), (RowIndexes{1, 2}));
    controller->touchAtPoint(*outline, pointInRow(3));
    EXPECT_EQ(outline->selectedRows(), (RowIndexes{3}));
    controller->touchAtPoint(*outline, belowTheRows());
    EXPECT_TRUE(outline->selectedRows().empty());
}

TEST_F(DocumentRowsTest, AHeldToolBarButtonTogglesTouchedRows) {
    openText(u"a\nb\nc\n");
    auto button = browser::Button::buttonWithImage(std::nullopt, u"Tool", std::nullopt, {}, {0, 15, 0, 15});
    container->toolbar()->setToolbarItems({button, browser::Toolbar::flexibleSpace(), toolButton()});
    controller->addShiftKeyListeners();
    button->sendActions(platform::ControlEvent::TouchDown);
    EXPECT_TRUE(controller->parts().shiftKey.isDown());
    controller->touchAtPoint(*outline, pointInRow(0));
    controller->touchAtPoint(*outline, pointInRow(2));
    controller->touchAtPoint(*outline, pointInRow(0));
    EXPECT_EQ(outline->selectedRows(), (RowIndexes{2}));
    EXPECT_TRUE(controller->parts().shiftKey.selectionChanged());
    button->sendActions(platform::ControlEvent::TouchUpInside);
    EXPECT_FALSE(controller->parts().shiftKey.isDown());

    controller->parts().shiftKey.stopListening();
    button->sendActions(platform::ControlEvent::TouchDown);
    EXPECT_FALSE(controller->parts().shiftKey.isDown());
}

TEST_F(DocumentRowsTest, ADoubleTapStartsEditingTheRowUnderIt) {
    openText(u"a\nb\n");
    controller->doubleTapAtPoint(*outline, pointInRow(1));
    EXPECT_EQ(outline->editedRow(), 1u);
    EXPECT_TRUE(outline_view::IPhoneDocumentViewFieldEditor::existingInstance()->isFirstResponder());
}

// --- Swipes ----------------------------------------------------------------------------------------

TEST_F(DocumentRowsTest, ASwipeRightTogglesDoneAsOneUndoStep) {
    openText(u"- task\n- other\n");
    controller->swipeRightFromPoint(*outline, pointInRow(0));
    EXPECT_EQ(line(u"task @done")->type(), model::SectionTypeTask);
    EXPECT_EQ(controller->tree()->undoManager()->undoActionName(), u"@done");
    EXPECT_EQ(readText("Rows.txt"), u"- task @done\n- other\n");
    controller->swipeRightFromPoint(*outline, pointInRow(0));
    EXPECT_EQ(readText("Rows.txt"), u"- task\n- other\n");
    controller->swipeRightFromPoint(*outline, belowTheRows());
    EXPECT_EQ(readText("Rows.txt"), u"- task\n- other\n");
}

TEST_F(DocumentRowsTest, ASwipeRightOnAnAlarmCancelsItsNotificationFirst) {
    platform::UserDefaults::standard().set(AppleRemindersOption, platform::Value(false));
    platform::UserDefaults::standard().set(AddDateToDoneTagKey, platform::Value(true));
    auto& center = platform::UserNotificationCenter::current();
    bool granted = false;
    center.requestAuthorization(6, [&](bool answer, std::optional<platform::Error>) { granted = answer; });
    settle();
    ASSERT_TRUE(granted);
    openText(u"- call @alarm(2099-01-02 09:30)\n");
    settle();
    ASSERT_EQ(center.pending().size(), 1u);
    controller->swipeRightFromPoint(*outline, pointInRow(0));
    settle();
    EXPECT_TRUE(center.pending().empty());
    const std::u16string today = model::Tag::tagDateFormatter().string(platform::now());
    EXPECT_EQ(readText("Rows.txt"), u"- call @done(" + today + u")\n");
}

TEST_F(DocumentRowsTest, ASwipeLeftShowsTheRowsContextMenu) {
    openText(u"a\nb\n");
    controller->swipeLeftFromPoint(*outline, pointInRow(1));
    EXPECT_TRUE(outline->isFirstResponder());
    EXPECT_EQ(platform::EditMenu::shared().targetView(), outline.get());
    EXPECT_EQ(platform::EditMenu::shared().targetRect(), outline->rectForRow(1));
}

// --- Dragging ---------------------------------------------------------------------------------------

TEST_F(DocumentRowsTest, DraggedItemsKeepTheirSubtreesAndTagsAndOneUndoRestoresTheOutline) {
    const std::u16string text = u"A:\n\t- a1 @due(2025-01-01)\n\t\tnote\nB:\n\t- b1\nC:\nD:\n";
    openText(text);
    const std::string before = shape();
    outline->setSelectedRows({controller->sections().rowOf(line(u"A")), controller->sections().rowOf(line(u"B"))});
    controller->documentViewStartedDrag(*outline);
    EXPECT_EQ(controller->tree()->textContent(), u"C:\nD:\n");
    // Nothing is written while the items are out of the outline.
    EXPECT_EQ(readText("Rows.txt"), text);
    EXPECT_FALSE(outline->multipleTouchEnabled());

    // Below C, one level in.
    outline->setDroppedRow(controller->sections().rowOf(line(u"C")));
    outline->setDroppedAbove(false);
    outline->setDropLevel(1);
    controller->documentViewEndedDrag(*outline);
    const std::u16string moved = u"C:\n\tA:\n\t\t- a1 @due(2025-01-01)\n\t\t\tnote\n\tB:\n\t\t- b1\nD:\n";
    EXPECT_EQ(controller->tree()->textContent(), moved);
    EXPECT_EQ(shape(), "0|C:\n1|\tA:\n2|\t\t- a1 @due(2025-01-01)\n3|\t\t\tnote\n1|\tB:\n2|\t\t- b1\n0|D:\n");
    EXPECT_EQ(readText("Rows.txt"), moved);
    EXPECT_EQ(outline->selectedRows(), (RowIndexes{1, 4}));
    EXPECT_TRUE(outline->multipleTouchEnabled());

    controller->tree()->undoManager()->undo();
    EXPECT_EQ(shape(), before);
}

TEST_F(DocumentRowsTest, ADropAboveTheFirstRowPutsTheItemsFirst) {
    openText(u"x\ny\n\t- y1\n");
    outline->setSelectedRows({controller->sections().rowOf(line(u"y"))});
    controller->documentViewStartedDrag(*outline);
    outline->setDroppedRow(0);
    outline->setDroppedAbove(true);
    outline->setDropLevel(0);
    controller->documentViewEndedDrag(*outline);
    EXPECT_EQ(controller->tree()->textContent(), u"y\n\t- y1\nx\n");
}

// --- Alarms in step with the rows ----------------------------------------------------------------------

TEST_F(DocumentRowsTest, ShowingARowOfACompletedReminderChangesNothingUntilTheNextTurn) {
    platform::ReminderStore::setAuthorizationStatus(platform::AuthorizationStatus::Authorized);
    platform::UserDefaults::standard().set(AddDateToDoneTagKey, platform::Value(false));
    openText(u"- call @alarm(2099-01-02 09:30)\n");
    ASSERT_TRUE(controller->alarms().isAccessToEventStoreGranted());
    // The reminders app completes the item's reminder; the controller's store sees the file change.
    {
        platform::ReminderStore app;
        platform::Reminder reminder;
        reminder.title = u"call";
        for (const platform::ReminderCalendar& list : app.calendars())
            if (list.title == u"Nodewick") reminder.calendarId = list.id;
        ASSERT_FALSE(reminder.calendarId.empty());
        reminder.due = platform::DateComponents{2099, 1, 2, 9, 30, 0};
        reminder.completed = true;
        ASSERT_TRUE(app.save(reminder, true));
    }
    ASSERT_TRUE(seenByTheStore([&] { return controller->alarms().reminders().size() == 1u; }));

    const std::u16string text = controller->tree()->textContent();
    controller->cellForRow(*outline, 0);
    EXPECT_EQ(controller->tree()->textContent(), text);
    runOneTurn();
    EXPECT_EQ(controller->tree()->textContent(), u"- call @done\n");
    EXPECT_EQ(readText("Rows.txt"), u"- call @done\n");
    settle();
    advanceBy(1.1);
    settle();
    EXPECT_TRUE(controller->alarms().reminders().empty());
}

TEST_F(DocumentRowsTest, AReminderTakesItsItemsPriorityAndTheNoteBelowIt) {
    platform::ReminderStore::setAuthorizationStatus(platform::AuthorizationStatus::Authorized);
    struct Case {
        std::u16string item, next;
        int priority;
        std::optional<std::u16string> notes;
    } cases[] = {
        {u"- two @priority(2) @alarm(2099-01-02 09:30)", u"\tits note", 1, u"its note"},
        {u"- five @priority(5) @alarm(2099-01-02 09:30)", u"- a task", 5, std::nullopt},
        {u"- seven @priority(7) @alarm(2099-01-02 09:30)", u"a note after it", 9, u"a note after it"},
        {u"- high @priority(high) @alarm(2099-01-02 09:30)", u"", 0, std::nullopt},
    };
    std::u16string text;
    for (const Case& c : cases) text += c.item + u"\n" + (c.next.empty() ? u"" : c.next + u"\n");
    openText(text);
    {
        platform::ReminderStore app;
        std::string list;
        for (const platform::ReminderCalendar& calendar : app.calendars())
            if (calendar.title == u"Nodewick") list = calendar.id;
        for (const char16_t* title : {u"two", u"five", u"seven", u"high"}) {
            platform::Reminder reminder;
            reminder.title = title;
            reminder.calendarId = list;
            reminder.due = platform::DateComponents{2099, 1, 2, 9, 30, 0};
            ASSERT_TRUE(app.save(reminder, true));
        }
    }
    ASSERT_TRUE(seenByTheStore([&] { return controller->alarms().reminders().size() == 4u; }));
    for (std::uint64_t row = 0; row < controller->sections().size(); ++row) controller->cellForRow(*outline, row);
    settle();
    advanceBy(1.1);
    settle();
    for (const Case& c : cases) {
        const std::u16string title = c.item.substr(2, c.item.find(u' ', 2) - 2);
        bool found = false;
        for (const platform::Reminder& reminder : controller->alarms().reminders()) {
            if (reminder.title != title) continue;
            found = true;
            EXPECT_EQ(reminder.priority, c.priority) << platform::utf8(title);
            EXPECT_EQ(reminder.notes, c.notes) << platform::utf8(title);
        }
        EXPECT_TRUE(found) << platform::utf8(title);
    }
}

TEST_F(DocumentRowsTest, TheRowAtTheTopBeforeARotationIsAtTheTopAfterIt) {
    std::u16string text;
    for (int line = 0; line < 60; ++line) text += u"line " + platform::u16(std::to_string(line)) + u"\n";
    openText(text);
    outline->setContentOffset({0, outline->rectForRow(20).origin.y});
    outline->setSelectedRows({3});
    controller->willRotate(platform::Orientation::LandscapeLeft, 0.3);
    controller->didRotate(platform::Orientation::Portrait);
    EXPECT_EQ(outline->contentOffset().y, outline->rectForRow(20).origin.y);
    EXPECT_EQ(outline->selectedRows(), (RowIndexes{3}));
}

}  // namespace
}  // namespace document

