/*
 * Drives the application delegate through launch, activation, background, lock and termination on
 * simulated devices, and checks what fake navigation, settings, sync and browser services
 * recorded. Where events matter, launch() gives the delegate to the shared application, which then
 * sends it the events; tests of the launch step alone build a controller on the stack and call it
 * directly. The device preset selects the branches: phone and pad run the single-window path, the
 * desktop the scene path. Saving and syncing depend on the process-wide mode flag, so the tests
 * that expect them set it to local mode first.
 */
#include "shell/application_controller.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/foundation/bundle.hpp"
#include "platform/foundation/file_manager.hpp"
#include "platform/foundation/system_log.hpp"
#include "platform/foundation/text_file.hpp"
#include "platform/foundation/user_defaults.hpp"
#include "platform/graphics/graphics_environment.hpp"
#include "platform/graphics/image.hpp"
#include "platform/services/store_review/review_prompt_scheduler.hpp"
#include "platform/services/user_notifications/user_notification_center.hpp"
#include "platform/testing/ui/ui_test_context.hpp"
#include "platform/ui/animation.hpp"
#include "platform/ui/image_view.hpp"
#include "platform/ui/snapshot_view.hpp"
#include "platform/ui/view.hpp"
#include "shell/color_helpers.hpp"
#include "shell/snapshot_fade.hpp"
#include "shell/testing/life_cycle_fakes.hpp"
#include "shell/testing/recording_button_factory.hpp"
#include "support/shared_string_flags.hpp"

namespace shell {
namespace {

using platform::FileManager;
using platform::UserDefaults;

// The window's background is the hub's light and dark paper pair.
bool hasPaperOf(const platform::Window& window, ApplicationViewController& hub) {
    return window.backgroundColor() == dm_colorWithColorLight(hub.paperColor(), hub.darkPaperColor());
}

// Holds the fakes as shared members, so a test can set them before launch and read or change them
// while the controller is using the same objects.
class ApplicationControllerTest : public platform::UiTestContext {
protected:
    explicit ApplicationControllerTest(std::string_view preset = "iphone8-12") : UiTestContext(preset) {
        // The hub's view is the root view.
        setButtonFactory(std::make_shared<RecordingButtonFactory>());
    }

    // The scene delegate factory stays empty. Leaving out the browser keeps the hub as the
    // window's root, which many life-cycle branches require.
    ApplicationServices services(bool withBrowser = true) {
        return {navigation, withBrowser ? browser : nullptr, settings, sync, {}};
    }
    // Launches like the host: the delegate's launch, then activation.
    ApplicationController& launch(bool withBrowser = true) {
        auto delegate = std::make_unique<ApplicationController>(services(withBrowser));
        // Taken before ownership moves to the application; the pointer is good for as long as the
        // application keeps its delegate.
        controller = delegate.get();
        platform::Application::shared().launch(std::move(delegate));
        settle();
        return *controller;
    }
    std::string documents() const { return FileManager::shared().documents(); }
    // Takes a name relative to Documents, not a path.
    bool exists(const std::string& name) const { return FileManager::shared().stat(documents() + "/" + name).exists; }

