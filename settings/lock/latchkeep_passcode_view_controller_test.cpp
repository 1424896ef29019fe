/*
 * Drives the enter and create screens through their real text field, with time moved on by hand,
 * and checks marks, titles, sounds and the stored code. Screens are presented from a plain root,
 * so none of these tests has a lock screen as parent. The last test builds a single mark on its
 * own and checks its geometry.
 */
#include "settings/lock/latchkeep_passcode_view_controller.hpp"

#include <gtest/gtest.h>

#include "platform/foundation/notification_center.hpp"
#include "platform/services/system_sound/system_sound.hpp"
#include "platform/ui/keyboard.hpp"
#include "platform/ui/bar_button_item.hpp"
#include "platform/ui/navigation_item.hpp"
#include "settings/lock/latchkeep_create_passcode_view_controller.hpp"
#include "settings/lock/latchkeep_enter_passcode_view_controller.hpp"
#include "settings/lock/testing/latchkeep_test_support.hpp"

namespace settings {
namespace {

// Adds to the shared screen fixture a way to open either code screen, a list of the code views on
// it and the record of sounds played.
class LatchkeepPasscodeViewControllerTest : public LatchkeepScreenTest {
protected:
    // A code screen opened from a settings screen, as the Touch ID settings do.
    template <class Screen>
    std::shared_ptr<Screen> open() {
        // The screen is wrapped in a navigation controller before it is presented, which gives its
        // Cancel item a bar to sit in.
        auto screen = std::make_shared<Screen>();
        EXPECT_TRUE(root->present(screen->embeddedInNavigationController(), false));
        settle();
        return screen;
    }

    // The code views in the screen's view, old ones still sliding out included.
    static std::vector<LatchkeepPasscodeView*> codeViews(LatchkeepPasscodeViewController& screen) {
        // During a slide two code views share the screen's view, so a count of 1 shows that the
        // old one has been removed.
        std::vector<LatchkeepPasscodeView*> views;
        for (const auto& view : screen.view()->subviews())
            if (auto* codeView = dynamic_cast<LatchkeepPasscodeView*>(view.get())) views.push_back(codeView);
        return views;
    }

