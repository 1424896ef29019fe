// Focus mode: the toggle's setting, notifications and half-second
// animation, the exit button of full focus, the single-document tablet
// window, and the stored mode a tablet starts in.

#include "shell/focus_mode.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/foundation/notification_center.hpp"
#include "platform/ui/animation.hpp"
#include "platform/ui/application.hpp"
#include "shell/application_hub.hpp"
#include "shell/defaults_keys.hpp"
#include "shell/testing/root_view_test_support.hpp"
#include "shell/window_mode_host.hpp"
#include "support/shared_string_flags.hpp"

namespace shell {
namespace {

using platform::Rect;

// Records both notifications in order of arrival, with the name and the object of each at the same
// index. The handlers capture this, so an instance must not be copied or moved while it observes.
class FocusNotifications {
public:
    FocusNotifications() {
        for (std::string_view name : {DocumentFocusModeAnimationWillStart, DocumentFocusModeAnimationDidStop})
            tokens_.push_back(platform::NotificationCenter::defaultCenter().observe(
                std::string(name), nullptr, [this](const platform::Notification& n) {
                    heard.push_back(std::string(n.name));
                    objects.push_back(n.object);
                }));
    }
    std::vector<std::string> heard;
    std::vector<const void*> objects;

private:
    std::vector<platform::ObserverToken> tokens_;
};

// A null view counts as not attached, so the button can be passed in even when no toggle has made
// one.
bool isSubview(const platform::View& parent, const platform::View* view) {
    return view && view->superview() == &parent;
}

class PadFocusModeTest : public RootViewTest {
protected:
    PadFocusModeTest() : RootViewTest("ipad-12") {}
    // Gives the root view both panes in landscape, 1024 by 768, the size the expected frames are
    // worked out from.
    void installSplit() {
        install();
        root->setSecondaryView(secondary);
        platform::Application::shared().rotate(platform::Orientation::LandscapeLeft);
        // Lets the rotation finish, so that a later isAnimating check sees the toggle's animation
        // and not the rotation's.
        advanceBy(0.3);
        settle();
    }
};

// Runs on the base fixture's default device, whose root view is 375 by 667 in the frames expected
// below.
class PhoneFocusModeTest : public RootViewTest {};

TEST_F(PadFocusModeTest, FirstToggleSlidesThePrimaryPaneOutWithoutAButton) {
    installSplit();
    FocusNotifications notifications;
    ASSERT_FALSE(FocusMode::isOn());

    root->toggleDocumentFocusMode();
    EXPECT_TRUE(FocusMode::isOn());
    // Made, and taken off again at once: full focus is off.
    ASSERT_NE(root->toggleDocumentFocusButton(), nullptr);
    EXPECT_FALSE(isSubview(*root, root->toggleDocumentFocusButton()));
    // The frames already hold their final values while the pane is still animating. The primary
    // pane keeps its width of 319 and moves to x = -319, just past the left edge, which leaves all
    // 1024 points to the secondary pane.
    EXPECT_EQ(primary->frame(), Rect(-319, 0, 319, 768));
    EXPECT_EQ(root->dividerView().frame(), Rect(-1, 0, 1, 768));
    EXPECT_EQ(secondary->frame(), Rect(0, 0, 1024, 768));
    EXPECT_TRUE(platform::animation::isAnimating(*primary));
    EXPECT_EQ(notifications.heard, std::vector<std::string>{std::string(DocumentFocusModeAnimationWillStart)});

    // The two steps bracket the duration of 0.5: at 0.49 the stop notification must still be
    // missing, and at 0.51 it must have come.
    advanceBy(0.49);
    EXPECT_EQ(notifications.heard.size(), 1u);
    advanceBy(0.02);
    runUntilIdle();
    EXPECT_FALSE(platform::animation::isAnimating(*primary));
    ASSERT_EQ(notifications.heard.size(), 2u);
    EXPECT_EQ(notifications.heard[1], DocumentFocusModeAnimationDidStop);
    // Both notifications carry the root view, which lets an observer tell one window's animation
    // from another's.
    EXPECT_EQ(notifications.objects[0], root.get());
    EXPECT_EQ(notifications.objects[1], root.get());
}

TEST_F(PadFocusModeTest, OwnerSeesTheAnimationFlagOnlyWhileThePanesLayOut) {
    installSplit();
    std::vector<bool> seen;
    // Samples the flag from inside the layout pass, the only time it is raised; after toggle has
    // returned it would read false.
    secondary->onLayout = [&] { seen.push_back(controller->animatingKeyboardOrDocumentFocusMode()); };
    root->toggleDocumentFocusMode();
    // Without a sample the loop below would pass without checking anything.
    ASSERT_FALSE(seen.empty());
    for (bool animating : seen) EXPECT_TRUE(animating);
    EXPECT_FALSE(controller->animatingKeyboardOrDocumentFocusMode());
}

TEST_F(PhoneFocusModeTest, FullFocusShowsTheExitButtonWhichLeavesFocusMode) {
    // Set before the toggle, which reads it to decide whether the button goes on.
    defaults().set(FullFocusHideTitlebarMode, platform::Value(true));
    install();
    root->toggleDocumentFocusMode();
    platform::UIButton* button = root->toggleDocumentFocusButton();
    ASSERT_TRUE(isSubview(*root, button));
    EXPECT_EQ(button->alpha(), FocusMode::kButtonAlpha);
    EXPECT_EQ(button->accessibilityLabel, u"Exit fullscreen mode");
    EXPECT_TRUE(button->image(platform::control_state::Normal).has_value());
    // The button is a square in the bottom right corner. If leading() were 20, side would be 40
    // and the origin (335, 627).
    const double side = 2 * std::round(applicationHub().leading());
    EXPECT_EQ(button->frame(), Rect(375 - side, 667 - side, side, side));
    // The hide-keyboard button stays above it.
    EXPECT_EQ(root->subviews().back().get(), &root->hideKeyboardButton());

    // The tap runs the button's own handler, which toggles through the root view; the mode was on,
    // so this turns it off and removes the button.
    button->sendActions(platform::ControlEvent::TouchUpInside);
    EXPECT_FALSE(FocusMode::isOn());
    EXPECT_FALSE(isSubview(*root, button));
}

TEST_F(PhoneFocusModeTest, TwoTogglesRestoreTheSettingAndAnnounceEachTime) {
    install();
    FocusNotifications notifications;
    root->toggleDocumentFocusMode();
    // No time passes between the toggles, so the second starts while the first is still animating;
    // each must still post its own start and stop.
    root->toggleDocumentFocusMode();
    EXPECT_FALSE(FocusMode::isOn());
    settle();
    advanceBy(FocusMode::kAnimationDuration);
    runUntilIdle();
    auto count = [&](std::string_view name) { return std::count(notifications.heard.begin(), notifications.heard.end(), name); };
    EXPECT_EQ(count(DocumentFocusModeAnimationWillStart), 2);
    EXPECT_EQ(count(DocumentFocusModeAnimationDidStop), 2);
}

TEST_F(PhoneFocusModeTest, RemovingTheButtonTakesItOffTheRootView) {
    defaults().set(FullFocusHideTitlebarMode, platform::Value(true));
    install();
    // Must do nothing while the button is still null.
    root->removeToggleDocumentFocusButton();   // none yet
    root->toggleDocumentFocusMode();
    ASSERT_TRUE(isSubview(*root, root->toggleDocumentFocusButton()));
    root->removeToggleDocumentFocusButton();
    EXPECT_FALSE(isSubview(*root, root->toggleDocumentFocusButton()));
    // Removing the button leaves the stored setting alone, so focus mode stays on without it.
    EXPECT_TRUE(FocusMode::isOn());
}

TEST_F(PadFocusModeTest, SingleDocumentWindowNeverMakesTheButton) {
    // Below system 13 the one window's mode is the global flag.
    sharedStringFlags().CurrentDocumentURL = std::string(WindowModeNewCloud);
    // In another window this setting would bring up the button on entering focus mode, so the null
    // button below is owed to the window mode alone.
    defaults().set(FullFocusHideTitlebarMode, platform::Value(true));
    installSplit();
    root->toggleDocumentFocusMode();
    EXPECT_TRUE(FocusMode::isOn());
    EXPECT_EQ(root->toggleDocumentFocusButton(), nullptr);
    // The document still takes the whole width.
    EXPECT_EQ(secondary->frame(), Rect(0, 0, 1024, 768));
}

TEST_F(PadFocusModeTest, TabletStartsInTheStoredModeWithoutAnimating) {
    // Stored before install, so the root view finds the mode already on when it is set up.
    defaults().set(DocumentFocusModeDefaultsKey, platform::Value(true));
    FocusNotifications notifications;
    install();
    root->setSecondaryView(secondary);
    settle();
    EXPECT_TRUE(FocusMode::isOn());
    // The tablet is not rotated here, so the frames are those of portrait: the pane is 239 wide
    // and sits at x = -239, and the document takes all 768 points.
    EXPECT_EQ(primary->frame(), Rect(-239, 0, 239, 1024));
    EXPECT_EQ(secondary->frame(), Rect(0, 0, 768, 1024));
    EXPECT_FALSE(platform::animation::isAnimating(*primary));
    // Whatever keeps the start from animating must not leave animations switched off for later
    // changes.
    EXPECT_TRUE(platform::animation::enabled());
    ASSERT_FALSE(notifications.heard.empty());
    // The start announces itself even though nothing slides; only the first notification is pinned
    // down.
    EXPECT_EQ(notifications.heard.front(), DocumentFocusModeAnimationWillStart);
}

// On a phone the stored setting still reads as on, but no toggle runs at the start, so there is
// neither a button nor a notification.
TEST_F(PhoneFocusModeTest, PhoneStartsWithoutReapplyingTheMode) {
    defaults().set(DocumentFocusModeDefaultsKey, platform::Value(true));
    FocusNotifications notifications;
    install();
    EXPECT_TRUE(FocusMode::isOn());
    EXPECT_EQ(root->toggleDocumentFocusButton(), nullptr);
    EXPECT_TRUE(notifications.heard.empty());
}

}  // namespace
}  // namespace shell