    std::shared_ptr<FakeNavigation> navigation = std::make_shared<FakeNavigation>();
    std::shared_ptr<FakeSync> sync = std::make_shared<FakeSync>();
    std::shared_ptr<FakeSettings> settings = std::make_shared<FakeSettings>();
    std::shared_ptr<FakeBrowser> browser = std::make_shared<FakeBrowser>();
    ApplicationController* controller = nullptr;
};

// A pad below system 13: it remembers an open file, can leave full screen, and may run background
// tasks, none of which the phone preset does.
class PadApplicationControllerTest : public ApplicationControllerTest {
protected:
    PadApplicationControllerTest() : ApplicationControllerTest("ipad-12") {}
};

// A device that uses scenes, for checking what the delegate leaves to them.
class DesktopApplicationControllerTest : public ApplicationControllerTest {
protected:
    DesktopApplicationControllerTest() : ApplicationControllerTest("desktop") {}
};

// Follows one phone launch from the defaults to the review prompt. Biometrics are on, so no
// passcode screen gets in the way of the window checks.
TEST_F(ApplicationControllerTest, FirstLaunchCopiesSamplesAndOpensDocumentsBehindTheBrowser) {
    settings->touchID = true;
    ApplicationController& app = launch();

    EXPECT_EQ(0, UserDefaults::standard().integer(PasscodeTimeoutDefaultsKey));
    ASSERT_TRUE(app.pathController());
    EXPECT_TRUE(exists("Hello.txt"));
    EXPECT_TRUE(exists("Tips & Tricks.txt"));
    EXPECT_EQ(platform::Bundle::main().info("CFBundleVersion"), UserDefaults::standard().string(LastLaunchedVersionKey));
    // A phone remembers no open file.
    EXPECT_FALSE(app.pathController()->openFilePath());
    // One entry: no folder was remembered, so the fallback opened Documents, and a phone goes on
    // to open no file.
    EXPECT_EQ(std::vector<std::string>{app.pathController()->localRoot()}, navigation->opened);

    ASSERT_TRUE(app.window());
    EXPECT_TRUE(app.window()->isKey());
    EXPECT_EQ(browser->browser, app.window()->rootViewController());
    EXPECT_EQ(browser->browser, app.documentBrowserViewController());
    EXPECT_EQ(std::vector<bool>{true}, browser->statusBarSet);
    // The browser comes in under a fading picture of the prepared hub.
    auto showsSnapshot = [&] {
        for (const auto& view : browser->browser->view()->subviews())
            if (dynamic_cast<platform::SnapshotView*>(view.get())) return true;
        return false;
    };
    EXPECT_TRUE(showsSnapshot());
    // The picture is gone once the delay and the fade have both passed, so the clock moves by
    // their sum.
    advanceBy(kSnapshotFadeDelay + kSnapshotFadeDuration);
    settle();
    EXPECT_FALSE(showsSnapshot());
    // The hub stays the theme hub, and the window's paper follows the appearance.
    ASSERT_TRUE(app.applicationViewController());
    EXPECT_TRUE(hasPaperOf(*app.window(), *app.applicationViewController()));
    // The biometric lock is configured.
    ASSERT_EQ(1u, settings->configured.size());
    EXPECT_EQ("testService", settings->configured[0].keychainService);
    EXPECT_EQ("testAccount", settings->configured[0].keychainAccount);
    EXPECT_EQ(u"Please authenticate to proceed.", settings->configured[0].touchIDReason);
    EXPECT_EQ(500, settings->configured[0].passcodeAttemptLimit);
    // Notifications were allowed, and alarms come to this delegate.
    EXPECT_TRUE(platform::UserNotificationCenter::current().authorizationGranted());
    EXPECT_EQ(&app, platform::UserNotificationCenter::current().delegate);
    // The review prompt scheduler counted this start (it asks only after weeks of use).
    EXPECT_EQ(1, UserDefaults::standard().integer(platform::ReviewPromptScheduler::kLaunchDaysKey));
}

// The samples depend on two things, a missing version record and no linked sync. The version is
// recorded in all four cases, including the linked one that copies nothing.
TEST_F(ApplicationControllerTest, SamplesAreCopiedOnlyOnTheFirstLaunch) {
    struct Case {
        const char* name;
        std::optional<std::u16string> recordedVersion;
        bool linked;
        bool expectSamples;
    };
    const Case cases[] = {
        {"first launch", std::nullopt, false, true},
        {"relaunch of the same version", u"1.0", false, false},
        {"launch after an update", u"0.9", false, false},
        {"first launch with Dropbox linked", std::nullopt, true, false},
    };
    // Every round shares one platform context, so the samples and the recorded version are reset
    // first; otherwise files copied by the first case would be found by the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        (void)FileManager::shared().remove(documents() + "/Hello.txt");
        (void)FileManager::shared().remove(documents() + "/Tips & Tricks.txt");
        if (c.recordedVersion) UserDefaults::standard().set(LastLaunchedVersionKey, platform::Value(*c.recordedVersion));
        else UserDefaults::standard().remove(LastLaunchedVersionKey);
        sync->linked = c.linked;

        // A controller of its own for each round, destroyed at the end of it, when it also
        // withdraws as the notification centre's delegate.
        ApplicationController app(services());
        app.didFinishLaunching({});
        EXPECT_EQ(c.expectSamples, exists("Hello.txt"));
        EXPECT_EQ(c.expectSamples, exists("Tips & Tricks.txt"));
        EXPECT_EQ(u"1.0", UserDefaults::standard().string(LastLaunchedVersionKey).value_or(u""));
        // Lets pending work finish while this round's controller still exists.
        settle();
    }
}

// The launch must leave the user's text alone and still copy the other sample: one failed copy
// does not stop the next.
TEST_F(ApplicationControllerTest, ExistingDocumentIsNeverOverwrittenBySample) {
    const std::string mine = "mine\n";
    ASSERT_TRUE(FileManager::shared().createFile(
        documents() + "/Hello.txt",
        platform::BytesView(reinterpret_cast<const std::uint8_t*>(mine.data()), mine.size()), false));
    ApplicationController app(services());
    // An existing destination and a missing resource give the same empty result.
    EXPECT_FALSE(app.loadBundleFile("Hello.txt"));
    EXPECT_FALSE(app.loadBundleFile("Missing.txt"));
    app.didFinishLaunching({});
    auto bytes = FileManager::shared().read(documents() + "/Hello.txt");
    ASSERT_TRUE(bytes);
    EXPECT_EQ(mine, std::string(bytes.value().begin(), bytes.value().end()));
    EXPECT_TRUE(exists("Tips & Tricks.txt"));
    settle();
}

// Covers both halves of the remembered state: a folder that can no longer be opened and a file
// that launch itself recorded a moment earlier.
TEST_F(PadApplicationControllerTest, PadRemembersHelloAndOpensItInFullScreen) {
    navigation->refusedPath = documents() + "/Gone";
    {
        // A short-lived controller writes the folder into the stored state, and the launched one,
        // with a path controller of its own, reads it back.
        ApplicationController first(services());
        first.pathController()->setOpenFolderPath(documents() + "/Gone");
    }
    ApplicationController& app = launch();
    ASSERT_TRUE(app.pathController()->openFilePath());
    EXPECT_EQ(documents() + "/Hello.txt", *app.pathController()->openFilePath());
    // The remembered folder fails, so Documents opens, then the remembered file.
    EXPECT_EQ((std::vector<std::string>{documents() + "/Gone", app.pathController()->localRoot(),
                                        documents() + "/Hello.txt"}),
              navigation->opened);
}

// The hub is the root here, so leaving syncs the visible paths, and the task must last as long as
// that sync does.
TEST_F(PadApplicationControllerTest, BackgroundSyncKeepsTheTaskUntilTheSyncEnds) {
    sharedStringFlags().CurrentDocumentURL = "LOCALDOC";
    sync->linked = true;
    ApplicationController& app = launch(false);
    ASSERT_EQ(app.applicationViewController(), app.window()->rootViewController());
    // Activation after launch has already asked for a sync in local mode, so the count is compared
    // with this value and not with zero.
    int visibleAtStart = sync->visibleSyncs;

    sync->inProgress = true;
    platform::Application::shared().enterBackground();
    EXPECT_EQ(1, navigation->keyboardHides);
    // At least one, since both resigning and entering the background may save.
    EXPECT_GE(navigation->saves, 1);
    EXPECT_EQ(visibleAtStart + 1, sync->visibleSyncs);
    EXPECT_NE(platform::kInvalidBackgroundTask, app.backgroundTaskIdentifier());
    // Several turns pass to show that the task waits for the sync and does not merely survive the
    // first check.
    for (int turn = 0; turn < 5; ++turn) runOneTurn();
    EXPECT_NE(platform::kInvalidBackgroundTask, app.backgroundTaskIdentifier());

    sync->inProgress = false;
    // A single turn is enough for the task to notice that the sync has ended.
    runOneTurn();
    EXPECT_EQ(platform::kInvalidBackgroundTask, app.backgroundTaskIdentifier());
    settle();
}

// Two ways for a task to end without a finished sync: there was none to wait for, or the app came
// back.
TEST_F(PadApplicationControllerTest, TaskWithoutSyncEndsNextTurnAndForegroundEndsARunningOne) {
    ApplicationController& app = launch(false);
    platform::Application::shared().enterBackground();
    EXPECT_EQ(0, sync->visibleSyncs + sync->fullSyncs);   // not local mode: nothing synced
    runOneTurn();
    EXPECT_EQ(platform::kInvalidBackgroundTask, app.backgroundTaskIdentifier());

    sync->inProgress = true;
    platform::Application::shared().enterBackground();
    // The sync is still in progress here, so it is the return to the foreground that ends the task
    // on the next turn.
    platform::Application::shared().enterForeground();
    EXPECT_TRUE(app.reenteringForeground());
    runOneTurn();
    EXPECT_EQ(platform::kInvalidBackgroundTask, app.backgroundTaskIdentifier());
    EXPECT_FALSE(platform::Application::shared().state() == platform::AppState::Background);
}

// The sync is in progress, so the missing task can be put down to the device alone.
TEST_F(ApplicationControllerTest, DeviceWithoutMultitaskingBeginsNoBackgroundTask) {
    ApplicationController& app = launch(false);
    sync->inProgress = true;
    platform::Application::shared().enterBackground();
    EXPECT_EQ(platform::kInvalidBackgroundTask, app.backgroundTaskIdentifier());
    sync->inProgress = false;
    settle();
}

// With the browser as root the delegate asks for a full sync instead of the visible paths, and
// sets the flag that goes with it.
TEST_F(PadApplicationControllerTest, DocumentBrowserAsRootStartsFullSyncWithoutAlert) {
    sharedStringFlags().CurrentDocumentURL = "LOCALDOC";
    sync->linked = true;
    launch();
    sync->inProgress = true;
    platform::Application::shared().enterBackground();
    EXPECT_EQ(1, sync->fullSyncs);
    EXPECT_EQ("NOMESSAGE", sharedStringFlags().BeginFullSyncNoAlert);
    sync->inProgress = false;
    settle();
}

// The sync would run on, so what ends the task is the time limit: one second past it, the next
// check cancels the sync, and does so once.
TEST_F(PadApplicationControllerTest, ExpiredBackgroundTimeCancelsTheSyncAndEndsTheTask) {
    ApplicationController& app = launch(false);
    sync->inProgress = true;
    platform::Application::shared().enterBackground();
    // The check runs every turn; the clock stops at each instant only so long.
    advanceBy(platform::Application::shared().device().backgroundTimeLimit + 1);
    runOneTurn();
    EXPECT_EQ(1, sync->cancels);
    EXPECT_EQ(platform::kInvalidBackgroundTask, app.backgroundTaskIdentifier());
    settle();
}

// Switching active off and on sends the delegate the resign and activate events without passing
// through the background.
TEST_F(ApplicationControllerTest, ActivationRestoresSpinnerFlagAndStatusBarStyle) {
    sharedStringFlags().CurrentDocumentURL = "LOCALDOC";
    sync->linked = true;
    UserDefaults::standard().set("NightModeStatusBar", true);
    launch(false);
    // Given another value first, so the expectation below proves that activation sets it rather
    // than finding what launch left.
    sharedStringFlags().BringSyncSpinnerView = "DoNotSyncSpinnerView";
    int syncs = sync->visibleSyncs;
    platform::Application::shared().setActive(false);
    platform::Application::shared().setActive(true);
    EXPECT_EQ("BringSyncSpinnerView", sharedStringFlags().BringSyncSpinnerView);
    EXPECT_EQ(syncs + 1, sync->visibleSyncs);
    EXPECT_EQ(platform::StatusBarStyle::LightContent, platform::Application::shared().statusBarStyle);
    EXPECT_EQ(HubNavigation::Pane::Primary, navigation->focused.back());
    // With an item in the secondary pane the next activation must move the focus there; until now
    // the fake reported none and the primary pane had it.
    navigation->secondaryPath = documents() + "/Hello.txt";
    platform::Application::shared().setActive(false);
    platform::Application::shared().setActive(true);
    EXPECT_EQ(HubNavigation::Pane::Secondary, navigation->focused.back());
    settle();
}

// Sets up what a lock needs: biometrics unusable, a stored code and the setting switched on. Tests
// that want the lock later, or not at all, switch one of these off before launching.
class PasscodeTest : public ApplicationControllerTest {
protected:
    PasscodeTest() {
        settings->touchID = false;
        settings->passcode = true;
        UserDefaults::standard().set(PasscodeEnableDefaultsKey, true);
    }
    // Needs a launched controller. Returns the root when nothing is presented, so comparing it
    // with the passcode screen also proves that a presentation took place.
    platform::UIViewController* top() {
        platform::UIViewController* c = controller->window()->rootViewController().get();
        while (c->presentedViewController()) c = c->presentedViewController();
        return c;
    }
};

// Biometrics are unusable in this fixture, so this fails if the configuration is ever made to
// depend on them.
TEST_F(PasscodeTest, TheBiometricLockIsConfiguredAlsoWithoutBiometrics) {
    launch(false);
    ASSERT_EQ(1u, settings->configured.size());
    EXPECT_EQ("testService", settings->configured[0].keychainService);
}

// Checks the lock, its keyboard focus and the image over it, then that leaving the app with the
// lock up does not add another.
TEST_F(PasscodeTest, LaunchPresentsThePasscodeScreenWithTheKeyboard) {
    // The bundle's launch image, as the desktop host finds it.
    platform::Result<platform::Bytes> png =
        FileManager::shared().read(std::string(RELLUMO_SOURCE_DIR) + "/resources/images/Default.png");
    ASSERT_TRUE(png);
    std::optional<platform::Image> launchImage = platform::Image::fromPng(*png);
    ASSERT_TRUE(launchImage);
    // Stored under the bare name, while the controller asks for "Default.png"; the cover found
    // below shows that the lookup matches the two.
    platform::GraphicsEnvironment::current().cacheImage("Default", launchImage);

    launch(false);
    ASSERT_EQ(1u, settings->made.size());
    EXPECT_EQ(settings->made[0].get(), top());
    EXPECT_EQ(0, settings->made[0]->viewState);
    EXPECT_TRUE(settings->made[0]->field->isFirstResponder());
    // The launch image covers the window in front of everything, then fades away.
    auto launchCover = [&]() -> platform::ImageView* {
        // The last subview is the frontmost one, so this also checks that the cover lies above the
        // passcode screen.
        const auto& views = controller->window()->subviews();
        return views.empty() ? nullptr : dynamic_cast<platform::ImageView*>(views.back().get());
    };
    ASSERT_TRUE(launchCover());
    EXPECT_EQ(controller->window()->bounds(), launchCover()->frame());
    // The same length as the controller's fade, after which the completion removes the cover.
    advanceBy(0.1);
    settle();
    EXPECT_FALSE(launchCover());
    // Leaving again presents no second screen while one is up.
    platform::Application::shared().enterBackground();
    // The registered timeout of 0 would lock on leaving, so the count stays at one because of the
    // check for a screen already up.
    EXPECT_EQ(1u, settings->made.size());
    settle();
}

// First a stored code with the setting off, then the setting on without a code: neither alone may
// bring up a screen.
TEST_F(PasscodeTest, NoPasscodeOrDisabledShowsNothing) {
    UserDefaults::standard().set(PasscodeEnableDefaultsKey, false);
    launch(false);
    platform::Application::shared().enterBackground();
    settings->passcode = false;
    UserDefaults::standard().set(PasscodeEnableDefaultsKey, true);
    controller->showPasscodeScreenIfPasscodeEnabled();
    EXPECT_TRUE(settings->made.empty());
    EXPECT_FALSE(controller->window()->rootViewController()->presentedViewController());
    settle();
}

// The setting is off during launch so that the sheet can be presented first; switched on
// afterwards, it makes leaving the app lock over that sheet.
TEST_F(PasscodeTest, LockGoesOverWhateverTheWindowAlreadyShows) {
    UserDefaults::standard().set(PasscodeEnableDefaultsKey, false);
    launch(false);
    auto root = controller->window()->rootViewController();
    auto sheet = std::make_shared<platform::UIViewController>();
    ASSERT_TRUE(root->present(sheet, false));
    settle();

    UserDefaults::standard().set(PasscodeEnableDefaultsKey, true);
    platform::Application::shared().enterBackground();
    settle();
    ASSERT_EQ(1u, settings->made.size());
    EXPECT_EQ(settings->made[0].get(), top());
    // The field is looked at after the return, when the delegate gives the focus back to the
    // standing lock.
    platform::Application::shared().enterForeground();
    settle();
    EXPECT_TRUE(settings->made[0]->field->isFirstResponder());
}

// Follows the fallback: the topmost controller refuses, the root dismisses it, and the root
// presents the lock.
TEST_F(PasscodeTest, ARefusedLockIsPresentedOnTheRootInstead) {
    UserDefaults::standard().set(PasscodeEnableDefaultsKey, false);
    launch(false);
    auto root = controller->window()->rootViewController();
    auto sheet = std::make_shared<platform::UIViewController>();
    ASSERT_TRUE(root->present(sheet, false));
    settle();
    // A sheet whose view has left the window refuses to present anything over it.
    sheet->view()->removeFromSuperview();
    // Exactly one refusal means that the sheet was tried first and that the second attempt, on the
    // root, went through.
    int refusals = 0;
    platform::UIViewController::setRefusedPresentationHook([&](const platform::UIViewController&) { ++refusals; });

    UserDefaults::standard().set(PasscodeEnableDefaultsKey, true);
    platform::Application::shared().enterBackground();
    settle();
    EXPECT_EQ(1, refusals);
    ASSERT_EQ(1u, settings->made.size());
    // Both this and the next check must hold: the lock hangs directly on the root, so the sheet is
    // gone, and nothing lies above it.
    EXPECT_EQ(settings->made[0].get(), root->presentedViewController());
    EXPECT_EQ(settings->made[0].get(), top());
}

// Unlike another sheet, which the lock merely covers, the settings are taken down first.
TEST_F(PasscodeTest, OpenSettingsAreDismissedBeforeTheLock) {
    UserDefaults::standard().set(PasscodeEnableDefaultsKey, false);
    launch(false);
    auto root = controller->window()->rootViewController();
    ASSERT_TRUE(root->present(std::make_shared<platform::UIViewController>(), false));
    settle();
    settings->showing = true;
    UserDefaults::standard().set(PasscodeEnableDefaultsKey, true);
    controller->showPasscodeScreenIfPasscodeEnabled();
    settle();
    ASSERT_EQ(1u, settings->made.size());
    // Were the sheet still there, the root would present the sheet and the lock would be one step
    // further up the chain.
    EXPECT_EQ(settings->made[0].get(), root->presentedViewController());
}

// The primary pane holds a folder, so the return takes the branch that makes a fresh hub the root.
// A second activation must then keep that hub.
TEST_F(PadApplicationControllerTest, ReturnFromSplitViewRebuildsTheHubOnce) {
    sharedStringFlags().CurrentDocumentURL = "LOCALDOC";
    ApplicationController& app = launch(false);
    auto firstHub = app.applicationViewController();
    platform::Rect full = app.window()->frame();

    // Full screen: a resign leaves the markers alone.
    platform::Application::shared().setActive(false);
    EXPECT_EQ("GoingToFullView", sharedStringFlags().GoingToFullView);
    platform::Application::shared().setActive(true);

    navigation->primaryPath = documents();
    // Half the width stands for split view: the window no longer counts as full screen, so
    // resigning writes the markers.
    app.window()->setFrame({{0, 0}, {full.size.width / 2, full.size.height}});
    platform::Application::shared().setActive(false);
    EXPECT_EQ("WentFromSplitView", sharedStringFlags().GoingToFullView);
    EXPECT_EQ(documents(), sharedStringFlags().SplitViewFilePath);
    EXPECT_EQ(HubNavigation::Pane::Primary, navigation->hiddenSearchbars.back());

    // The frame is restored before activation because the return is handled just for a pad in full
    // screen.
    app.window()->setFrame(full);
    platform::Application::shared().setActive(true);
    settle();
    auto secondHub = app.applicationViewController();
    EXPECT_NE(firstHub, secondHub);
    EXPECT_EQ(secondHub, app.window()->rootViewController());
    EXPECT_EQ("GoingToFullView", sharedStringFlags().GoingToFullView);
    // The secondary pane is what the folder branch names; the resign before it named the primary,
    // so the last entry tells the two apart.
    EXPECT_EQ(HubNavigation::Pane::Secondary, navigation->hiddenSearchbars.back());
    EXPECT_EQ(secondHub.get(), navigation->hubs.back());
    EXPECT_TRUE(hasPaperOf(*app.window(), *secondHub));

    // The marker was reset during the first return, so this round trip finds nothing to rebuild.
    platform::Application::shared().setActive(false);
    platform::Application::shared().setActive(true);
    EXPECT_EQ(secondHub, app.applicationViewController());
    settle();
}

// The primary pane holds a document this time, so the browser ends up as root and a fresh hub
// waits behind it.
TEST_F(PadApplicationControllerTest, ReturnFromSplitViewWithADocumentGoesThroughTheBrowser) {
    sharedStringFlags().CurrentDocumentURL = "LOCALDOC";
    ApplicationController& app = launch();
    auto firstHub = app.applicationViewController();
    // The browser has presented the Documents folder: the hub is the root again.
    app.window()->setRootViewController(firstHub);
    settle();
    platform::Rect full = app.window()->frame();
    // Launch copied this sample, so the path names a real file and the controller's folder check
    // sends it down the document branch.
    const std::string hello = documents() + "/Hello.txt";
    navigation->primaryPath = hello;
    app.window()->setFrame({{0, 0}, {full.size.width / 2, full.size.height}});
    platform::Application::shared().setActive(false);
    app.window()->setFrame(full);
    // Cleared so that the first entry afterwards is the first thing opened on the return.
    navigation->opened.clear();
    platform::Application::shared().setActive(true);
    settle();

    EXPECT_EQ("GoingToFullView", sharedStringFlags().GoingToFullView);
    ASSERT_FALSE(navigation->opened.empty());
    EXPECT_EQ(app.pathController()->localRoot(), navigation->opened.front());
    // The list of hubs was not cleared, so the hub of the first new opening is found by counting
    // back: with three openings before the clear and one after, 4 - 1 gives hubs[3]. It must be
    // the former hub, since Documents opens there before the fresh one is made.
    EXPECT_EQ(firstHub.get(), navigation->hubs[navigation->hubs.size() - navigation->opened.size()]);
    EXPECT_NE(firstHub, app.applicationViewController());
    EXPECT_EQ(browser->browser, app.window()->rootViewController());
    EXPECT_EQ(std::vector<std::string>{hello}, browser->presented);
    EXPECT_EQ(HubNavigation::Pane::Primary, navigation->hiddenSearchbars.back());
}

// Local mode and a linked sync are set on purpose: on the single-window path they would cause
// saves and syncs, so their absence here comes from the scene check.
TEST_F(DesktopApplicationControllerTest, FromSystem13TheScenesTakeTheWindowEvents) {
    sharedStringFlags().CurrentDocumentURL = "LOCALDOC";
    sync->linked = true;
    ApplicationController& app = launch();
    // The hub's own window stays off screen, and no browser is made here.
    EXPECT_FALSE(app.window()->isVisible());
    EXPECT_FALSE(app.documentBrowserViewController());
    EXPECT_TRUE(settings->configured.empty());
    EXPECT_EQ("Default Configuration", app.configurationForConnecting({}).name);
    // The scenes ask for permission; the alarms still come here, to be routed to the active scene.
    EXPECT_FALSE(platform::UserNotificationCenter::current().authorizationGranted());
    EXPECT_EQ(&app, platform::UserNotificationCenter::current().delegate);

    // Taken after launch, so that the comparison covers just the move to the background.
    int saves = navigation->saves;
    platform::Application::shared().enterBackground();
    EXPECT_EQ(platform::kInvalidBackgroundTask, app.backgroundTaskIdentifier());
    EXPECT_EQ(saves, navigation->saves);
    EXPECT_EQ(0, sync->visibleSyncs);
    platform::Application::shared().enterForeground();
    EXPECT_FALSE(app.reenteringForeground());
    settle();
}

// A refusal must leave one trace in the log and not hold up the launch.
TEST_F(ApplicationControllerTest, RefusedNotificationsAreOnlyLogged) {
    std::vector<std::u16string> lines;
    platform::SystemLogHook previous =
        platform::setSystemLogHook([&](std::u16string_view line) { lines.emplace_back(line); });
    platform::UserNotificationCenter::current().setAuthorizationAnswer(false);
    ApplicationController& app = launch();
    // Restored before the checks, because the hook writes into a local vector that is gone when
    // the test ends.
    platform::setSystemLogHook(previous);
    EXPECT_TRUE(app.window()->isKey());
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::u16string& line) {
        return line.find(u"Something went wrong") != std::u16string::npos;
    }));
}

// The mode is switched between two terminations of one launched app, so nothing else differs. As
// launch ran outside local mode, its activation added no sync, and the single save and sync come
// from the second termination.
TEST_F(ApplicationControllerTest, TerminationSavesAndSyncsOnlyInLocalMode) {
    launch(false);
    platform::Application::shared().terminate();
    EXPECT_EQ(0, navigation->saves);
    EXPECT_EQ(0, sync->visibleSyncs);
    sharedStringFlags().CurrentDocumentURL = "LOCALDOC";
    platform::Application::shared().terminate();
    EXPECT_EQ(1, navigation->saves);
    EXPECT_EQ(1, sync->visibleSyncs);
    settle();
}

}  // namespace
}  // namespace shell
