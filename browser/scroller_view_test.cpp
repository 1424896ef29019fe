#include "browser/scroller_view.hpp"

#include <memory>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "browser/button.hpp"
#include "browser/scroller_container.hpp"
#include "platform/foundation/user_defaults.hpp"
#include "platform/testing/ui/touch_injector.hpp"
#include "platform/testing/ui/ui_test_context.hpp"
#include "platform/ui/animation.hpp"
#include "platform/ui/animator.hpp"
#include "platform/ui/scroll_view.hpp"
#include "platform/ui/ui_context.hpp"
#include "platform/ui/window.hpp"
#include "shell/application_hub.hpp"
#include "shell/defaults_keys.hpp"

namespace browser {
namespace {

using platform::EdgeInsets;
using platform::Point;
using platform::Rect;
using platform::ScrollView;

// A pane as the scroller sees it: content that tells the scroller when it
// moves, the way the container forwards its scroll events.
class Pane : public platform::View, public ScrollerContainer, public platform::ScrollViewDelegate {
public:
    explicit Pane(Rect frame) : View(frame) {}

    platform::ScrollView* contentView() const override { return content.get(); }
    platform::ScrollView* activeScrollView() const override { return content.get(); }
    bool performingScrollAnimation() const override { return scrollAnimation; }
    void didScroll(ScrollView& scrollView) override {
        if (scrollView.isTracking() || scrollView.isDecelerating() || scroller->tracking())
            scroller->updateScrollerViewFromScrollView(scrollView, true);
    }

    std::shared_ptr<ScrollView> content;
    std::shared_ptr<ScrollerView> scroller;
    bool scrollAnimation = false;
};

// A 500-point content view over 10 000 points of content, with a scroller
// 480 points high at its right edge, 10 points below the pane's top.
class ScrollerViewTest : public platform::UiTestContext {
protected:
    static constexpr double kScrollerTop = 10;

    ScrollerViewTest()
        : window(std::make_shared<platform::Window>(Rect(0, 0, 320, 560))),
          pane(std::make_shared<Pane>(Rect(0, 0, 320, 560))),
          touches(*window, loop()) {
        pane->content = std::make_shared<ScrollView>(Rect(0, 0, 320, 500));
        pane->content->contentSize = {320, 10000};
        pane->content->delegate = pane.get();
        pane->addSubview(pane->content);
        pane->scroller = std::make_shared<ScrollerView>(Rect(310, kScrollerTop, 10, 480));
        window->addSubview(pane);
        settle();
    }

    ScrollView& content() { return *pane->content; }
    ScrollerView& scroller() { return *pane->scroller; }
    const platform::ImageView& thumb() { return scroller().thumbImageView(); }
    void addScroller() {
        pane->addSubview(pane->scroller);
        settle();
    }
    // Follows the content as a user's drag would make it.
    void followWhileDragging(bool fadeIn = true) {
        content().setScrollState(true, true, false);
        scroller().updateScrollerViewFromScrollView(content(), fadeIn);
        content().setScrollState(false, false, false);
    }
    double presentedOffsetY() {
        auto value = ui().animator().presentationValue(content(), platform::AnimatedProperty::Bounds, content().bounds());
        return std::get<Rect>(value).origin.y;
    }
    Point inWindow(double yInScroller) { return {315, kScrollerTop + yInScroller}; }

