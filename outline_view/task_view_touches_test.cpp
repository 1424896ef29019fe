/*
 * Feeds injected touches to a document outline and checks what the delegate hears and where a drop
 * would land. Time is moved on by the tests, so holds and scroll ticks happen when a test lets
 * them. A logging delegate writes the calls down in order and takes the dragged row out as the
 * drag starts, so later drop rows are numbered without it. The autoscroll tests use the same
 * fixture with a longer list.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "model/section.hpp"
#include "model/tree.hpp"
#include "outline_view/document_task_view.hpp"
#include "outline_view/drag_indicator_view.hpp"
#include "outline_view/testing/tree_rows_delegate_for_tests.hpp"
#include "platform/foundation/format.hpp"
#include "platform/testing/ui/touch_injector.hpp"
#include "platform/testing/ui/ui_test_context.hpp"
#include "platform/ui/window.hpp"

namespace outline_view {
namespace {

using platform::Point;
using platform::Rect;

// Writes down what the view tells its delegate; a drag takes the dragged
// row out of the outline until the drop, as the document does.
class TouchLog : public testing::TreeRowsDelegate {
public:
    std::vector<std::string> calls;
    // Keeps the section alive once it has been removed from its parent.
    model::SectionPtr dragged;

    static std::string at(const char* name, Point p) {
        return std::string(name) + " " + std::to_string(static_cast<int>(p.x)) + "," +
               std::to_string(static_cast<int>(p.y));
    }
    void touchAtPoint(TaskView&, Point p) override { calls.push_back(at("touch", p)); }
    void tapAtPoint(TaskView&, Point p) override { calls.push_back(at("tap", p)); }
    void doubleTapAtPoint(TaskView&, Point p) override { calls.push_back(at("double", p)); }
    void tripleTapAtPoint(TaskView&, Point p) override { calls.push_back(at("triple", p)); }
    void swipeRightFromPoint(TaskView&, Point p) override { calls.push_back(at("right", p)); }
    void swipeLeftFromPoint(TaskView&, Point p) override { calls.push_back(at("left", p)); }
    // Takes the pointer first, then removes the row from the tree, the row list and the view; the
    // three have to agree by the end of the update.
    void documentViewStartedDrag(TaskView& view) override {
        calls.push_back("started " + std::to_string(view.draggedRow()));
        const std::uint64_t row = view.draggedRow();
        dragged = this->rows[row]->shared_from_this();
        view.beginUpdates();
        dragged->removeFromParent();
        this->rows.erase(this->rows.begin() + static_cast<std::ptrdiff_t>(row));
        view.removeRows({row}, false);
        view.endUpdatesAnimated(false);
    }
    // The drop state is still set at this moment. The row is not put back, so the log just tells
    // where it would land.
    void documentViewEndedDrag(TaskView& view) override {
        calls.push_back("ended " + std::to_string(view.droppedRow()) + (view.droppedAbove() ? " above " : " below ") +
                        std::to_string(view.dropLevel()));
    }
};

// Shows A, a1, a2, B and b1 as rows 0 to 4. The view sits at the window's top left corner, so
// without scrolling, window and view positions are the same.
class TaskViewTouchesTest : public platform::UiTestContext {
protected:
    TaskViewTouchesTest()
        : UiTestContext("iphone12-14"),
          window(std::make_shared<platform::Window>(Rect(0, 0, 320, 480))),
          view(std::make_shared<DocumentTaskView>()),
          touches(*window, loop()) {
        window->makeKeyAndVisible();
        view->setFrame(Rect(0, 0, 320, 400));
        view->setTaskDelegate(&log);
        window->addSubview(view);
        load(u"A:\n\t- a1\n\t- a2\nB:\n\t- b1\n");
    }
    ~TaskViewTouchesTest() override {
        // Puts the row editor away and lets the loop settle while the window and the view still
        // exist; the members are destroyed after this body.
        view->setupFieldEditorForRow(kRowNotFound);
        settle();
    }
    void load(std::u16string_view text) {
        log.load(text);
        view->reloadData();
        settle();
    }
    Point middleOf(std::uint64_t row) {
        const Rect rect = view->rectForRow(row);
        return {100, rect.midY()};
    }
    // Down on the row and held until the drag starts.
    void startDrag(Point p) {
        // No move may come in between, as it would cancel the pending start. The 0.2 seconds are
        // well past the delay of 0.01.
        touches.down(1, p);
        advanceBy(0.2);
    }

    // Declared before the view and so destroyed after it, because the view was given its address
    // as delegate.
    TouchLog log;
    std::shared_ptr<platform::Window> window;
    std::shared_ptr<DocumentTaskView> view;
    platform::TouchInjector touches;
};

// Each touch down is logged, but the lift depends on the tap count: 1, 2 and 3 have a call of
// their own and 4 has none, which leaves seven entries.
TEST_F(TaskViewTouchesTest, TapCountsReportSingleDoubleAndTripleTapsAndAFourthNothing) {
    const Point p = middleOf(1);
    touches.tap(p, 4);
    const std::string touch = TouchLog::at("touch", p);
    EXPECT_EQ(log.calls, (std::vector<std::string>{touch, TouchLog::at("tap", p), touch, TouchLog::at("double", p),
                                                   touch, TouchLog::at("triple", p), touch}));
    EXPECT_EQ(view->touchesEndedLocation(), p);
    EXPECT_EQ(view->draggedRow(), kRowNotFound) << "quick taps never drag";
}

// The swipe carries the point where the touch began, the tap the point where it ended, 40 points
// further right in the first case.
TEST_F(TaskViewTouchesTest, ASidewaysMoveOfTwelvePointsFromARowIsOneSwipe) {
    const Point p = middleOf(1);
    struct Case {
        double dx;
        const char* swipe;   // nullptr: none
    } cases[] = {{40, "right"}, {-40, "left"}, {11, nullptr}};
    for (const Case& c : cases) {
        log.calls.clear();
        advanceBy(1);
        touches.swipe(p, {p.x + c.dx, p.y}, 0.1);
        std::vector<std::string> expected{TouchLog::at("touch", p)};
        if (c.swipe) expected.push_back(TouchLog::at(c.swipe, p));
        // A touch that swiped still reports its tap.
        expected.push_back(TouchLog::at("tap", {p.x + c.dx, p.y}));
        EXPECT_EQ(log.calls, expected) << c.dx;
        EXPECT_TRUE(view->scrollEnabled) << "scrolling is on again after the touch";
        EXPECT_EQ(view->swipedRow(), kRowNotFound);
        EXPECT_EQ(view->draggedRow(), kRowNotFound) << "the first move cancelled the drag start";
    }

    // Beside the rows there is no swipe.
    log.calls.clear();
    advanceBy(1);
    // Sixty points are far enough for a swipe, but the touch begins below the last row.
    touches.swipe({100, 350}, {160, 350}, 0.1);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"touch 100,350", "tap 160,350"}));
}

TEST_F(TaskViewTouchesTest, AHeldTouchDragsItsRowAndTheDropFollowsTheFinger) {
    // Taken before the drag and still right during it: b1 lies below a2, so taking it out moves no
    // row above.
    const Rect a2 = view->rectForRow(2);
    startDrag(middleOf(4));   // b1, at level 1
    ASSERT_EQ(log.calls.size(), 2u);
    EXPECT_EQ(log.calls[1], "started 4");
    EXPECT_FALSE(view->scrollEnabled) << "the finger drags, it does not scroll";
    // Its own place: on the bottom edge of the row above, at its own level.
    EXPECT_EQ(view->droppedRow(), 3u);
    EXPECT_FALSE(view->droppedAbove());
    EXPECT_EQ(view->dropLevel(), 1);
    EXPECT_EQ(view->dragIndicatorView().superview(), view.get());

    // The rows are now A, a1, a2, B; the finger started at x = 100.
    const double belowLast = view->rectForRow(3).maxY() + 20;
    struct Case {
        Point finger;
        std::uint64_t row;
        bool above;
        std::int64_t level;
    } cases[] = {
        {{100, belowLast}, 3, false, 1},   // below the last row; after a project at most one deeper
        {{81, belowLast}, 3, false, 1},    // 19 points to the left: the same level
        {{80, belowLast}, 3, false, 0},    // 20 points: one less
        {{40, belowLast}, 3, false, 0},    // never below 0
        {{160, belowLast}, 3, false, 1},   // no deeper than one below the line before
        {{120, a2.midY() + 1}, 2, false, 2},
        {{119, a2.midY() + 1}, 2, false, 1},
        {{60, a2.midY() + 1}, 2, false, 0},
        {{60, view->rectForRow(1).midY()}, 1, true, 1},   // above a1: no shallower than a1
        {{100, 2}, 0, true, 1},                          // above the first row
    };
    // The level is reckoned from the start of the touch, so the cases do not build on each other.
    // With b1 at level 1, x 120 gives 1 + 1 = 2, and x 40 gives 1 - 3, raised to 0. Below B, x 160
    // would give 4, but the limit there is 1.
    for (const Case& c : cases) {
        touches.move(1, c.finger);
        EXPECT_EQ(view->droppedRow(), c.row) << c.finger.x << "," << c.finger.y;
        EXPECT_EQ(view->droppedAbove(), c.above) << c.finger.x << "," << c.finger.y;
        EXPECT_EQ(view->dropLevel(), c.level) << c.finger.x << "," << c.finger.y;
    }
    touches.move(1, {120, a2.midY() + 1});
    const Rect row = view->rectForRow(2);
    // Level 2 indents by 2 × 20 = 40 points, and half the height of 12 centres the line on the
    // row's lower edge.
    EXPECT_EQ(view->dragIndicatorView().frame(), Rect(row.origin.x + 40, row.maxY() - 6, row.size.width - 40, 12));

    touches.up(1, {120, a2.midY() + 1});
    EXPECT_EQ(log.calls.back(), "ended 2 below 2");
    EXPECT_EQ(std::count(log.calls.begin(), log.calls.end(), std::string("ended 2 below 2")), 1);
    EXPECT_EQ(view->draggedRow(), kRowNotFound);
    EXPECT_EQ(view->droppedRow(), kRowNotFound);
    EXPECT_EQ(view->dragIndicatorView().superview(), nullptr);
    EXPECT_TRUE(view->scrollEnabled);
    for (const std::string& call : log.calls) EXPECT_EQ(call.rfind("tap", 0), std::string::npos) << "a drag is no tap";
}

TEST_F(TaskViewTouchesTest, ADragStartsOnlyOnARowAndACancelledOneStillEndsOnce) {
    startDrag({100, 350});
    // The delayed start has run by now but found no row, so the lift is an ordinary tap in spite
    // of the hold.
    touches.up(1, {100, 350});
    EXPECT_EQ(log.calls, (std::vector<std::string>{"touch 100,350", "tap 100,350"})) << "no row: no drag";

    log.calls.clear();
    advanceBy(1);
    const Point p = middleOf(0);
    startDrag(p);
    // No move came, so the drop is the one worked out at the start: above row 0, at its own level.
    // A cancel reports it as a lift would, but gives no tap.
    touches.cancel(1);
    EXPECT_EQ(log.calls, (std::vector<std::string>{TouchLog::at("touch", p), "started 0", "ended 0 above 0"}));
    EXPECT_EQ(view->draggedRow(), kRowNotFound);
}

TEST_F(TaskViewTouchesTest, ATouchBesideTheRowsThatStopsAFlingStartsNothing) {
    // Makes the view count as decelerating, the state in which a touch has to be on a row to start
    // anything.
    view->setScrollState(false, false, true);
    touches.down(1, {100, 350});
    advanceBy(0.2);
    EXPECT_TRUE(log.calls.empty());
    touches.up(1, {100, 350});

    log.calls.clear();
    advanceBy(1);
    view->setScrollState(false, false, true);
    const Point p = middleOf(1);
    startDrag(p);
    EXPECT_EQ(log.calls, (std::vector<std::string>{TouchLog::at("touch", p), "started 1"})) << "on a row it counts";
    touches.up(1, p);
}

// With its one row dragged out the outline is empty. Sixty points to the right would mean three
// more levels, but without rows the level is 0. The start of the rows is a strip of no height at y
// 0, so the indicator, 12 high, sits at -6, and a finger at y 200 counts as below.
TEST_F(TaskViewTouchesTest, AnEmptyOutlineDropsAtLevelZeroAboveTheStartOfRows) {
    load(u"- only\n");
    startDrag(middleOf(0));
    ASSERT_EQ(log.calls.back(), "started 0");
    ASSERT_EQ(view->rowDatas().size(), 0u);
    touches.move(1, {160, 200});
    EXPECT_EQ(view->dropLevel(), 0);
    EXPECT_EQ(view->droppedRow(), 0u);
    EXPECT_EQ(view->dragIndicatorView().frame().origin.y, -6);
    touches.up(1, {160, 200});
    EXPECT_EQ(log.calls.back(), "ended 0 below 0");
}

class TaskViewAutoscrollTest : public TaskViewTouchesTest {
protected:
    TaskViewAutoscrollTest() {
        std::u16string text;
        for (int i = 0; i < 60; ++i) text += u"- row " + platform::u16(std::to_string(i)) + u"\n";
        load(text);
    }
    double offset() const { return view->contentOffset().y; }
    // The lowest the view may scroll without an initial offset: its bottom edge 30 points past the
    // content. It is worked out at each call, since taking out the dragged row changes the
    // content's height.
    double bottomLimit() const { return view->contentSize.height - view->frame().size.height + 30; }
};

// Finger positions are in the window, which the view fills from its top.
TEST_F(TaskViewAutoscrollTest, NearAnEdgeTheDragScrollsEveryTickUntilTheContentEnds) {
    view->setContentOffset({0, 200});
    settle();
    const std::uint64_t row = view->rowAtPoint({100, 200 + 300});
    // At 300 the finger is within 120 points of the lower edge at 400, yet nothing scrolls before
    // the first move, because starting a drag sets no scroll distance.
    startDrag({100, 300});
    ASSERT_EQ(view->draggedRow(), row);

    // 10 points below the top of the visible area: 22 points a tick upward.
    touches.move(1, {100, 10});
    EXPECT_EQ(view->autoscrollDistance(), -22);
    advanceBy(1.0 / 60);
    EXPECT_EQ(offset(), 178);
    // From 178, eight ticks of 22 and one of 2 reach the top; the tick after that stops the timer.
    advanceBy(1.0);
    EXPECT_EQ(offset(), 0) << "stops at the top of the content";
    EXPECT_FALSE(view->isAutoscrolling());
    EXPECT_EQ(view->droppedRow(), 0u) << "the drop follows the finger through the content";

    // 120 points or more from both edges: no scrolling.
    touches.move(1, {100, 200});
    EXPECT_FALSE(view->isAutoscrolling());
    advanceBy(0.5);
    EXPECT_EQ(offset(), 0);

    // At the bottom edge: 24 points a tick, down to 30 points beyond the content.
    touches.move(1, {100, 400});
    EXPECT_EQ(view->autoscrollDistance(), 24);
    // The bound of 600 ticks ends the loop should the scrolling not stop by itself.
    for (int tick = 0; tick < 600 && view->isAutoscrolling(); ++tick) {
        advanceBy(1.0 / 60);
        EXPECT_LE(offset(), bottomLimit());
    }
    EXPECT_EQ(offset(), bottomLimit());
    EXPECT_FALSE(view->isAutoscrolling());
    // The finger is now beyond the last row's bottom, and a point below the rows drops on the last
    // one.
    EXPECT_EQ(view->droppedRow(), view->rowDatas().size() - 1);
    touches.up(1, {100, 400});
    EXPECT_FALSE(view->isAutoscrolling());
}

TEST_F(TaskViewAutoscrollTest, TheInitialOffsetsExtraPushNeverPassesTheContentLimits) {
    // A first load that found the content pulled 60 points down.
    view->setContentOffset({0, -60});
    // The loads in the constructors ran at offset 0, which records nothing, so this reload is the
    // one that sets -60.
    view->reloadData();
    settle();
    ASSERT_EQ(TaskView::initialContentOffset(), -60);
    view->setContentOffset({0, 100});
    settle();
    startDrag({100, 300});
    // Five points from the top give 23, and the initial offset adds 60 / 6 = 10, so a tick is 33.
    // From 100 the offsets are 67, 34, 1 and -32; the next would be -65 and is held at -60.
    touches.move(1, {100, 5});
    double last = offset();
    for (int tick = 0; tick < 120 && view->isAutoscrolling(); ++tick) {
        advanceBy(1.0 / 60);
        EXPECT_GE(offset(), -60) << "tick " << tick;
        EXPECT_LE(offset(), last);
        last = offset();
    }
    EXPECT_EQ(offset(), -60);
    EXPECT_FALSE(view->isAutoscrolling());

    // Two points from the lower edge give 24, or 34 with the extra push. The initial offset also
    // moves the lower limit, so the view stops 60 points earlier than it would without one.
    touches.move(1, {100, 398});
    for (int tick = 0; tick < 600 && view->isAutoscrolling(); ++tick) {
        advanceBy(1.0 / 60);
        EXPECT_LE(offset(), bottomLimit() - 60) << "tick " << tick;
    }
    EXPECT_EQ(offset(), bottomLimit() - 60);
    touches.up(1, {100, 398});
}

}  // namespace
}  // namespace outline_view
