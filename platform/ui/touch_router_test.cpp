#include "platform/ui/touch_router.hpp"

#include <gtest/gtest.h>

#include "platform/testing/ui/touch_injector.hpp"
#include "platform/testing/ui/ui_test_context.hpp"
#include "platform/ui/control.hpp"
#include "platform/ui/gesture_recognizer.hpp"
#include "platform/ui/window.hpp"

namespace platform {
namespace {

// Notes its touches as "began 1", "ended 2" (the tap count), "cancelled".
class TouchLog : public View {
public:
    explicit TouchLog(Rect frame) : View(frame) {}
    void touchesBegan(const TouchSet& t, const Event&) override { log.push_back("began " + std::to_string(t[0]->tapCount)); }
    void touchesMoved(const TouchSet&, const Event&) override { log.push_back("moved"); }
    void touchesEnded(const TouchSet& t, const Event&) override { log.push_back("ended " + std::to_string(t[0]->tapCount)); }
    void touchesCancelled(const TouchSet&, const Event&) override { log.push_back("cancelled"); }
    std::vector<std::string> log;
};

class TouchRouterTest : public UiTestContext {
protected:
    TouchRouterTest() : window(std::make_shared<Window>(Rect(0, 0, 300, 300))), touches(*window, loop()) {
        view = std::make_shared<TouchLog>(Rect(0, 0, 100, 100));
        window->addSubview(view);
        settle();
    }
    std::shared_ptr<Window> window;
    std::shared_ptr<TouchLog> view;
    TouchInjector touches;
};

TEST_F(TouchRouterTest, TapCountsGrowForQuickNearTaps) {
    touches.tap({10, 10}, 3);
    EXPECT_EQ(view->log, (std::vector<std::string>{"began 1", "ended 1", "began 2", "ended 2", "began 3", "ended 3"}));
    view->log.clear();
    advanceBy(0.36);   // too late for a fourth
    touches.tap({10, 10});
    touches.tap({25, 10});   // too far from the last
    advanceBy(0.1);
    touches.tap({25, 19});   // 9 points away: counts
    EXPECT_EQ(view->log, (std::vector<std::string>{"began 1", "ended 1", "began 1", "ended 1", "began 2", "ended 2"}));
}

TEST_F(TouchRouterTest, TheViewHitAtTouchDownOwnsTheTouchUntilItGoesAway) {
    touches.down(1, {10, 10});
    touches.move(1, {200, 200});   // far outside: still this view's
    touches.up(1, {200, 200});
    EXPECT_EQ(view->log, (std::vector<std::string>{"began 1", "moved", "ended 1"}));

    view->log.clear();
    advanceBy(1);
    touches.down(1, {10, 10});
    view->setHidden(true);
    touches.move(1, {12, 10});
    touches.up(1, {12, 10});
    EXPECT_EQ(view->log, (std::vector<std::string>{"began 1", "cancelled"}));

    view->setHidden(false);
    view->log.clear();
    advanceBy(1);
    touches.down(1, {10, 10});
    view->removeFromSuperview();
    touches.up(1, {10, 10});
    EXPECT_EQ(view->log, (std::vector<std::string>{"began 1", "cancelled"}));
}

TEST_F(TouchRouterTest, WithoutMultipleTouchALaterSimultaneousTouchIsIgnored) {
    touches.down(1, {10, 10});
    touches.down(2, {20, 20});
    touches.up(2, {20, 20});
    touches.up(1, {10, 10});
    EXPECT_EQ(view->log, (std::vector<std::string>{"began 1", "ended 1"}));
    view->setMultipleTouchEnabled(true);
    view->log.clear();
    touches.twoFingerTap({10, 10});
    EXPECT_EQ(view->log.size(), 4u);
}

TEST_F(TouchRouterTest, LongPressRunsItsActionAtEveryStateAndCancelsTheControl) {
    auto control = std::make_shared<Control>(Rect(100, 100, 50, 50));
    window->addSubview(control);
    std::vector<std::string> events;
    control->addTarget(ControlEvent::TouchDown, [&](Control&) { events.push_back("down"); });
    control->addTarget(ControlEvent::TouchUpInside, [&](Control&) { events.push_back("upInside"); });
    control->addTarget(ControlEvent::TouchCancel, [&](Control&) { events.push_back("cancel"); });
    auto press = std::make_shared<LongPressGestureRecognizer>();
    std::vector<GestureState> states;
    press->action = [&](GestureRecognizer& r) { states.push_back(r.state()); };
    window->addGestureRecognizer(press);   // an ancestor's recognizer sees the touch first

    touches.down(1, {110, 110});
    advanceBy(0.49);
    EXPECT_TRUE(states.empty());
    advanceBy(0.01);
    EXPECT_EQ(states, (std::vector<GestureState>{GestureState::Began}));
    EXPECT_EQ(events, (std::vector<std::string>{"down", "cancel"}));
    touches.move(1, {130, 130});
    touches.up(1, {130, 130});
    EXPECT_EQ(states, (std::vector<GestureState>{GestureState::Began, GestureState::Changed, GestureState::Ended}));
    EXPECT_EQ(events, (std::vector<std::string>{"down", "cancel"})) << "no up-inside after the cancel";

    // Moving more than 10 points before the press begins fails it; the tap goes through.
    states.clear();
    events.clear();
    touches.down(1, {110, 110});
    touches.move(1, {110, 121});
    advanceBy(0.6);
    touches.up(1, {110, 121});
    EXPECT_TRUE(states.empty());
    EXPECT_EQ(events, (std::vector<std::string>{"down", "upInside"}));
    EXPECT_EQ(press->state(), GestureState::Possible) << "reset after the sequence";
}

TEST_F(TouchRouterTest, SwipeEndsOnceForFiftyPointsWithinHalfASecond) {
    auto swipe = std::make_shared<SwipeGestureRecognizer>();
    swipe->direction = SwipeDirection::Left;
    int swipes = 0;
    swipe->action = [&](GestureRecognizer& r) {
        EXPECT_EQ(r.state(), GestureState::Ended);
        ++swipes;
    };
    view->addGestureRecognizer(swipe);
    struct Case { Point from, to; double seconds; int expected; } cases[] = {
        {{90, 50}, {30, 50}, 0.3, 1},    // 60 left
        {{90, 50}, {45, 50}, 0.3, 0},    // 45: too short
        {{90, 50}, {30, 50}, 0.7, 0},    // too slow
        {{90, 20}, {30, 60}, 0.3, 0},    // 40 sideways: more than half
        {{30, 50}, {90, 50}, 0.3, 0},    // the other way
    };
    for (const auto& c : cases) {
        swipes = 0;
        view->log.clear();
        touches.swipe(c.from, c.to, c.seconds);
        advanceBy(1);
        EXPECT_EQ(swipes, c.expected) << c.from.x << "→" << c.to.x << " in " << c.seconds;
        if (c.expected) {
            EXPECT_EQ(view->log.back(), "cancelled");
        }
    }
}

TEST_F(TouchRouterTest, ControlEventsFollowTheFingerWithSlack) {
    auto control = std::make_shared<Control>(Rect(100, 100, 50, 50));
    window->addSubview(control);
    std::vector<std::string> events;
    for (auto [event, name] : {std::pair{ControlEvent::TouchDown, "down"}, {ControlEvent::TouchDragInside, "dragInside"},
                               {ControlEvent::TouchDragExit, "exit"}, {ControlEvent::TouchDragEnter, "enter"},
                               {ControlEvent::TouchUpInside, "upInside"}, {ControlEvent::TouchUpOutside, "upOutside"}})
        control->addTarget(event, [&events, name](Control&) { events.push_back(name); });
    TargetToken second = control->addTarget(ControlEvent::TouchDown, [&](Control&) { events.push_back("down2"); });

    touches.down(1, {110, 110});
    EXPECT_TRUE(control->highlighted());
    touches.move(1, {210, 110});   // 60 beyond the edge: still inside the slack
    touches.move(1, {221, 110});   // 71 beyond: outside
    EXPECT_FALSE(control->highlighted());
    touches.move(1, {150, 150});
    touches.up(1, {150, 150});
    EXPECT_EQ(events, (std::vector<std::string>{"down", "down2", "dragInside", "exit", "enter", "upInside"}));

    events.clear();
    control->removeTarget(second);
    touches.down(1, {110, 110});
    touches.up(1, {300, 110});
    EXPECT_EQ(events, (std::vector<std::string>{"down", "upOutside"}));

    events.clear();
    control->setEnabled(false);
    touches.tap({110, 110});
    EXPECT_TRUE(events.empty());
}

}  // namespace
}  // namespace platform