    std::shared_ptr<platform::Window> window;
    std::shared_ptr<Pane> pane;
    platform::TouchInjector touches;
};

TEST_F(ScrollerViewTest, TheThumbIsTintedStretchableAndHiddenUntilTheContentMoves) {
    addScroller();
    ASSERT_TRUE(thumb().image());
    const platform::Image& image = *thumb().image();
    EXPECT_EQ(image.size(), (platform::Size{7, 7}));
    EXPECT_EQ(image.capInsets(), (EdgeInsets{2, 2, 4, 4}));
    platform::Rgba ink = *shell::applicationHub().inkColorByPercent(0.5).rgba();
    platform::Rgba centre = image.pixel(3, 3);
    EXPECT_NEAR(centre.red, ink.red, 0.01);
    EXPECT_NEAR(centre.green, ink.green, 0.01);
    EXPECT_NEAR(centre.blue, ink.blue, 0.01);
    EXPECT_EQ(thumb().alpha(), 0);
    EXPECT_FALSE(thumb().userInteractionEnabled());
    EXPECT_FALSE(scroller().opaque());

    const platform::ImageView* before = &thumb();
    scroller().refreshFromDefaults();
    EXPECT_EQ(&thumb(), before) << "a refresh re-tints the thumb it has";
    EXPECT_EQ(scroller().subviews().size(), 1u);
}

TEST_F(ScrollerViewTest, TheThumbFollowsWithSqueezePastTheEndsAndAMinimumLength) {
    addScroller();
    struct Case {
        const char* name;
        double contentHeight;
        EdgeInsets insets;
        double offset;
        double top, height;
    };
    const Case cases[] = {
        {"at the top: lengthened to 25, clamped to the track", 10000, {}, 0, 2, 23},
        {"in the middle: lengthened evenly", 10000, {}, 4750, 226, 26},
        {"at the bottom", 10000, {}, 9500, 453, 25},
        {"pulled 100 past the top: squeezed", 10000, {}, -100, 2, 12},
        {"pulled far past the top: the image height stays", 10000, {}, -1000, 2, 7},
        {"pushed 100 past the bottom: squeezed", 10000, {}, 9600, 464, 14},
        {"pushed far past the bottom: the image height stays", 10000, {}, 11000, 471, 7},
        {"insets count as content, at the top", 1000, {44, 0, 44, 0}, -44, 2, 218},
        {"insets count as content, at the bottom", 1000, {44, 0, 44, 0}, 544, 258, 220},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        content().contentSize = {320, c.contentHeight};
        content().contentInset = c.insets;
        content().setContentOffset({0, c.offset});
        followWhileDragging();
        EXPECT_EQ(thumb().frame(), Rect(1, c.top, 7, c.height));
        EXPECT_EQ(thumb().alpha(), 1);
        EXPECT_TRUE(scroller().userInteractionEnabled());
    }
}

TEST_F(ScrollerViewTest, FollowingNeedsMovementAndShowsTheThumbOnlyWhenAllowed) {
    addScroller();
    Rect unplaced = thumb().frame();
    content().setContentOffset({0, 4750});
    scroller().updateScrollerViewFromScrollView(content(), true);
    EXPECT_EQ(thumb().frame(), unplaced) << "the content is at rest: nothing to follow";
    EXPECT_EQ(thumb().alpha(), 0);
    EXPECT_TRUE(scroller().userInteractionEnabled()) << "touches still follow the content's length";

    followWhileDragging(false);
    EXPECT_EQ(thumb().frame(), Rect(1, 226, 7, 26));
    EXPECT_EQ(thumb().alpha(), 0) << "placed, but not faded in";

    pane->scrollAnimation = true;   // a programmatic scroll of the content
    content().setContentOffset({0, 0});
    scroller().updateScrollerViewFromScrollView(content(), true);
    EXPECT_EQ(thumb().frame(), Rect(1, 2, 7, 23));
    EXPECT_EQ(thumb().alpha(), 1);
}

TEST_F(ScrollerViewTest, TheThumbFadesATenthOfASecondAfterTheLastMovement) {
    addScroller();
    followWhileDragging();
    advanceBy(0.08);
    followWhileDragging();   // re-arms the fade check
    advanceBy(0.08);
    EXPECT_EQ(thumb().alpha(), 1);
    advanceBy(0.03);
    EXPECT_EQ(thumb().alpha(), 0);

    // Held, the scroller keeps its thumb however long the finger rests.
    touches.down(1, inWindow(240));
    advanceBy(1);
    EXPECT_TRUE(scroller().tracking());
    EXPECT_EQ(thumb().alpha(), 1);
    touches.up(1, inWindow(240));
    EXPECT_FALSE(scroller().tracking());
    advanceBy(0.11);
    EXPECT_EQ(thumb().alpha(), 0);
}

TEST_F(ScrollerViewTest, ContentThatFitsShowsNoThumbAndLetsTouchesThrough) {
    addScroller();
    followWhileDragging();
    ASSERT_EQ(thumb().alpha(), 1);

    for (double height : {400.0, 500.0, 0.0}) {
        SCOPED_TRACE(height);
        content().contentSize = {320, height};
        followWhileDragging();
        EXPECT_EQ(thumb().alpha(), 0);
        EXPECT_FALSE(scroller().userInteractionEnabled());
        EXPECT_EQ(window->hitTest(inWindow(100), nullptr), &content());
    }
    touches.tap(inWindow(100));
    EXPECT_FALSE(scroller().tracking());
    EXPECT_EQ(content().contentOffset().y, 0);
}

TEST_F(ScrollerViewTest, WithTheSettingOffTheScrollerTakesNoTouchButStillFollows) {
    platform::UserDefaults::standard().set(shell::DraggableScrollerDefaultsKey, platform::Value(false));
    addScroller();
    content().setContentOffset({0, 4750});
    followWhileDragging();
    EXPECT_EQ(thumb().frame(), Rect(1, 226, 7, 26));
    EXPECT_EQ(thumb().alpha(), 1);

    EXPECT_EQ(window->hitTest(inWindow(100), nullptr), &content());
    touches.down(1, inWindow(100));
    EXPECT_FALSE(scroller().tracking());
    touches.up(1, inWindow(100));
    EXPECT_EQ(content().contentOffset().y, 4750);

    platform::UserDefaults::standard().set(shell::DraggableScrollerDefaultsKey, platform::Value(true));
    followWhileDragging();
    EXPECT_EQ(window->hitTest(inWindow(100), nullptr), &scroller()) << "the next following allows touches again";
}

TEST_F(ScrollerViewTest, AButtonUnderTheScrollerKeepsItsTouches) {
    int presses = 0;
    auto button = Button::buttonWithTitle(u"Go", [&](platform::Control&) { ++presses; }, {});
    button->setFrame(Rect(300, kScrollerTop + 400, 20, 20));
    pane->addSubview(button);
    addScroller();
    followWhileDragging();

    EXPECT_EQ(window->hitTest(inWindow(410), nullptr), button.get());
    EXPECT_EQ(window->hitTest(inWindow(100), nullptr), &scroller());
    touches.tap(inWindow(410));
    EXPECT_EQ(presses, 1);
    EXPECT_FALSE(scroller().tracking());
    EXPECT_EQ(content().contentOffset().y, 0);
}

TEST_F(ScrollerViewTest, ATouchGlidesTheContentThenDraggingFollowsTheFinger) {
    addScroller();
    touches.down(1, inWindow(320));   // two thirds down
    EXPECT_TRUE(scroller().tracking());
    EXPECT_NEAR(content().contentOffset().y, 9500.0 * 2 / 3, 1e-9);
    EXPECT_EQ(thumb().alpha(), 1) << "the gliding content shows the thumb";
    advanceBy(0.25);
    EXPECT_GT(presentedOffsetY(), 0);
    EXPECT_LT(presentedOffsetY(), 9500.0 * 2 / 3);
    advanceBy(0.25);
    EXPECT_NEAR(presentedOffsetY(), 9500.0 * 2 / 3, 1e-9);

    touches.move(1, inWindow(240));
    EXPECT_EQ(content().contentOffset().y, 4750);
    EXPECT_EQ(presentedOffsetY(), 4750) << "the first move ends the glide";
    touches.move(1, inWindow(120));
    EXPECT_EQ(content().contentOffset().y, 2375);
    EXPECT_FALSE(platform::animation::isAnimating(content()));
    EXPECT_EQ(thumb().frame(), Rect(1, 113, 7, 26));
    touches.up(1, inWindow(120));
    EXPECT_FALSE(scroller().tracking());
    advanceBy(0.11);
    EXPECT_EQ(thumb().alpha(), 0);
}

TEST_F(ScrollerViewTest, ATouchStopsAFlingOfTheContent) {
    addScroller();
    content().setContentOffset({0, 3000});
    touches.drag({{100, 300}, {100, 270}, {100, 210}}, 0.016);
    ASSERT_TRUE(content().isDecelerating());
    touches.down(1, inWindow(240));
    advanceBy(1);
    EXPECT_EQ(content().contentOffset().y, 4750) << "no fling moved the content after the glide";
    touches.up(1, inWindow(240));
}

TEST_F(ScrollerViewTest, ThePositionInTheScrollerMapsOntoTheScrollableRange) {
    addScroller();
    struct Case {
        const char* name;
        double contentHeight;
        EdgeInsets insets;
        double y, offset;
    };
    const Case cases[] = {
        {"above the scroller: the top", 10000, {}, -50, 0},
        {"the top", 10000, {}, 0, 0},
        {"halfway", 10000, {}, 240, 4750},
        {"the bottom", 10000, {}, 480, 9500},
        {"below the scroller: the bottom", 10000, {}, 600, 9500},
        {"with insets, halfway", 1000, {44, 0, 44, 0}, 240, 250},
        {"with insets, the top", 1000, {44, 0, 44, 0}, 0, -44},
        {"content shorter than the scroller: unchanged", 300, {}, 240, 123},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        content().contentSize = {320, c.contentHeight};
        content().contentInset = c.insets;
        content().setContentOffset({0, 123});
        scroller().updateScrollViewFromSelf(c.y);
        EXPECT_EQ(content().contentOffset().y, c.offset);
    }
}

}  // namespace
}  // namespace browser
