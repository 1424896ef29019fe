/*
 * Checks which notifications the keyboard posts, in what order and with which frames, as text
 * inputs gain and lose first responder. One parameterized test walks a full show, switch and hide
 * on four device presets. The fixture tests then cover a hardware keyboard, the user info,
 * rotation, window resizing and an input taking over within a turn. KeyboardDriver collects the
 * posts, settle lets end-of-turn work run, and advanceBy moves time on to reach the did
 * notifications.
 */
#include "platform/ui/keyboard.hpp"

#include <gtest/gtest.h>

#include "platform/foundation/notification_center.hpp"
#include "platform/testing/ui/keyboard_driver.hpp"
#include "platform/testing/ui/ui_test_context.hpp"
#include "platform/ui/application.hpp"
#include "platform/ui/screen.hpp"
#include "platform/ui/text_field.hpp"
#include "platform/ui/text_view.hpp"
#include "platform/ui/window.hpp"

namespace platform {
namespace {

// The expected values are written as sums of screen height, keyboard height and the 40-point
// accessory, so a failing row shows which part is off.
struct KeyboardRow {
    const char* preset;
    bool hardware;
    double endY;       // of the end frame, with a 40-point accessory
    double height;     // keyboard plus accessory
};

class KeyboardProfileTest : public UiTestContext, public testing::WithParamInterface<KeyboardRow> {
protected:
    KeyboardProfileTest() : UiTestContext(GetParam().preset) {}
};

TEST_P(KeyboardProfileTest, ShowAndHideFollowTheFirstResponder) {
    const KeyboardRow& row = GetParam();
    Rect screen = Screen::main().bounds();
    auto window = std::make_shared<Window>(screen);
    window->makeKeyAndVisible();
    auto a = std::make_shared<TextView>(Rect(0, 0, 100, 100));
    auto b = std::make_shared<TextField>(Rect(0, 200, 100, 30));
    // Deliberately narrower than the screen, so the later frame check proves that the width is
    // stretched and the height kept.
    auto accessory = std::make_shared<View>(Rect(0, 0, 10, 40));
    a->accessoryView = accessory;
    window->addSubview(a);
    window->addSubview(b);
    KeyboardDriver keyboard;
    EXPECT_EQ(Keyboard::shared().isHardware(), row.hardware);

    ASSERT_TRUE(a->becomeFirstResponder());
    // Compared with no settle in between: the will pair is posted from within
    // becomeFirstResponder.
    ASSERT_EQ(keyboard.postedNames(), (std::vector<std::string>{"UIKeyboardWillChangeFrameNotification",
                                                                "UIKeyboardWillShowNotification"}));
    const auto& willShow = keyboard.posted()[1];
    EXPECT_EQ(willShow.endFrame, Rect(0, row.endY, screen.size.width, row.height));
    EXPECT_EQ(willShow.beginFrame.origin.y, screen.size.height);   // from below the screen
    EXPECT_EQ(keyboard.frame(), willShow.endFrame);
    // The accessory rides at the top of the keyboard's window.
    ASSERT_NE(Keyboard::shared().hostWindow(), nullptr);
    EXPECT_EQ(accessory->window(), Keyboard::shared().hostWindow());
    EXPECT_EQ(accessory->frame(), Rect(0, 0, screen.size.width, 40));

    advanceBy(0.25);
    EXPECT_EQ(keyboard.postedNames().back(), "UIKeyboardDidShowNotification");
    // The did pair lands exactly one animation duration after the show.
    EXPECT_EQ(keyboard.posted().back().time, 0.25);

    // Moving to another input shows again, with its own (no) accessory.
    keyboard.clear();
    ASSERT_TRUE(b->becomeFirstResponder());
    settle();
    // Without 0.25 seconds passing there is no did pair yet, and no hide either, because b is
    // being served when the turn ends.
    EXPECT_EQ(keyboard.postedNames(), (std::vector<std::string>{"UIKeyboardWillChangeFrameNotification",
                                                                "UIKeyboardWillShowNotification"}));
    // Without the accessory just the keyboard's own height is left, such as 300 - 40 = 260 in the
    // first row.
    EXPECT_EQ(keyboard.posted()[1].endFrame.size.height, row.height - 40);
    // An accessory replaced by a show leaves the host window at once, whereas a hide keeps it
    // until the animation is over.
    EXPECT_EQ(accessory->window(), nullptr);

    // No text input first at the turn's end: the keyboard goes.
    keyboard.clear();
    b->resignFirstResponder();
    settle();
    // Accepts a hide that is not yet posted. The exact order is checked after the wait.
    EXPECT_TRUE(keyboard.posted().empty() || keyboard.postedNames().back() == "UIKeyboardWillHideNotification");
    advanceBy(0.25);
    // The did pair of b's show was still pending when b resigned. hide cancels it, so exactly
    // these four remain.
    EXPECT_EQ(keyboard.postedNames(),
              (std::vector<std::string>{"UIKeyboardWillChangeFrameNotification", "UIKeyboardWillHideNotification",
                                        "UIKeyboardDidChangeFrameNotification", "UIKeyboardDidHideNotification"}));
    EXPECT_FALSE(keyboard.isShown());
    EXPECT_EQ(keyboard.posted()[1].endFrame.origin.y, screen.size.height);
}

// In the first row the frame starts at 667 - 260 - 40 = 367 and is 300 high, ending at the
// screen's foot. The desktop row starts at 728 and is 256 high, so 216 points lie below the
// screen.
INSTANTIATE_TEST_SUITE_P(Profiles, KeyboardProfileTest,
                         testing::Values(KeyboardRow{"iphone8-12", false, 667 - 260 - 40, 300},
                                         KeyboardRow{"iphoneX-13", false, 812 - 335 - 40, 375},
                                         KeyboardRow{"ipad-14", false, 1194 - 320 - 40, 360},
                                         // No software keyboard: the frame still reaches below the screen.
                                         KeyboardRow{"desktop", true, 768 - 40,
                                                     Keyboard::kNominalHardwareKeyboardHeight + 40}),
                         [](const auto& info) {
                             // Test names may not contain hyphens, so "iphone8-12" becomes
                             // "iphone812".
                             std::string name = info.param.preset;
                             std::erase(name, '-');
                             return name;
                         });

// Gives each test a visible 375 by 667 window holding one text view that is not yet first and has
// no accessory.
class KeyboardTest : public UiTestContext {
protected:
    KeyboardTest() : UiTestContext("iphone8-12"), window(std::make_shared<Window>(Rect(0, 0, 375, 667))) {
        window->makeKeyAndVisible();
        input = std::make_shared<TextView>(Rect(0, 0, 100, 100));
        window->addSubview(input);
    }
    std::shared_ptr<Window> window;
    std::shared_ptr<TextView> input;
};

TEST_F(KeyboardTest, HardwareKeyboardLeavesOnlyTheAccessoryOnScreen) {
    KeyboardDriver keyboard;
    // Nothing is shown yet, so this stores the override without posting.
    keyboard.setHardware(true);
    input->accessoryView = std::make_shared<View>(Rect(0, 0, 10, 40));
    ASSERT_TRUE(input->becomeFirstResponder());
    // The height uses the device's own 260, not the nominal 216, which is for devices without a
    // software keyboard.
    EXPECT_EQ(keyboard.posted().back().endFrame, Rect(0, 667 - 40, 375, 260 + 40));

    // Detaching it while shown moves the keyboard up.
    keyboard.clear();
    // The input stays first, so setHardware shows it again, starting from the frame it had.
    keyboard.setHardware(false);
    EXPECT_EQ(keyboard.posted().back().name, "UIKeyboardWillShowNotification");
    EXPECT_EQ(keyboard.posted().back().beginFrame, Rect(0, 667 - 40, 375, 300));
    EXPECT_EQ(keyboard.posted().back().endFrame, Rect(0, 667 - 300, 375, 300));
}

TEST_F(KeyboardTest, NotificationsCarryTheFramesInTheUserInfo) {
    std::optional<KeyboardNotificationInfo> info;
    auto token = NotificationCenter::defaultCenter().observe(
        std::string(UIKeyboardWillShowNotification), nullptr,
        [&](const Notification& n) { info = KeyboardNotificationInfo::fromUserInfo(n.userInfo); });
    ASSERT_TRUE(input->becomeFirstResponder());
    // Already filled in here, since the observer runs while the will notification is being posted.
    ASSERT_TRUE(info);
    EXPECT_EQ(info->endFrame, Rect(0, 667 - 260, 375, 260));
    EXPECT_EQ(info->duration, 0.25);
    EXPECT_EQ(info->curve, 7);
}

TEST_F(KeyboardTest, RotationMovesTheShownKeyboard) {
    KeyboardDriver keyboard;
    ASSERT_TRUE(input->becomeFirstResponder());
    settle();
    keyboard.clear();
    Application::shared().rotate(Orientation::LandscapeLeft);
    // The new orientation is noticed by endOfTurn, so the turn must finish before anything is
    // posted.
    settle();
    ASSERT_FALSE(keyboard.posted().empty());
    EXPECT_EQ(keyboard.posted().back().name, "UIKeyboardWillShowNotification");
    // Landscape has its own keyboard height: 375 - 200 = 175, across the turned window's 667
    // points.
    EXPECT_EQ(keyboard.posted().back().endFrame, Rect(0, 375 - 200, 667, 200));
}

// A desktop window may be grown past the device's screen: the keyboard, and
// its accessory strip, rise from that window's foot across its width, and
// follow it when it is resized while they show.
TEST_F(KeyboardTest, TheKeyboardRisesFromTheFootOfAWindowGrownPastTheScreen) {
    KeyboardDriver keyboard;
    input->accessoryView = std::make_shared<View>(Rect(0, 0, 10, 40));
    window->setFrame(Rect(0, 0, 900, 1000));
    ASSERT_TRUE(input->becomeFirstResponder());
    // Measured from the window's foot, 1000 - 300 = 700. The device's screen would have given 367.
    EXPECT_EQ(keyboard.posted().back().endFrame, Rect(0, 1000 - 300, 900, 300));
    ASSERT_TRUE(Keyboard::shared().hostWindow());
    EXPECT_EQ(Keyboard::shared().hostWindow()->frame(), Rect(0, 1000 - 300, 900, 300));

    settle();
    keyboard.clear();
    window->setFrame(Rect(0, 0, 700, 800));
    // The resize is picked up at the turn's end, where the window's frame differs from the area of
    // the last show.
    settle();
    ASSERT_FALSE(keyboard.posted().empty());
    EXPECT_EQ(keyboard.posted().back().endFrame, Rect(0, 800 - 300, 700, 300));
    EXPECT_EQ(Keyboard::shared().hostWindow()->frame(), Rect(0, 800 - 300, 700, 300));

    input->resignFirstResponder();
    advanceBy(1);
    EXPECT_EQ(keyboard.posted().back().name, "UIKeyboardDidHideNotification");
    // With no input left to ask, the hide goes to the foot remembered from the last show, 800.
    EXPECT_EQ(keyboard.posted().back().endFrame, Rect(0, 800, 700, 300));
}

TEST_F(KeyboardTest, AnInputTakingOverWithinTheTurnKeepsTheKeyboardUp) {
    auto other = std::make_shared<TextField>(Rect(0, 200, 100, 30));
    window->addSubview(other);
    KeyboardDriver keyboard;
    ASSERT_TRUE(input->becomeFirstResponder());
    advanceBy(1);
    keyboard.clear();
    // This leaves a hide check pending, but by the turn's end the other input is being served and
    // the check finds nothing to do.
    input->resignFirstResponder();
    ASSERT_TRUE(other->becomeFirstResponder());
    advanceBy(1);
    // Looks through all the names, as a hide followed by a new show would also end with the
    // keyboard up.
    for (const auto& name : keyboard.postedNames()) EXPECT_EQ(name.find("Hide"), std::string::npos) << name;
    EXPECT_TRUE(keyboard.isShown());
}

}  // namespace
}  // namespace platform
