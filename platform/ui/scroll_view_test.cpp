#include "platform/ui/scroll_view.hpp"

#include <gtest/gtest.h>

#include "platform/testing/ui/touch_injector.hpp"
#include "platform/testing/ui/ui_test_context.hpp"
#include "platform/ui/touch_router.hpp"
#include "platform/ui/ui_context.hpp"
#include "platform/ui/window.hpp"

namespace platform {
namespace {

struct DelegateLog : ScrollViewDelegate {
    std::vector<std::string> calls;
    void didScroll(ScrollView& s) override { calls.push_back("didScroll " + std::to_string(static_cast<int>(s.contentOffset().y))); }
    void willBeginDragging(ScrollView&) override { calls.push_back("willBeginDragging"); }
    void didEndDragging(ScrollView&, bool d) override { calls.push_back(d ? "didEndDragging decelerate" : "didEndDragging"); }
    void willBeginDecelerating(ScrollView&) override { calls.push_back("willBeginDecelerating"); }
    void didEndDecelerating(ScrollView&) override { calls.push_back("didEndDecelerating"); }
    void willBeginScrollingAnimation(ScrollView&) override { calls.push_back("willBeginScrollingAnimation"); }
    void didEndScrollingAnimation(ScrollView&) override { calls.push_back("didEndScrollingAnimation"); }
};

class Content : public View {
public:
    using View::View;
    void touchesBegan(const TouchSet& touches, const Event&) override {
        log.push_back(logX ? "began " + std::to_string(static_cast<int>(touches.front()->location(this).x)) : "began");
    }
    void touchesMoved(const TouchSet& touches, const Event&) override {
        log.push_back(logX ? "moved " + std::to_string(static_cast<int>(touches.front()->location(this).x)) : "moved");
    }
    void touchesEnded(const TouchSet&, const Event&) override { log.push_back("ended"); }
    void touchesCancelled(const TouchSet&, const Event&) override { log.push_back("cancelled"); }
    std::vector<std::string> log;
    bool logX = false;   // with the touch's x
};

class ScrollViewTest : public UiTestContext {
protected:
    ScrollViewTest() : window(std::make_shared<Window>(Rect(0, 0, 200, 200))), touches(*window, loop()) {
        scroll = std::make_shared<ScrollView>(Rect(0, 0, 200, 200));
        scroll->contentSize = {200, 1000};
        scroll->delegate = &delegate;
        content = std::make_shared<Content>(Rect(0, 0, 200, 1000));
        scroll->addSubview(content);
        window->addSubview(scroll);
        settle();
    }
    std::shared_ptr<Window> window;
    std::shared_ptr<ScrollView> scroll;
    std::shared_ptr<Content> content;
    DelegateLog delegate;
    TouchInjector touches;
};

TEST_F(ScrollViewTest, ProgrammaticOffsetsAnnounceAndReportRealChangesOnly) {
    scroll->setContentOffset({0, 100});
    scroll->setContentOffset({0, 100});
    EXPECT_EQ(delegate.calls, (std::vector<std::string>{"willBeginScrollingAnimation", "didScroll 100",
                                                         "willBeginScrollingAnimation"}));
    EXPECT_TRUE(scroll->needsLayout());

    delegate.calls.clear();
    scroll->scrollRectToVisible(Rect(0, 150, 10, 10), false);   // already visible: only the announcement
    scroll->scrollRectToVisible(Rect(0, 400, 10, 50), false);   // the least move: its bottom at the bottom
    EXPECT_EQ(delegate.calls, (std::vector<std::string>{"willBeginScrollingAnimation", "willBeginScrollingAnimation",
                                                         "didScroll 250"}));
    scroll->scrollRectToVisible(Rect(0, 10, 10, 10), false);
    EXPECT_EQ(scroll->contentOffset().y, 10);
}

// Bars over the top and bottom edges (the content inset) cover what lies under them.
TEST_F(ScrollViewTest, ARectScrolledIntoViewShowsBetweenTheBarsOfTheContentInset) {
    scroll->contentInset = {60, 0, 40, 0};
    const double height = scroll->bounds().size.height;
    scroll->setContentOffset({0, 100});
    scroll->scrollRectToVisible(Rect(0, 100 + 30, 10, 10), false);   // under the top bar
    EXPECT_EQ(scroll->contentOffset().y, 130 - 60);
    scroll->scrollRectToVisible(Rect(0, 70 + height - 45, 10, 10), false);   // under the bottom bar
    EXPECT_EQ(scroll->contentOffset().y, 70 + height - 45 + 10 - (height - 40));
    const double shown = scroll->contentOffset().y;
    scroll->scrollRectToVisible(Rect(0, shown + 60, 10, 10), false);   // just below the top bar: stays
    EXPECT_EQ(scroll->contentOffset().y, shown);
}

TEST_F(ScrollViewTest, AnimatedOffsetsStepOnTheClockThenEndOnALaterTurn) {
    scroll->setContentOffset({0, 300}, true);
    EXPECT_EQ(scroll->contentOffset().y, 0);
    advanceBy(0.15);
    double midway = scroll->contentOffset().y;
    EXPECT_GT(midway, 0);
    EXPECT_LT(midway, 300);
    advanceBy(0.15);
    EXPECT_EQ(scroll->contentOffset().y, 300);
    int steps = 0;
    for (const auto& c : delegate.calls) steps += c.rfind("didScroll", 0) == 0;
    EXPECT_EQ(steps, 18);
    EXPECT_EQ(delegate.calls.front(), "willBeginScrollingAnimation");
    ASSERT_GE(delegate.calls.size(), 2u);
    EXPECT_EQ(delegate.calls[delegate.calls.size() - 2], "didScroll 300");
    EXPECT_EQ(delegate.calls.back(), "didEndScrollingAnimation");
}

TEST_F(ScrollViewTest, ContentTouchesAreDelayedUnlessAPanBegins) {
    // A held touch reaches the content after 150 ms.
    touches.down(1, {50, 50});
    advanceBy(0.149);
    EXPECT_TRUE(content->log.empty());
    advanceBy(0.001);
    EXPECT_EQ(content->log, (std::vector<std::string>{"began"}));
    touches.up(1, {50, 50});
    EXPECT_EQ(content->log, (std::vector<std::string>{"began", "ended"}));

    // A quick tap arrives as began and ended together at the lift.
    content->log.clear();
    advanceBy(1);
    touches.down(1, {50, 50});
    advanceBy(0.05);
    EXPECT_TRUE(content->log.empty());
    touches.up(1, {50, 50});
    EXPECT_EQ(content->log, (std::vector<std::string>{"began", "ended"}));

    // A pan after the delivery cancels the content's touch.
    content->log.clear();
    advanceBy(1);
    touches.down(1, {50, 150});
    advanceBy(0.2);
    touches.move(1, {50, 100});
    touches.up(1, {50, 100});
    EXPECT_EQ(content->log, (std::vector<std::string>{"began", "cancelled"}));
    EXPECT_EQ(scroll->contentOffset().y, 50);
}

TEST_F(ScrollViewTest, ASidewaysMoveOverAVerticalListStaysWithTheContent) {
    // After the delay: the move reaches the content, and nothing scrolls.
    touches.down(1, {50, 150});
    advanceBy(0.2);
    touches.move(1, {90, 152});   // 40 points across, 2 down
    touches.up(1, {90, 152});
    EXPECT_EQ(content->log, (std::vector<std::string>{"began", "moved", "ended"}));
    EXPECT_EQ(scroll->contentOffset().y, 0);
    EXPECT_TRUE(delegate.calls.empty());

    // Within the delay: once beyond a tap, the touch begins where it went down.
    content->log.clear();
    content->logX = true;
    advanceBy(1);
    touches.down(1, {50, 150});
    advanceBy(0.02);
    touches.move(1, {58, 150});
    EXPECT_TRUE(content->log.empty()) << "still a tap";
    touches.move(1, {70, 151});
    EXPECT_EQ(content->log, (std::vector<std::string>{"began 50", "moved 70"}));
    touches.up(1, {70, 151});
    EXPECT_EQ(scroll->contentOffset().y, 0);
}

TEST_F(ScrollViewTest, DraggingReportsItsPhasesAndDecelerates) {
    scroll->setContentOffset({0, 100});
    delegate.calls.clear();
    touches.down(1, {50, 150});
    EXPECT_TRUE(scroll->isTracking());
    loop().advanceBy(0.016);
    touches.move(1, {50, 145});   // within 10 points: no pan yet
    EXPECT_FALSE(scroll->isDragging());
    loop().advanceBy(0.016);
    touches.move(1, {50, 120});
    EXPECT_TRUE(scroll->isDragging());
    EXPECT_EQ(scroll->contentOffset().y, 130);
    loop().advanceBy(0.016);
    touches.move(1, {50, 100});
    touches.up(1, {50, 100});
    EXPECT_FALSE(scroll->isTracking());
    EXPECT_FALSE(scroll->isDragging());
    EXPECT_TRUE(scroll->isDecelerating());
    double released = scroll->contentOffset().y;
    advanceBy(3);
    EXPECT_FALSE(scroll->isDecelerating());
    EXPECT_GT(scroll->contentOffset().y, released);
    std::vector<std::string> phases;
    for (const auto& c : delegate.calls)
        if (c.rfind("didScroll", 0) != 0) phases.push_back(c);
    EXPECT_EQ(phases, (std::vector<std::string>{"willBeginDragging", "didEndDragging decelerate", "willBeginDecelerating",
                                                "didEndDecelerating"}));
    EXPECT_TRUE(content->log.empty()) << "the pan began before the content's delay ran out";
}

// Stopping a fling from outside (not by a touch in the scroll view) ends it
// at once; so does a programmatic offset, which the fling must not carry on from.
TEST_F(ScrollViewTest, AFlingStoppedFromOutsideEndsAtOnce) {
    auto fling = [&] {
        scroll->setContentOffset({0, 100});
        touches.down(1, {50, 150});
        loop().advanceBy(0.016);
        touches.move(1, {50, 120});
        loop().advanceBy(0.016);
        touches.move(1, {50, 100});
        touches.up(1, {50, 100});
        ASSERT_TRUE(scroll->isDecelerating());
        delegate.calls.clear();
    };
    fling();
    scroll->stopDeceleration();
    EXPECT_FALSE(scroll->isDecelerating());
    EXPECT_EQ(delegate.calls, std::vector<std::string>{"didEndDecelerating"});

    fling();
    scroll->setContentOffset({0, 300});
    EXPECT_FALSE(scroll->isDecelerating());
    advanceBy(1);
    EXPECT_EQ(scroll->contentOffset().y, 300) << "the fling stopped where the offset was set";
}

TEST_F(ScrollViewTest, PullingPastTheTopBouncesBackOrClampsWithoutBounce) {
    touches.drag({{50, 50}, {50, 70}, {50, 110}}, 0.2);   // pulled down past the top, then let go
    advanceBy(2);
    EXPECT_EQ(scroll->contentOffset().y, 0);
    scroll->bounces = false;
    touches.down(1, {50, 50});
    touches.move(1, {50, 120});
    EXPECT_EQ(scroll->contentOffset().y, 0);
    touches.up(1, {50, 120});

    // A touch stops a fling; the scroll view reads as decelerating until it lifts.
    scroll->bounces = true;
    scroll->setContentOffset({0, 300});
    touches.drag({{50, 150}, {50, 120}, {50, 60}}, 0.016);
    ASSERT_TRUE(scroll->isDecelerating());
    touches.down(1, {50, 50});
    double stopped = scroll->contentOffset().y;
    advanceBy(0.2);
    EXPECT_EQ(scroll->contentOffset().y, stopped);
    EXPECT_TRUE(scroll->isDecelerating());
    touches.up(1, {50, 50});
    EXPECT_FALSE(scroll->isDecelerating());
}

TEST_F(ScrollViewTest, TheWheelScrollsTheScrollViewUnderThePointerWithinItsContent) {
    auto& router = ui().touchRouter();
    router.wheel(*window, {50, 50}, {0, 120}, false);
    EXPECT_EQ(scroll->contentOffset().y, 120);
    EXPECT_TRUE(scroll->isTracking());
    router.wheel(*window, {50, 50}, {0, 5000}, true);
    EXPECT_EQ(scroll->contentOffset().y, 800) << "clamped to the content";
    EXPECT_FALSE(scroll->isTracking());
    router.wheel(*window, {500, 500}, {0, -100}, true);   // over nothing
    EXPECT_EQ(scroll->contentOffset().y, 800);
}

}  // namespace
}  // namespace platform