    // A reference, not a copy, so sounds played after the fixture is built show up here.
    const std::vector<std::uint32_t>& sounds = platform::SystemSound::played();
};

TEST_F(LatchkeepPasscodeViewControllerTest, TheFourthDigitEmptiesTheFieldAndKeystrokesWaitForTheCheck) {
    lock().setPasscode(u"2580");
    auto screen = open<LatchkeepEnterPasscodeViewController>();
    platform::TextField& field = screen->invisiblePasscodeField();
    EXPECT_TRUE(field.secureTextEntry);
    EXPECT_EQ(field.keyboardType, platform::KeyboardType::NumberPad);
    EXPECT_EQ(screen->navigationItem().rightItem->title, u"Cancel");

    type(*screen, u"25");
    EXPECT_EQ(marks(*screen), "**--");
    EXPECT_EQ(field.text(), u"25");
    // Deleting goes through shouldChange as well, so the second mark turns back into a hyphen and
    // "2" is left.
    field.deleteBackward();
    EXPECT_EQ(marks(*screen), "*---");
    // Together with the "2" still in the field this makes 2580, the stored code.
    type(*screen, u"580");
    EXPECT_EQ(marks(*screen), "****");
    EXPECT_EQ(field.text(), u"");
    EXPECT_TRUE(screen->shouldIgnoreTextFieldDelegateCalls());
    type(*screen, u"9");
    EXPECT_EQ(field.text(), u"");   // refused during the wait

    std::vector<bool> results;
    // With this callback set the screen reports its result instead of dismissing itself, so it can
    // still be examined afterwards.
    screen->willFinishWithResult = [&](bool result) { results.push_back(result); };
    // Stops at 0.29 s, just short of the delay, to show that the code is not handed on early; the
    // next 0.01 s completes it.
    advanceBy(LatchkeepPasscodeViewController::kEnteredPasscodeDelay - 0.01);
    EXPECT_TRUE(results.empty());
    advanceBy(0.01);
    settle();
    EXPECT_EQ(results, std::vector<bool>{true});
    EXPECT_FALSE(screen->shouldIgnoreTextFieldDelegateCalls());
    // finishWithResult resigned the field before it reported.
    EXPECT_FALSE(field.isFirstResponder());
}

TEST_F(LatchkeepPasscodeViewControllerTest, AChangeToFiveOrMoreCharactersShakesAndEmptiesTheField) {
    auto screen = open<LatchkeepEnterPasscodeViewController>();
    platform::TextField& field = screen->invisiblePasscodeField();
    // Each text arrives as one insertion into an empty field, so the limit is tested on the whole
    // change, not digit by digit.
    for (std::u16string_view text : {u"12345", u"123456"}) {
        field.setText({});
        field.insertText(text);
        EXPECT_EQ(field.text(), u"");
    }
    type(*screen, u"12");
    // Two digits and three more make five, one over the limit, although the insertion alone would
    // fit.
    field.insertText(u"345");
    EXPECT_EQ(field.text(), u"");
    // Two refusals in the loop and one after it make three vibrations, yet the layer holds a
    // single animation because the shakes share a key.
    EXPECT_EQ(sounds, std::vector<std::uint32_t>(3, platform::kSystemSoundIDVibrate));
    EXPECT_EQ(screen->passcodeView()->layer().animationKeys(), std::vector<std::string>{"shake"});
}

TEST_F(LatchkeepPasscodeViewControllerTest, AWrongCodeOutsideALockScreenIsNotCounted) {
    lock().setPasscode(u"2580");
    auto screen = open<LatchkeepEnterPasscodeViewController>();
    // The presenter is the test's root, not a lock screen, so the count below must stay at 0.
    EXPECT_EQ(screen->parentSplashViewController(), nullptr);
    enter(*screen, u"1111");
    EXPECT_EQ(sounds, std::vector<std::uint32_t>{platform::kSystemSoundIDVibrate});
    EXPECT_EQ(screen->passcodeView()->title(), u"Incorrect passcode. Try again.");
    EXPECT_EQ(marks(*screen), "----");
    EXPECT_EQ(LatchkeepEnterPasscodeViewController::passcodeAttempts(), 0u);
    // A wrong code leaves the screen open for another try.
    EXPECT_NE(root->presentedViewController(), nullptr);
}

TEST_F(LatchkeepPasscodeViewControllerTest, MismatchedEntriesStartAgainAndEqualOnesStoreTheCode) {
    auto screen = open<LatchkeepCreatePasscodeViewController>();
    EXPECT_EQ(screen->title, u"Set Passcode");
    EXPECT_EQ(screen->passcodeView()->title(), u"Enter a new passcode");
    // Kept to show that the view slid in for the confirmation comes to rest exactly where the
    // first one was.
    platform::Rect frame = screen->passcodeView()->frame();

    enter(*screen, u"1111");
    EXPECT_EQ(screen->firstPasscode(), u"1111");
    EXPECT_EQ(screen->passcodeView()->title(), u"Please re-enter your passcode");
    EXPECT_EQ(screen->passcodeView()->frame(), frame);
    EXPECT_EQ(codeViews(*screen).size(), 1u);   // the first view has slid out and gone
    EXPECT_EQ(marks(*screen), "----");

    // The mismatch drops 1111 as well as 2222, so the next round needs two new entries.
    enter(*screen, u"2222");
    EXPECT_EQ(screen->firstPasscode(), std::nullopt);
    EXPECT_EQ(screen->passcodeView()->title(), u"Passwords did not match. Try again");
    EXPECT_FALSE(lock().isPasscodeSet());
    // Gives the slide back its full duration, after which the old view must be gone.
    advanceBy(LatchkeepCreatePasscodeViewController::kSlideDuration);
    settle();
    EXPECT_EQ(codeViews(*screen).size(), 1u);

    // The first 1357 opens a new round and the second confirms it; only then is a code stored.
    enter(*screen, u"1357");
    enter(*screen, u"1357");
    EXPECT_TRUE(lock().isPasscodeValid(u"1357"));
    advanceBy(0.3);
    settle();
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

TEST_F(LatchkeepPasscodeViewControllerTest, CancelClosesTheScreenWithoutStoring) {
    auto screen = open<LatchkeepCreatePasscodeViewController>();
    // Leaves a first entry waiting, so the test shows that an unconfirmed code is not stored.
    enter(*screen, u"1111");
    // Runs the button's own action, as a tap would, so the wiring made in viewDidLoad is tested
    // too.
    screen->navigationItem().rightItem->action(*screen->navigationItem().rightItem);
    advanceBy(0.3);
    settle();
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_FALSE(lock().isPasscodeSet());
}

TEST_F(LatchkeepPasscodeViewControllerTest, TheKeyboardLeavesTheCodeViewTheSpaceAboveIt) {
    auto screen = open<LatchkeepEnterPasscodeViewController>();
    platform::Rect bounds = screen->view()->bounds();
    platform::KeyboardNotificationInfo info;
    info.endFrame = {0, bounds.size.height - 300, bounds.size.width, 300};
    // The user info is empty, so the keyboard's height has to come from the info object passed
    // last.
    platform::NotificationCenter::defaultCenter().post(platform::UIKeyboardWillShowNotification, nullptr, {}, info);
    EXPECT_EQ(screen->passcodeView()->frame(), (platform::Rect{0, 0, bounds.size.width, bounds.size.height - 300}));
}

TEST_F(LatchkeepPasscodeViewControllerTest, AMarkIsAHyphenWhileEmptyAndACircleOnceFilled) {
    // A side of 21 keeps the sevenths whole: the hyphen starts at 21 * 3 / 7 = 9 and is 21 / 7 = 3
    // high and 21 - 2 = 19 wide. The circle's radius is 21 / 2 - 2 = 8.5, which gives a width of
    // 17 from x = 2.
    LatchkeepPasscodeCharacterView mark({0, 0, 21, 21});
    EXPECT_TRUE(mark.isEmpty());
    EXPECT_FALSE(mark.hyphen().hidden);
    EXPECT_TRUE(mark.circle().hidden);
    EXPECT_EQ(mark.hyphen().path.bounds(), (platform::Rect{1, 9, 19, 3}));
    platform::Rect circle = mark.circle().path.bounds();
    EXPECT_NEAR(circle.size.width, 17, 0.01);
    EXPECT_NEAR(circle.origin.x, 2, 0.01);

    mark.setIsEmpty(false);
    EXPECT_TRUE(mark.hyphen().hidden);
    EXPECT_FALSE(mark.circle().hidden);
}

}  // namespace
}  // namespace settings
