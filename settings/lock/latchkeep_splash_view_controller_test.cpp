/*
 * Takes the lock screen through whole unlocks: each test sets a code, presents the screen over
 * root, answers by code or biometrics, and checks what is still presented and what the app was
 * told. The fixture's finishes collects those reports. Time and queued work move only when a test
 * asks, through advanceBy and settle, so states in the middle of an animation can be checked too.
 */
#include "settings/lock/latchkeep_splash_view_controller.hpp"

#include <gtest/gtest.h>

#include "platform/foundation/notification_center.hpp"
#include "platform/ui/application.hpp"
#include "platform/ui/navigation_controller.hpp"
#include "platform/ui/view_controller.hpp"
#include "settings/lock/latchkeep_enter_passcode_view_controller.hpp"
#include "settings/lock/testing/latchkeep_test_support.hpp"

namespace settings {
namespace {

// Time to advance for an animated dismissal to end. The success report comes from the dismissal's
// completion, so it is not there before this has passed.
constexpr double kDismissal = 0.3;

// Stands for content under the lock that would take the keyboard if it were allowed to.
class FocusableView : public platform::View {
public:
    bool canBecomeFirstResponder() const override { return true; }
};

class LatchkeepSplashViewControllerTest : public LatchkeepScreenTest {
protected:
    // The lock screen as the scene delegates present it.
    std::shared_ptr<LatchkeepSplashViewController> presentLockScreen() {
        // The first call returns a factory and the second runs it, so the tests get whichever lock
        // screen class is configured.
        std::shared_ptr<LatchkeepSplashViewController> splash = lock().splashViewControllerClass()();
        EXPECT_TRUE(root->present(splash, false));
        // Runs the unlock that viewDidLoad posted; without it no code screen or prompt would exist
        // yet when the helper returns.
        settle();
        return splash;
    }
};

TEST_F(LatchkeepSplashViewControllerTest, TheRightCodeDismissesTheLockScreenAndTellsTheApp) {
    lock().setPasscode(u"2580");
    std::shared_ptr<LatchkeepSplashViewController> splash = presentLockScreen();
    LatchkeepPasscodeViewController* entry = codeScreen(*splash);
    ASSERT_TRUE(dynamic_cast<LatchkeepEnterPasscodeViewController*>(entry));
    EXPECT_EQ(entry->title, u"Enter Passcode");
    EXPECT_EQ(entry->passcodeView()->title(), u"Enter your passcode");
    EXPECT_TRUE(entry->invisiblePasscodeField().isFirstResponder());

    type(*entry, u"2580");
    // Only the entry delay passes here, not the dismissal, so the next checks see the moment when
    // the code is accepted but the lock screen is still up.
    advanceBy(LatchkeepPasscodeViewController::kEnteredPasscodeDelay);
    settle();
    EXPECT_TRUE(finishes.empty());   // the dismissal is animated
    EXPECT_EQ(root->presentedViewController(), splash.get());
    advanceBy(kDismissal);
    settle();
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_EQ(finishes, (decltype(finishes){{true, LatchkeepUnlockTypePasscode}}));
}

// What the window shows under the lock (the document reopened at start, say) cannot take the keys
// from the code; once the lock goes it can.
TEST_F(LatchkeepSplashViewControllerTest, TheCodeKeepsTheKeysUntilTheLockGoes) {
    auto behind = std::make_shared<FocusableView>();
    // The view sits in root's own view, beneath the presented lock screen, so it is refused the
    // keys while the lock is up and gets them once it has gone.
    root->view()->addSubview(behind);
    lock().setPasscode(u"2580");
    std::shared_ptr<LatchkeepSplashViewController> splash = presentLockScreen();
    LatchkeepPasscodeViewController* entry = codeScreen(*splash);
    ASSERT_TRUE(entry && entry->invisiblePasscodeField().isFirstResponder());
    EXPECT_FALSE(behind->becomeFirstResponder());
    EXPECT_TRUE(entry->invisiblePasscodeField().isFirstResponder());

    enter(*entry, u"2580");
    advanceBy(kDismissal);
    settle();
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_TRUE(behind->becomeFirstResponder());
}

TEST_F(LatchkeepSplashViewControllerTest, WrongCodesAreCountedAndTheLimitKeepsTheAppLocked) {
    lock().setPasscode(u"2580");
    std::shared_ptr<LatchkeepSplashViewController> splash = presentLockScreen();
    LatchkeepPasscodeViewController* entry = codeScreen(*splash);
    ASSERT_TRUE(entry);

    enter(*entry, u"1111");
    EXPECT_EQ(LatchkeepEnterPasscodeViewController::passcodeAttempts(), 1u);
    EXPECT_EQ(entry->passcodeView()->title(), u"Incorrect passcode. Try again.");
    // The wrong digits are cleared, so the next code starts from four empty places.
    EXPECT_EQ(marks(*entry), "----");
    enter(*entry, u"1112");
    EXPECT_TRUE(finishes.empty());

    enter(*entry, u"1113");   // the third, the limit
    EXPECT_EQ(LatchkeepEnterPasscodeViewController::passcodeAttempts(), kAttemptLimit);
    // At the limit only the code screen goes; the lock screen itself must still cover the app.
    EXPECT_EQ(root->presentedViewController(), splash.get());
    EXPECT_EQ(splash->presentedViewController(), nullptr);
    EXPECT_EQ(finishes, (decltype(finishes){{false, LatchkeepUnlockTypeNone}}));

    // The count persists; only the right code opens the app and forgets it.
    splash->showPasscodeAnimated(false);
    settle();
    entry = codeScreen(*splash);
    ASSERT_TRUE(entry);
    enter(*entry, u"0000");
    // The limit does not reset the count: a fourth wrong code takes it from 3 to 4 and brings a
    // second failure report at once.
    EXPECT_EQ(LatchkeepEnterPasscodeViewController::passcodeAttempts(), kAttemptLimit + 1);
    EXPECT_EQ(finishes.size(), 2u);
    splash->showPasscodeAnimated(false);
    settle();
    enter(*codeScreen(*splash), u"2580");
    advanceBy(kDismissal);
    settle();
    EXPECT_EQ(root->presentedViewController(), nullptr);
    // The right code adds a third report after the two failures, so only the last one is compared.
    EXPECT_EQ(finishes.back(), std::make_pair(true, LatchkeepUnlockTypePasscode));
    EXPECT_EQ(LatchkeepEnterPasscodeViewController::passcodeAttempts(), 0u);
}

TEST_F(LatchkeepSplashViewControllerTest, TheBiometricAnswerDecidesTheNextStep) {
    struct Row {
        platform::BiometricAnswer answer;
        bool unlocked, codeEntryShown;
    };
    lock().setPasscode(u"2580");
    // Success unlocks, Fallback opens the code entry, and Cancel and Fail do neither: the bare
    // lock screen stays and nothing is reported.
    for (const Row& row : std::vector<Row>{{platform::BiometricAnswer::Success, true, false},
                                           {platform::BiometricAnswer::Fallback, false, true},
                                           {platform::BiometricAnswer::Cancel, false, false},
                                           {platform::BiometricAnswer::Fail, false, false}}) {
        SCOPED_TRACE(static_cast<int>(row.answer));
        biometrics(true, row.answer);
        // The fixture is shared by all rows, so the report of the Success row would otherwise be
        // seen by the rows after it.
        finishes.clear();
        std::shared_ptr<LatchkeepSplashViewController> splash = presentLockScreen();
        advanceBy(kDismissal);
        settle();
        EXPECT_EQ(root->presentedViewController() == nullptr, row.unlocked);
        // The local shared_ptr keeps the lock screen alive after a successful unlock, so it can
        // still be asked for a code screen.
        EXPECT_EQ(codeScreen(*splash) != nullptr, row.codeEntryShown);
        if (row.unlocked) {
            EXPECT_EQ(finishes, (decltype(finishes){{true, LatchkeepUnlockTypeBiometrics}}));
        } else {
            EXPECT_TRUE(finishes.empty());
            // A lock screen that stayed up must be removed by hand, or the next row could not
            // present its own on root.
            root->dismiss(false);
            settle();
        }
    }
}

TEST_F(LatchkeepSplashViewControllerTest, WithBiometricsOffTheLockScreenGoesStraightToTheCode) {
    lock().setPasscode(u"2580");
    // The prepared answer is Success, so a prompt shown by mistake would unlock the screen instead
    // of leaving the code entry up.
    biometrics(false, platform::BiometricAnswer::Success);
    std::shared_ptr<LatchkeepSplashViewController> splash = presentLockScreen();
    EXPECT_TRUE(codeScreen(*splash));
    EXPECT_TRUE(platform::BiometrySource::current().prompts().empty());
}

TEST_F(LatchkeepSplashViewControllerTest, ReturningToTheForegroundStartsTheUnlockAgainUnlessACodeScreenShows) {
    lock().setPasscode(u"2580");
    biometrics(true, platform::BiometricAnswer::Cancel);
    std::shared_ptr<LatchkeepSplashViewController> splash = presentLockScreen();
    // The prompt count tells the starts apart: 1 on presenting, 2 after the first return to the
    // foreground, 3 after the direct showTouchID call, and still 3 after the last return.
    ASSERT_EQ(platform::BiometrySource::current().prompts().size(), 1u);

    platform::NotificationCenter::defaultCenter().post(platform::UIApplicationWillEnterForegroundNotification);
    settle();
    EXPECT_EQ(platform::BiometrySource::current().prompts().size(), 2u);

    // Fallback puts a code screen up, which is the state in which appWillEnterForeground must not
    // start another unlock.
    platform::BiometrySource::current().answer = platform::BiometricAnswer::Fallback;
    splash->showTouchID();
    settle();
    ASSERT_TRUE(codeScreen(*splash));
    advanceBy(kDismissal);
    platform::NotificationCenter::defaultCenter().post(platform::UIApplicationWillEnterForegroundNotification);
    settle();
    EXPECT_EQ(platform::BiometrySource::current().prompts().size(), 3u);
}

}  // namespace
}  // namespace settings
