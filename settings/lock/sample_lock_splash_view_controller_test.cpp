/*
 * Drives the lock screen through simulated devices, a scripted biometric source and an in-memory
 * keychain, and checks what ends up presented. The tests set the biometrics, the code and the
 * Touch ID setting first, because the screen reads its layout when constructed and its button's
 * visibility when its view loads. They then present it, let the transition run, and tap or type.
 * Two derived fixtures swap the device preset to reach both ways of showing the limit notice: in
 * one window, and in each active scene's window.
 */
#include "settings/lock/sample_lock_splash_view_controller.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/alert_controller.hpp"
#include "platform/ui/application.hpp"
#include "platform/ui/window_scene.hpp"
#include "settings/lock/latchkeep_enter_passcode_view_controller.hpp"
#include "settings/lock/testing/lock_screens_test_support.hpp"

namespace settings {
namespace {

class SampleLockSplashViewControllerTest : public LockScreensTest {
protected:
    // The preset is handed down to the UI test context, so a derived fixture changes the simulated
    // device just by passing another name.
    explicit SampleLockSplashViewControllerTest(std::string_view preset = "desktop") : LockScreensTest(preset) {}

    // Presented as the scene delegates do.
    std::shared_ptr<SampleLockSplashViewController> presentLockScreen(platform::UIViewController& presenter) {
        // Waits for the presentation to finish, so that callers can look at once at what the lock
        // screen has presented on top of itself.
        auto splash = std::make_shared<SampleLockSplashViewController>();
        EXPECT_TRUE(presenter.present(splash, true));
        wait();
        return splash;
    }
};

// The third row is the edge case: Face ID hardware that cannot be evaluated at the moment falls
// back to the Touch ID layout and title.
TEST_F(SampleLockSplashViewControllerTest, TheLayoutFollowsTheDevicesBiometrics) {
    struct Row {
        platform::BiometryType type;
        bool evaluable;
        SampleLockLayout layout;
        std::u16string buttonTitle;
    };
    for (const Row& row : std::vector<Row>{
             {platform::BiometryType::FaceID, true, SampleLockLayout::FaceID, u"Unlock with Face ID"},
             {platform::BiometryType::TouchID, true, SampleLockLayout::TouchID, u"Unlock with Touch ID"},
             {platform::BiometryType::FaceID, false, SampleLockLayout::TouchID, u"Unlock with Touch ID"}}) {
        // Has to come before the controller is made, as the layout is settled in the constructor
        // and does not change afterwards.
        biometrics(row.type, row.evaluable);
        SampleLockSplashViewController splash;
        EXPECT_EQ(splash.layout(), row.layout);
        EXPECT_EQ(splash.modalPresentationStyle, platform::PresentationStyle::FullScreen);
        // Called directly, since the titles need no window or presentation.
        splash.loadView();
        EXPECT_EQ(splash.touchIDButton()->currentTitle(), row.buttonTitle);
        EXPECT_EQ(splash.enterPasscodeButton()->currentTitle(), u"Enter Passcode");
    }
}

TEST_F(SampleLockSplashViewControllerTest, WithBiometricsOffTheButtonHidesAndTheCodeEntryShowsAtOnce) {
    biometrics(platform::BiometryType::FaceID);
    lock().setPasscode(u"2580");
    // Set before presenting, because viewDidLoad reads it to decide whether to hide the button.
    Latchkeep::setShouldUseTouchID(false);
    std::shared_ptr<SampleLockSplashViewController> splash = presentLockScreen(*root);
    EXPECT_TRUE(splash->touchIDButton()->hidden());
    EXPECT_TRUE(dynamic_cast<LatchkeepEnterPasscodeViewController*>(codeScreen(*splash)));
    // The empty list shows that no biometric check was started on the way to the code entry.
    EXPECT_TRUE(platform::BiometrySource::current().prompts().empty());
}

TEST_F(SampleLockSplashViewControllerTest, TheButtonsStartTheBiometricCheckOrTheCodeAgain) {
    // The scripted answer is a cancel, so a prompt leaves the screen locked and the test can go on
    // to the buttons.
    biometrics(platform::BiometryType::TouchID, true, platform::BiometricAnswer::Cancel);
    lock().setPasscode(u"2580");
    Latchkeep::setShouldUseTouchID(true);
    std::shared_ptr<SampleLockSplashViewController> splash = presentLockScreen(*root);
    EXPECT_FALSE(splash->touchIDButton()->hidden());
    // This first prompt comes from presenting the lock screen, before any tap; the tap below
    // brings the count to two.
    EXPECT_EQ(platform::BiometrySource::current().prompts().size(), 1u);
    EXPECT_EQ(splash->presentedViewController(), nullptr);   // cancelled: the lock screen waits

    splash->touchIDButton()->sendActions(platform::ControlEvent::TouchUpInside);
    settle();
    EXPECT_EQ(platform::BiometrySource::current().prompts().size(), 2u);

    splash->enterPasscodeButton()->sendActions(platform::ControlEvent::TouchUpInside);
    wait();
    LatchkeepPasscodeViewController* entry = codeScreen(*splash);
    // Must be an assert, since the entry is dereferenced in the next step.
    ASSERT_TRUE(dynamic_cast<LatchkeepEnterPasscodeViewController*>(entry));
    enter(*entry, u"2580");
    wait();
    // The right code takes down the code entry and the lock screen together, leaving the root with
    // nothing presented.
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

class SampleLockSplashOldSystemTest : public SampleLockSplashViewControllerTest {
protected:
    // Chooses an older phone, where the notice is expected in the fixture's single window.
    SampleLockSplashOldSystemTest() : SampleLockSplashViewControllerTest("iphone8-12") {}
};

TEST_F(SampleLockSplashOldSystemTest, ReachingTheLimitShowsTheNoticeOverTheLockScreen) {
    lock().setPasscode(u"2580");
    std::shared_ptr<SampleLockSplashViewController> splash = presentLockScreen(*root);
    for (unsigned attempt = 0; attempt < kAttemptLimit; ++attempt) {
        // Looked up afresh before each wrong code, so the test stops here if the entry goes away
        // before the third attempt.
        LatchkeepPasscodeViewController* entry = codeScreen(*splash);
        ASSERT_TRUE(entry);
        enter(*entry, u"1111");
    }
    wait();
    // The alert has taken the place of the code entry as what the lock screen presents, so the
    // cast fails if the entry is still up.
    auto* alert = dynamic_cast<platform::AlertController*>(splash->presentedViewController());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->alertTitle(), u"Limit Exceeded");
    EXPECT_EQ(alert->message(), u"You have exceeded the maximum number of passcode attempts");
    ASSERT_EQ(alert->actions().size(), 1u);
    EXPECT_EQ(alert->actions()[0].title, u"OK");
    EXPECT_EQ(root->presentedViewController(), splash.get());   // still locked
}

// Each scene's delegate makes a window with a plain root.
struct WindowSceneDelegate : platform::SceneDelegate {
    void willConnect(platform::WindowScene& scene, const platform::SceneSession&, const platform::ConnectionOptions&) override {
        // The delegate holds the window by shared pointer, which keeps it alive as long as the
        // scene's delegate.
        window = std::make_shared<platform::Window>(scene);
        window->setRootViewController(std::make_shared<platform::UIViewController>());
        window->makeKeyAndVisible();
    }
    std::shared_ptr<platform::Window> window;
};

struct ScenesAppDelegate : platform::ApplicationDelegate {
    platform::SceneConfiguration configurationForConnecting(const platform::SceneSession&) override {
        // The factory makes a new delegate per call, so two scenes do not share a window.
        return {"Default Configuration", [] { return std::make_unique<WindowSceneDelegate>(); }};
    }
};

class SampleLockSplashScenesTest : public SampleLockSplashViewControllerTest {
protected:
    SampleLockSplashScenesTest() : SampleLockSplashViewControllerTest("ipad-14") {}
};

TEST_F(SampleLockSplashScenesTest, ReachingTheLimitShowsOneNoticeInEachWindowInFront) {
    platform::Application& application = platform::Application::shared();
    application.launch(std::make_unique<ScenesAppDelegate>());
    // Asks for a further session without naming an existing one, which gives the two scenes
    // asserted below.
    application.requestSceneSessionActivation(std::nullopt);
    settle();
    std::vector<platform::WindowScene*> scenes = application.connectedScenes();
    ASSERT_EQ(scenes.size(), 2u);
    // Both scenes must be active, since the notice skips those that are not and the later checks
    // would fail for the wrong reason.
    for (platform::WindowScene* scene : scenes)
        ASSERT_EQ(scene->activationState(), platform::ActivationState::ForegroundActive);

    lock().setPasscode(u"2580");
    platform::UIViewController& first = *scenes[0]->windows().front()->rootViewController();
    std::shared_ptr<SampleLockSplashViewController> splash = presentLockScreen(first);
    // Reports the failure directly instead of typing wrong codes, as only the spread of the notice
    // over the windows is tested here.
    splash->dismissWithUnlockSuccess(false, LatchkeepUnlockTypeNone, false);
    wait();

    std::vector<platform::AlertController*> alerts;
    for (platform::WindowScene* scene : scenes) {
        platform::UIViewController* top = scene->windows().front()->rootViewController().get();
        while (top->presentedViewController()) top = top->presentedViewController();
        auto* alert = dynamic_cast<platform::AlertController*>(top);
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->alertTitle(), u"Limit Exceeded");
        alerts.push_back(alert);
    }
    // Separate objects, one made for each window. In the first window the lock screen is topmost
    // and so presents the alert; in the second nothing covers the plain root.
    EXPECT_NE(alerts[0], alerts[1]);
    EXPECT_EQ(alerts[0]->presentingViewController(), splash.get());
}

}  // namespace
}  // namespace settings
