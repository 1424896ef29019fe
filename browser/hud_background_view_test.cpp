// The popup overlay: hosting over the root view, the fades, the show count
// across a re-show and a show during the fade-out, a tap outside, the
// keyboard, a popup kept above the keyboard's accessory row, and a popup
// whole in a desktop window resized beyond its start size.

#include "browser/hud_background_view.hpp"

#include <gtest/gtest.h>

#include <memory>

#include "browser/hud_placement.hpp"
#include "browser/themed_button_factory.hpp"
#include "platform/testing/ui/touch_injector.hpp"
#include "platform/ui/animation.hpp"
#include "platform/ui/animator.hpp"
#include "platform/ui/keyboard.hpp"
#include "platform/ui/text_field.hpp"
#include "shell/testing/root_view_test_support.hpp"

namespace browser {
namespace {

using platform::Rect;

// An overlay whose popup is a plain view of a fixed size.
class FixedOverlay : public HUDBackgroundView {
public:
    FixedOverlay() : HUDBackgroundView(std::make_shared<platform::View>()) {}
    void layoutSubviews() override {
        setHudViewFrame(Rect(0, 0, 101, 51));
        HUDBackgroundView::layoutSubviews();
    }
    void didClose() override { ++closes; }
    int closes = 0;
};

class HUDBackgroundViewTest : public shell::RootViewTest {
protected:
    HUDBackgroundViewTest() {
        shell::setButtonFactory(std::make_shared<ThemedButtonFactory>());
        install();
    }
    std::shared_ptr<FixedOverlay> overlay = std::make_shared<FixedOverlay>();
};

TEST_F(HUDBackgroundViewTest, ShowHostsItOverTheRootViewAndFadesIn) {
    overlay->setAnchorView(primary);
    overlay->setAnchorRelativePosition(8);
    overlay->show(*controller);
    EXPECT_EQ(overlay->superview(), root.get());
    EXPECT_EQ(root->hudBackgroundView(), overlay);
    EXPECT_TRUE(overlay->isShowing());
    EXPECT_EQ(overlay->frame(), Rect(0, 0, 375, 667));
    EXPECT_TRUE(platform::animation::isAnimating(*overlay));
    EXPECT_TRUE(overlay->hudView()->userInteractionEnabled());
    // Centred on the pane; the border reaches 10 points beyond the popup.
    EXPECT_EQ(overlay->hudViewFrame(), Rect(137, 308, 101, 51));
    EXPECT_EQ(overlay->hudView()->frame(), Rect(137, 308, 101, 51));
    EXPECT_EQ(overlay->hudBorderView().frame(), Rect(127, 298, 121, 71));
    advanceBy(HUDBackgroundView::kFadeDuration);
    EXPECT_FALSE(platform::animation::isAnimating(*overlay));
    EXPECT_EQ(overlay->alpha(), 1);
}

TEST_F(HUDBackgroundViewTest, ReShowingAnOpenOverlayCountsOnce) {
    overlay->show(*controller);
    overlay->show(*controller);   // a submenu in the same overlay
    overlay->close();
    EXPECT_FALSE(overlay->isShowing());
    overlay->close();   // already closed: nothing happens
    advanceBy(HUDBackgroundView::kFadeDuration);
    runUntilIdle();
    EXPECT_EQ(overlay->closes, 1);
    EXPECT_EQ(overlay->alpha(), 0);
    // The overlay stays installed, invisible, letting touches through.
    EXPECT_EQ(overlay->superview(), root.get());
    EXPECT_EQ(window->hitTest({200, 300}, nullptr), primary.get());
}

TEST_F(HUDBackgroundViewTest, ShowDuringTheFadeOutIsNotEndedByIt) {
    overlay->setOffsetPosition({0, 12});
    overlay->show(*controller);
    advanceBy(HUDBackgroundView::kFadeDuration);
    overlay->close();
    EXPECT_EQ(overlay->offsetPosition(), (platform::Point{0, 0}));
    advanceBy(HUDBackgroundView::kFadeDuration / 2);
    overlay->show(*controller);
    advanceBy(HUDBackgroundView::kFadeDuration * 2);
    runUntilIdle();
    EXPECT_EQ(overlay->closes, 0);
    EXPECT_TRUE(overlay->isShowing());
    EXPECT_EQ(overlay->alpha(), 1);
}

TEST_F(HUDBackgroundViewTest, TapOutsideThePopupClosesItAndTheNextShowStartsHidden) {
    platform::TouchInjector touches(*window, loop());
    overlay->setAnchorRelativePosition(8);
    overlay->show(*controller);
    advanceBy(HUDBackgroundView::kFadeDuration);
    touches.tap({20, 600});
    EXPECT_FALSE(overlay->isShowing());
    EXPECT_FALSE(overlay->hudView()->userInteractionEnabled());
    advanceBy(HUDBackgroundView::kFadeDuration);
    runUntilIdle();
    EXPECT_EQ(overlay->closes, 1);

    overlay->show(*controller);
    auto shown = platform::Animator::current()->presentationValue(*overlay, platform::AnimatedProperty::Alpha,
                                                                  platform::AnimatedValue(overlay->alpha()));
    EXPECT_EQ(std::get<double>(shown), 0);
}

TEST_F(HUDBackgroundViewTest, RootViewAnchorIsShortenedByTheKeyboardAndFollowsIt) {
    overlay->setAnchorRelativePosition(8);
    overlay->show(*controller);
    // Without an anchor the root view is the anchor, and it stays the anchor.
    EXPECT_EQ(overlay->anchorView(), root.get());
    EXPECT_EQ(overlay->hudViewFrame(), Rect(137, 308, 101, 51));

    auto field = std::make_shared<platform::TextField>(Rect(10, 10, 100, 30));
    root->addSubview(field);
    ASSERT_TRUE(field->becomeFirstResponder());
    settle();
    // 667 − 260 = 407 points stay above the keyboard.
    EXPECT_EQ(overlay->hudViewFrame(), Rect(137, 178, 101, 51));
}

TEST_F(HUDBackgroundViewTest, PopupEndsAboveTheKeyboardsAccessoryRow) {
    class FieldWithAccessory : public platform::TextField {
    public:
        std::shared_ptr<platform::View> inputAccessoryView() const override { return accessory; }
        std::shared_ptr<platform::View> accessory = std::make_shared<platform::View>(Rect(0, 0, 375, 40));
    };
    auto field = std::make_shared<FieldWithAccessory>();
    field->setFrame(Rect(10, 10, 100, 30));
    root->addSubview(field);
    ASSERT_TRUE(field->becomeFirstResponder());
    settle();
    ASSERT_NE(platform::Keyboard::shared().hostWindow(), nullptr);

    // Below a view near the keyboard's top: the accessory row sits at 667 − 260 − 40 = 367.
    auto anchor = std::make_shared<platform::View>(Rect(100, 300, 101, 30));
    root->addSubview(anchor);
    overlay->setAnchorView(anchor);
    overlay->setAnchorRelativePosition(1);
    overlay->show(*controller);
    EXPECT_EQ(overlay->hudViewFrame(), Rect(100, 335, 101, 22));
}

class DesktopHUDBackgroundViewTest : public shell::RootViewTest {
protected:
    DesktopHUDBackgroundViewTest() : RootViewTest("desktop") {
        shell::setButtonFactory(std::make_shared<ThemedButtonFactory>());
        install();
    }
    std::shared_ptr<FixedOverlay> overlay = std::make_shared<FixedOverlay>();
};

// Above a button at the foot of a window grown from 1024 x 768 to 1100 x 920, as the tool bar's are:
// the popup keeps its whole height once the root view's layout has sized the overlay again.
TEST_F(DesktopHUDBackgroundViewTest, PopupInAGrownWindowIsPlacedWholeAgainstItsAnchor) {
    window->setFrame(Rect(0, 0, 1100, 920));
    settle();
    auto button = std::make_shared<platform::View>(Rect(1000, 880, 40, 30));
    root->addSubview(button);
    overlay->setAnchorView(button);
    overlay->setAnchorRelativePosition(anchor_position::AboveRightAligned);
    overlay->show(*controller);
    settle();
    EXPECT_EQ(overlay->frame(), root->bounds());
    EXPECT_EQ(overlay->hudViewFrame(), Rect(939, 824, 101, 51));
}

}  // namespace
}  // namespace browser
