// The root view: its panes and divider, the hosted overlay (following a
// resized desktop window), the theme, the keyboard's announcements and the
// hardware-keyboard test, the ignore count of a keyboard hand-over, and the
// layout as the window gives it its inputs.

#include "shell/application_view.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/notification_center.hpp"
#include "platform/foundation/user_defaults.hpp"
#include "platform/testing/ui/keyboard_driver.hpp"
#include "platform/ui/application.hpp"
#include "platform/ui/keyboard.hpp"
#include "platform/ui/text_field.hpp"
#include "shell/application_hub.hpp"
#include "shell/color_helpers.hpp"
#include "shell/testing/root_view_test_support.hpp"

namespace shell {
namespace {

using platform::Rect;

// What the root view had told its owner when each of its keyboard notifications arrived.
struct Announcement {
    std::string name;
    double keyboardHeight;
    bool hardware, closing, animating;
};

// Copies the owner's state inside the callback, at the moment of the posting. If the root view
// posted first and told its owner later, heard would hold stale values, which a check after the
// event could not tell.
class KeyboardAnnouncements {
public:
    explicit KeyboardAnnouncements(const ApplicationView& root, const RootViewOwner& owner) {
        // Observes only what this root view posts. The callback holds this and a reference to the
        // owner, so the recorder must stay where it is and the owner must outlive it.
        for (std::string_view name : {KeyboardWillShowNotification, KeyboardWillHideNotification})
            tokens_.push_back(platform::NotificationCenter::defaultCenter().observe(
                std::string(name), &root, [this, &owner](const platform::Notification& n) {
                    heard.push_back({std::string(n.name), owner.keyboardHeight(), owner.isHardwareKeyboard(),
                                     owner.isClosingKeyboard(), owner.animatingKeyboardOrDocumentFocusMode()});
                }));
    }
    std::vector<Announcement> heard;

private:
    // Declared after heard, so the tokens are destroyed before the list the callbacks write to.
    std::vector<platform::ObserverToken> tokens_;
};

std::shared_ptr<platform::TextField> addField(ApplicationView& root) {
    auto field = std::make_shared<platform::TextField>(Rect(10, 10, 200, 30));
    root.addSubview(field);
    return field;
}

// A keyboard notification of the platform's form, with the end frame given.
void postKeyboard(std::string_view name, Rect end) {
    // The start frame is the end frame moved down by its own height: an end frame from 512 to 812
    // starts at 812, just below the view.
    platform::KeyboardNotificationInfo info{Rect(end.origin.x, end.maxY(), end.width(), end.height()), end};
    platform::NotificationCenter::defaultCenter().post(name, nullptr, {}, info);
}

class PhoneRootViewTest : public RootViewTest {};

class NotchRootViewTest : public RootViewTest {
protected:
    NotchRootViewTest() : RootViewTest("iphoneX-13") {}
};

class PadRootViewTest : public RootViewTest {
protected:
    PadRootViewTest() : RootViewTest("ipad-12") {}
};

class DesktopRootViewTest : public RootViewTest {
protected:
    DesktopRootViewTest() : RootViewTest("desktop") {}
};

TEST_F(PhoneRootViewTest, SoftwareKeyboardIsAnnouncedAfterTheOwnerKnowsIt) {
    install();
    KeyboardAnnouncements announcements(*root, *controller);
    auto field = addField(*root);
    ASSERT_TRUE(field->becomeFirstResponder());

    // iphone8-12 has a 260-point keyboard in portrait.
    ASSERT_EQ(announcements.heard.size(), 1u);
    const Announcement& shown = announcements.heard[0];
    EXPECT_EQ(shown.name, KeyboardWillShowNotification);
    EXPECT_EQ(shown.keyboardHeight, 260);
    EXPECT_FALSE(shown.hardware);
    EXPECT_TRUE(shown.animating);
    EXPECT_EQ(root->keyboardHeight(), 260);
    EXPECT_EQ(root->hideKeyboardButton().alpha(), 1);
    EXPECT_TRUE(root->hideKeyboardButton().userInteractionEnabled());
    // The button is a square of twice the rounded leading in the lower right corner; the software
    // keyboard lifts it by its height, here 260 points above 667 − side.
    const double side = 2 * std::round(applicationHub().leading());
    EXPECT_EQ(root->hideKeyboardButton().frame(), Rect(375 - side, 667 - side - 260, side, side));

    // The owner's animating state ends only once the keyboard's animation time has passed, so the
    // clock has to move first.
    advanceBy(platform::Keyboard::kAnimationDuration);
    EXPECT_FALSE(controller->animatingKeyboardOrDocumentFocusMode());

    ASSERT_TRUE(field->resignFirstResponder());
    // Resigning hides the keyboard only at the end of the turn, so the run loop has to turn before
    // the announcement can be checked.
    settle();
    ASSERT_EQ(announcements.heard.size(), 2u);
    const Announcement& hidden = announcements.heard[1];
    EXPECT_EQ(hidden.name, KeyboardWillHideNotification);
    EXPECT_EQ(hidden.keyboardHeight, 0);
    // The height is already 0 here, while closing stays true until the animation ends.
    EXPECT_TRUE(hidden.closing);
    EXPECT_TRUE(hidden.animating);
    EXPECT_EQ(root->hideKeyboardButton().alpha(), 0);
    EXPECT_FALSE(root->hideKeyboardButton().userInteractionEnabled());
    EXPECT_EQ(root->hideKeyboardButton().frame(), Rect(375 - side, 667 - side, side, side));

    advanceBy(platform::Keyboard::kAnimationDuration);
    EXPECT_FALSE(controller->isClosingKeyboard());
    EXPECT_FALSE(controller->animatingKeyboardOrDocumentFocusMode());
}

TEST_F(PhoneRootViewTest, HardwareKeyboardLeavesTheFullHeightAndShowsTheButtonInTheCorner) {
    install();
    platform::KeyboardDriver keyboard;
    keyboard.setHardware(true);
    auto field = addField(*root);
    ASSERT_TRUE(field->becomeFirstResponder());

    EXPECT_TRUE(controller->isHardwareKeyboard());
    EXPECT_EQ(controller->keyboardHeight(), 0);
    EXPECT_EQ(root->keyboardHeight(), 0);
    // With a hardware keyboard nothing is covered: the primary pane keeps all 667 points and the
    // button sits at the bottom edge instead of 260 points higher.
    EXPECT_EQ(primary->frame(), Rect(0, 0, 375, 667));
    EXPECT_EQ(root->hideKeyboardButton().alpha(), 1);
    EXPECT_EQ(root->hideKeyboardButton().frame().maxY(), 667);

    // A hide always reports the software keyboard's state.
    ASSERT_TRUE(field->resignFirstResponder());
    settle();
    // The driver still has its hardware keyboard attached; the hide alone resets the owner's flag.
    EXPECT_FALSE(controller->isHardwareKeyboard());
}

TEST_F(NotchRootViewTest, KeyboardFrameReachingBelowTheViewByTheHomeIndicatorStillCountsAsOnScreen) {
    install();
    struct Case {
        // What decides is how far the frame reaches below the view. It starts at 512; in the third
        // row it ends at 846, 34 points too low, which still counts as on screen, and in the last
        // at 852, 40 too low, which counts as hardware. The height told is the 300-point overlap,
        // not the frame's height.
        const char* name;
        double frameHeight;   // the overlap with the 812-point view is always 300
        bool hardware;
        double keyboardHeight;
    } cases[] = {
        {"as tall as the overlap", 300, false, 300},
        {"30 points taller", 330, false, 300},
        {"34 points taller", 334, false, 300},
        {"40 points taller", 340, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Posted by hand to give frames of any height; no hide comes between, so each show has to
        // replace the state of the one before.
        postKeyboard(platform::UIKeyboardWillShowNotification, Rect(0, 812 - 300, 375, c.frameHeight));
        EXPECT_EQ(controller->isHardwareKeyboard(), c.hardware);
        EXPECT_EQ(root->keyboardHeight(), c.keyboardHeight);
    }
}

TEST_F(DesktopRootViewTest, TheDesktopsOwnKeyboardIsAHardwareOneAndCoversNothing) {
    install();
    auto field = addField(*root);
    // The 40-point accessory view gives the keyboard a height that could be reported by mistake;
    // neither height below may include it.
    field->accessoryView = std::make_shared<platform::View>(Rect(0, 0, 10, 40));
    ASSERT_TRUE(field->becomeFirstResponder());

    EXPECT_TRUE(controller->isHardwareKeyboard());
    EXPECT_EQ(controller->keyboardHeight(), 0);
    EXPECT_EQ(root->keyboardHeight(), 0);
}

TEST_F(PadRootViewTest, HideKeyboardButtonNeverShowsOnATablet) {
    install();
    platform::KeyboardDriver keyboard;
    auto field = addField(*root);
    for (bool hardware : {false, true}) {
        SCOPED_TRACE(hardware ? "hardware" : "software");
        keyboard.setHardware(hardware);
        ASSERT_TRUE(field->becomeFirstResponder());
        EXPECT_EQ(controller->isHardwareKeyboard(), hardware);
        EXPECT_EQ(root->hideKeyboardButton().alpha(), 0);
        EXPECT_FALSE(root->hideKeyboardButton().userInteractionEnabled());
        ASSERT_TRUE(field->resignFirstResponder());
        // The hide has to finish before the next round, so that the same field brings up the
        // keyboard afresh with the other setting.
        settle();
    }
}

TEST_F(PhoneRootViewTest, IgnoreFlagSwallowsTheNextTwoNotificationsOnlyWhileAKeyboardIsUp) {
    install();
    KeyboardAnnouncements announcements(*root, *controller);

    // No keyboard: nothing is ignored.
    root->setIgnoreNextkeyboardHideShowIfKeyboardIsShowing(true);
    EXPECT_FALSE(root->ignoreNextkeyboardHideShowIfKeyboardIsShowing());
    auto first = addField(*root), second = addField(*root);
    ASSERT_TRUE(first->becomeFirstResponder());
    ASSERT_EQ(announcements.heard.size(), 1u);

    // A hand-over that hides the keyboard at the end of one turn and shows it in the next.
    root->setIgnoreNextkeyboardHideShowIfKeyboardIsShowing(true);
    EXPECT_TRUE(root->ignoreNextkeyboardHideShowIfKeyboardIsShowing());
    // The hide uses up the first ignored notification and the show the second. The settle between
    // them lets the hide go out, since resigning takes effect only at the end of the turn.
    ASSERT_TRUE(first->resignFirstResponder());
    settle();
    ASSERT_TRUE(second->becomeFirstResponder());
    settle();
    EXPECT_FALSE(root->ignoreNextkeyboardHideShowIfKeyboardIsShowing());
    EXPECT_EQ(announcements.heard.size(), 1u);
    // Neither notification was handled, so the height stays at the 260 of the first show instead
    // of dropping to 0 and coming back.
    EXPECT_EQ(root->keyboardHeight(), 260);

    // Whatever their kinds, the third one is handled again.
    ASSERT_TRUE(second->resignFirstResponder());
    settle();
    ASSERT_EQ(announcements.heard.size(), 2u);
    EXPECT_EQ(announcements.heard[1].name, KeyboardWillHideNotification);
    root->setIgnoreNextkeyboardHideShowIfKeyboardIsShowing(true);
    // The keyboard is down again, so the request is refused and the next show will not be
    // swallowed.
    EXPECT_FALSE(root->ignoreNextkeyboardHideShowIfKeyboardIsShowing());
}

TEST_F(PhoneRootViewTest, HideKeyboardButtonAsksTheOwner) {
    install();
    root->hideKeyboardButton().sendActions(platform::ControlEvent::TouchUpInside);
    EXPECT_EQ(controller->hideKeyboardRequests, 1);
    EXPECT_EQ(root->hideKeyboardButton().accessibilityLabel, u"Hide Keyboard");
    // The cast is unchecked: it holds only while the fixture's button factory makes
    // RecordingButton objects. The ink fraction of 0.15 is the same as the divider's.
    EXPECT_EQ(static_cast<RecordingButton&>(root->hideKeyboardButton()).brightness, 0.15);
}

TEST_F(PhoneRootViewTest, PanesAreReplacedAndTheDividerStaysAboveThePrimary) {
    install();
    EXPECT_EQ(primary->superview(), root.get());
    auto replacement = std::make_shared<RecordingPane>();
    root->setPrimaryView(replacement);
    EXPECT_EQ(primary->superview(), nullptr);
    EXPECT_EQ(replacement->superview(), root.get());
    const auto& subviews = root->subviews();
    auto at = [&](const platform::View* view) {
        return std::find_if(subviews.begin(), subviews.end(), [&](auto& v) { return v.get() == view; });
    };
    // Subviews are kept from back to front, so the earlier position means the pane lies below the
    // divider, even though it was added later.
    EXPECT_LT(at(replacement.get()), at(&root->dividerView()));

    root->setSecondaryView(secondary);
    EXPECT_EQ(secondary->superview(), root.get());
    root->setSecondaryView(nullptr);
    EXPECT_EQ(secondary->superview(), nullptr);
    EXPECT_EQ(root->secondaryView(), nullptr);
    root->setPrimaryView(nullptr);
    EXPECT_EQ(replacement->superview(), nullptr);
    layOut();   // nothing to place
}

// An overlay that records its layouts.
class RecordingOverlay : public platform::View {
public:
    void layoutSubviews() override { ++layouts; }
    int layouts = 0;
};

TEST_F(PhoneRootViewTest, HostingAnOverlayReplacesTheOneBefore) {
    install();
    auto first = std::make_shared<RecordingOverlay>(), second = std::make_shared<RecordingOverlay>();
    root->setHUDBackgroundView(first, controller.get());
    EXPECT_EQ(first->superview(), root.get());
    // The frame is right as soon as the overlay is hosted, with no layout pass asked for.
    EXPECT_EQ(first->frame(), root->bounds());

    root->setHUDBackgroundView(second, controller.get());
    EXPECT_EQ(first->superview(), nullptr);
    EXPECT_EQ(second->superview(), root.get());
    EXPECT_EQ(root->hudBackgroundView(), second);

    // Every pass sizes it to the screen and lays it out at once.
    int before = second->layouts;
    layOut();
    EXPECT_EQ(second->frame(), platform::Screen::main().bounds());
    // Checks for a growing count, not exactly one more, because a pass may lay the overlay out
    // more than once.
    EXPECT_GT(second->layouts, before);

    root->setHUDBackgroundView(nullptr, controller.get());
    EXPECT_EQ(second->superview(), nullptr);
}

// The desktop's window is its own screen: a resize, larger or smaller than the start, moves the
// overlay's edges with the window's.
TEST_F(DesktopRootViewTest, TheHostedOverlayCoversTheWindowAfterEveryResize) {
    install();
    auto overlay = std::make_shared<RecordingOverlay>();
    root->setHUDBackgroundView(overlay, controller.get());
    for (Rect frame : {Rect(100, 30, 1100, 920), Rect(0, 0, 800, 600)}) {
        SCOPED_TRACE(frame.width());
        window->setFrame(frame);
        settle();
        // The window's origin, such as (100, 30), must not reach the root view's bounds, which
        // start at 0, 0.
        EXPECT_EQ(root->bounds(), Rect(0, 0, frame.width(), frame.height()));
        EXPECT_EQ(overlay->frame(), root->bounds());
    }
}

TEST_F(PhoneRootViewTest, ThemePaintsTheViewTheWindowAndTheDivider) {
    install();
    root->refreshFromDefaults();
    ApplicationViewController& hub = applicationHub();
    platform::Color paper = dm_colorWithColorLight(hub.paperColor(), hub.darkPaperColor());
    EXPECT_EQ(root->backgroundColor(), paper);
    EXPECT_EQ(window->backgroundColor(), paper);
    EXPECT_EQ(root->dividerView().backgroundColor(),
              dm_colorWithColorLight(hub.inkColorByPercent(0.15), hub.darkInkColorByPercent(0.15)));
    EXPECT_TRUE(root->hideKeyboardButton().image(platform::control_state::Normal).has_value());
}

TEST_F(NotchRootViewTest, LandscapeFrameComesFromTheWindowOnEveryPass) {
    install();
    EXPECT_EQ(root->frame(), Rect(0, 0, 375, 812));
    platform::Application::shared().rotate(platform::Orientation::LandscapeLeft);
    // The status bar comes off the height, 375 − 44 = 331, and moves the origin down by the same
    // amount.
    settle();
    // iphoneX-13's status bar is 44 points high.
    EXPECT_EQ(root->frame(), Rect(0, 44, 812, 331));
    // Each pass must work from the window, not from the view's present frame: taking off 44 again
    // would leave 287 after one more pass.
    for (int pass = 0; pass < 3; ++pass) layOut();
    EXPECT_EQ(root->frame(), Rect(0, 44, 812, 331));
    // The pane's frame is in the root view's coordinates, so it starts at 0 and not at 44.
    EXPECT_EQ(primary->frame(), Rect(0, 0, 812, 331));

    // A portrait frame that drifted is put back on the screen's bounds.
    platform::Application::shared().rotate(platform::Orientation::Portrait);
    settle();
    root->setFrame(Rect(0, 30, 375, 700));
    layOut();
    EXPECT_EQ(root->frame(), Rect(0, 0, 375, 812));
}

TEST_F(PadRootViewTest, FullScreenWindowSplitsAndAWindowBesideAnotherAppDoesNot) {
    install();
    root->setSecondaryView(secondary);
    platform::Application::shared().rotate(platform::Orientation::LandscapeLeft);
    settle();
    // The 1024 points of the landscape window are shared out in full: 319 for the primary, 1 for
    // the divider and 704 for the secondary.
    EXPECT_EQ(primary->frame(), Rect(0, 0, 319, 768));
    EXPECT_EQ(root->dividerView().frame(), Rect(319, 0, 1, 768));
    EXPECT_EQ(secondary->frame(), Rect(320, 0, 704, 768));
    // The tablet's registered margin is 50.
    EXPECT_EQ(secondary->padding(), (platform::EdgeInsets{12, 50, 6, 50}));

    // At 507 of 1024 points the window stands beside another app, although the device is still in
    // landscape. The primary takes the full width, with a margin of 34 instead of 50.
    window->setFrame(Rect(0, 0, 507, 768));
    settle();
    EXPECT_EQ(primary->frame(), Rect(0, 0, 507, 768));
    EXPECT_EQ(primary->padding(), (platform::EdgeInsets{12, 34, 6, 34}));
    EXPECT_EQ(secondary->frame(), kParkedPaneFrame);
}

}  // namespace
}  // namespace shell
