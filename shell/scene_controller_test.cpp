/*
 * Runs scene delegates inside a test application and checks what they do to their windows at
 * connection, activation, resign, background and return. One set of fakes for navigation, browser,
 * settings and sync serves the application delegate and each window, so calls from several windows
 * land in the same recorded lists and tests clear these before the step they look at. A test
 * launches first, may ask for a second scene, and then changes state through the application or
 * calls a delegate's life-cycle methods directly. Windows start without a mode, so tests of folder
 * behaviour put the folder browser in first. Presentations and scene requests are followed by
 * settle() before the results are read.
 */
#include "shell/scene_controller.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/foundation/path_value.hpp"
#include "platform/foundation/file_manager.hpp"
#include "platform/foundation/path.hpp"
#include "platform/foundation/system_log.hpp"
#include "platform/foundation/text.hpp"
#include "platform/foundation/user_defaults.hpp"
#include "platform/services/user_notifications/user_notification_center.hpp"
#include "platform/testing/ui/ui_test_context.hpp"
#include "platform/ui/animation.hpp"
#include "shell/application_hub.hpp"
#include "shell/color_helpers.hpp"
#include "shell/defaults_keys.hpp"
#include "shell/scene_window_mode_host.hpp"
#include "shell/testing/life_cycle_fakes.hpp"
#include "shell/testing/recording_button_factory.hpp"
#include "support/shared_string_flags.hpp"
#include "support/window_modes.hpp"

namespace shell {
namespace {

using platform::Application;
using platform::FileManager;
using platform::UserDefaults;

// Builds the activity by hand, with the literal title and key that configureWindow looks for.
// Without a path the user info stays empty, which is the case a restore has to refuse. The path
// goes in as UTF-16 text, so a name that is not UTF-8 has to be put in by the caller as a path
// value instead.
platform::UserActivity openFileActivity(std::optional<std::string> path) {
    platform::UserActivity activity{"com.rellumo.Rellumo.openFile", u"openFile", {}};
    if (path) activity.userInfo["pathId"] = platform::Value(platform::u16(*path));
    return activity;
}

// Holds the fakes by shared pointer, because copies of the services go to the application delegate
// and to each scene delegate while the test keeps reading what was recorded.
class SceneControllerTest : public platform::UiTestContext {
protected:
    // The preset picks the simulated device. A pad is the default since the split-view tests need
    // a window that can be narrower than its screen, and since a pad window filling the screen
    // also opens the remembered document.
    explicit SceneControllerTest(std::string_view preset = "ipadpro-13") : UiTestContext(preset) {
        // The hub's view is the root view.
        setButtonFactory(std::make_shared<RecordingButtonFactory>());
    }

    ApplicationServices services() {
        ApplicationServices s{navigation, browser, settings, sync, {}};
        // The lambda copies `s` before the assignment takes place, so the services a scene
        // delegate receives carry no factory of their own. Capturing by value also lets the
        // factory outlive this function, whose local `s` is gone once it returns.
        s.makeSceneDelegate = [s] { return std::make_unique<SceneController>(s); };
        return s;
    }
    // Launches like the host: the delegate's launch, the first scene, then activation.
    SceneController& launch() {
        auto delegate = std::make_unique<ApplicationController>(services());
        // The pointer is taken before the move: afterwards the application owns the delegate and
        // `delegate` is null. `app` therefore stays usable just as long as the application keeps
        // its delegate.
        app = delegate.get();
        Application::shared().launch(std::move(delegate));
        // The scene is looked up after settling, because scene(0) needs a connected scene to
        // exist.
        settle();
        return scene(0);
    }
    // The index follows the order of the connected scenes, so 0 is the launch scene and 1 the one
    // requested next. The cast is unchecked and holds because the factory in services() makes
    // nothing but SceneControllers. An index out of range fails the expectation and then throws
    // from at(), so no bad reference is returned.
    SceneController& scene(size_t index) {
        auto scenes = Application::shared().connectedScenes();
        EXPECT_LT(index, scenes.size());
        return *static_cast<SceneController*>(scenes.at(index)->delegate());
    }
    platform::WindowScene& windowScene(size_t index) { return *Application::shared().connectedScenes().at(index); }
    std::string documents() const { return FileManager::shared().documents(); }
    std::string folder(const std::string& name) {
        std::string p = platform::path::append(documents(), name);
        EXPECT_TRUE(FileManager::shared().createDirectory(p, true));
        return p;
    }
    // What the document browser does when it presents a folder of Documents.
    void showFolderBrowser(SceneController& s) {
        // Sets the mode, then the hub, then the root, so that the window is in "LOCALDOC" mode by
        // the time its root changes. Afterwards the browser is off the root, which tests use to
        // see it brought back.
        s.setNewCloudFilePathURL(std::string(WindowModeLocalDoc));
        s.setApplicationViewController(std::make_shared<ApplicationViewController>());
        s.window()->setRootViewController(s.applicationViewController());
        settle();
    }

    std::shared_ptr<FakeNavigation> navigation = std::make_shared<FakeNavigation>();
    std::shared_ptr<FakeSync> sync = std::make_shared<FakeSync>();
    std::shared_ptr<FakeSettings> settings = std::make_shared<FakeSettings>();
    std::shared_ptr<FakeBrowser> browser = std::make_shared<FakeBrowser>();
    // Null until launch() has run; the application owns the object.
    ApplicationController* app = nullptr;
};

// The same fixture on a phone, where connection stops at the folder and leaves the remembered
// document closed.
class PhoneSceneControllerTest : public SceneControllerTest {
protected:
    PhoneSceneControllerTest() : SceneControllerTest("iphoneX-13") {}
};

TEST_F(SceneControllerTest, ConnectionBuildsTheWindowWithItsOwnHubBehindTheBrowser) {
    settings->touchID = true;
    SceneController& s = launch();

    ASSERT_TRUE(s.window());
    EXPECT_TRUE(s.window()->isKey());
    EXPECT_EQ(&windowScene(0), s.window()->windowScene());
    EXPECT_EQ(browser->browser, s.window()->rootViewController());
    EXPECT_EQ(browser->browser, s.documentBrowserViewController());
    EXPECT_EQ(std::vector<bool>{true}, browser->statusBarSet);
    // The scene's own hub opened Documents; the application delegate's window stays off screen.
    ASSERT_TRUE(s.applicationViewController());
    EXPECT_NE(app->applicationViewController(), s.applicationViewController());
    // The launch remembered the copied "Hello.txt", which a pad window that fills the screen opens
    // too; the application delegate's window, never shown, opens Documents only.
    ASSERT_EQ(3u, navigation->hubs.size());
    // `hubs` and `opened` are parallel lists in call order. The application delegate opens
    // Documents before the scene connects, which gives entry 0; the scene's hub then adds its
    // folder as entry 1 and the document as entry 2.
    EXPECT_EQ(app->applicationViewController().get(), navigation->hubs[0]);
    EXPECT_EQ(documents(), navigation->opened[0]);
    EXPECT_EQ(s.applicationViewController().get(), navigation->hubs[1]);
    EXPECT_EQ(s.applicationViewController().get(), navigation->hubs[2]);
    // Skips the application delegate's entry: of {Documents, Documents, Documents/Hello.txt} the
    // last two remain.
    EXPECT_EQ((std::vector<std::string>{documents(), documents() + "/Hello.txt"}),
              std::vector<std::string>(navigation->opened.begin() + 1, navigation->opened.end()));
    EXPECT_FALSE(app->window()->isVisible());
    EXPECT_EQ(s.window()->backgroundColor(),
              dm_colorWithColorLight(applicationHub().paperColor(), applicationHub().darkPaperColor()));
    // Its own path controller, which the sync counts as a viewer.
    ASSERT_TRUE(s.pathController());
    EXPECT_NE(app->pathController(), s.pathController());
    // Two path controllers exist at this point, yet the count is one: the application delegate's
    // own is not a viewer for the sync.
    EXPECT_EQ(1, sync->viewers);
    // The lock, notifications and the window's mode.
    ASSERT_EQ(1u, settings->configured.size());
    EXPECT_EQ("testService", settings->configured[0].keychainService);
    // Alarms stay with the application delegate, which routes them to the key scene's window.
    EXPECT_EQ(app, platform::UserNotificationCenter::current().delegate);
    EXPECT_FALSE(s.NewCloudFilePathURL());
    // The launch recorded the version, so the scene copied nothing more.
    EXPECT_TRUE(FileManager::shared().stat(documents() + "/Hello.txt").exists);
}

// The paths are written through the first window's path controller and read by the second window's
// own one at connection, so the two must share what they remember. The folder has to be opened
// before the document.
TEST_F(SceneControllerTest, ARememberedFolderAndFileOpenInAPadWindowThatFillsTheScreen) {
    std::string projects = folder("Projects");
    std::string file = projects + "/plan.txt";
    ASSERT_TRUE(FileManager::shared().createFile(file, {}, true));
    // The file and folder exist before the launch, but are remembered after it, because the launch
    // itself remembers "Hello.txt" and would replace the path.
    launch();
    SceneController& first = scene(0);
    first.pathController()->setOpenFolderPath(projects);
    first.pathController()->setOpenFilePath(file);
    // Drops what the launch opened, so that the comparison below sees the second window alone.
    navigation->opened.clear();

    Application::shared().requestSceneSessionActivation(std::nullopt);
    settle();
    EXPECT_EQ((std::vector<std::string>{projects, file}), navigation->opened);
}

TEST_F(PhoneSceneControllerTest, APhoneWindowOpensTheRememberedFolderOnlyAndFallsBackToDocuments) {
    // The fake refuses this path but still records the attempt. The last two entries are therefore
    // Documents/Gone, refused, and then Documents. That Documents comes last also shows that no
    // document was opened after it.
    navigation->refusedPath = platform::path::append(documents(), "Gone");
    // Written through a temporary controller before any window exists: the remembered folder
    // outlives the controller that set it, and the first connection finds it.
    syncing::PathController::create()->setOpenFolderPath(navigation->refusedPath);
    launch();
    EXPECT_EQ(documents(), navigation->opened.back());
    EXPECT_EQ(navigation->refusedPath, navigation->opened[navigation->opened.size() - 2]);
}

TEST_F(SceneControllerTest, AnOpenFileActivityIsPresentedAtConnectionAndAtRestoration) {
    SceneController& first = launch();
    EXPECT_TRUE(browser->presented.empty());

    std::string document = documents() + "/Hello.txt";
    // This activity arrives with the request for a new window; further down the same kind of
    // activity comes back from a closed one. Both ways must end in the browser presenting the
    // document.
    Application::shared().requestSceneSessionActivation(openFileActivity(document));
    settle();
    ASSERT_EQ(2u, Application::shared().connectedScenes().size());
    EXPECT_EQ(std::vector<std::string>{document}, browser->presented);

    // A closed window hands the activity its document set to the next connection.
    windowScene(1).userActivity = openFileActivity(documents() + "/Tips & Tricks.txt");
    // Disconnecting takes the activity from the scene, and the next request passes none itself, so
    // the document presented afterwards can come from nowhere but the closed window.
    Application::shared().disconnectScene(windowScene(1));
    Application::shared().requestSceneSessionActivation(std::nullopt);
    settle();
    EXPECT_EQ(documents() + "/Tips & Tricks.txt", browser->presented.back());

    // A name that is not UTF-8 comes as its bytes and is presented as itself.
    platform::UserActivity latin = openFileActivity(std::nullopt);
    // The byte E9 would begin a three-byte UTF-8 sequence, which the "." after it cannot continue,
    // so this name has no valid UTF-8 reading. As a path value it keeps its bytes, and the
    // comparison is on those same bytes.
    latin.userInfo["pathId"] = platform::pathValue(documents() + "/Caf\xE9.txt");
    EXPECT_TRUE(first.configureWindow(*first.window(), latin));
    EXPECT_EQ(documents() + "/Caf\xE9.txt", browser->presented.back());
    // Takes the extra entry off again, leaving Hello.txt and Tips & Tricks.txt, so that the final
    // count of two proves that the refused activities presented nothing.
    browser->presented.pop_back();

    // Only an "openFile" activity with a path is restored.
    std::vector<std::u16string> logged;
    // The hook writes into the local `logged` by reference, so the previous hook has to be back
    // before this test ends. The expectations in between do not return early, which guarantees
    // that the line restoring it is reached.
    platform::SystemLogHook previous =
        platform::setSystemLogHook([&](std::u16string_view line) { logged.emplace_back(line); });
    EXPECT_FALSE(first.configureWindow(*first.window(), openFileActivity(std::nullopt)));
    platform::UserActivity other = openFileActivity(document);
    other.title = u"New File";
    EXPECT_FALSE(first.configureWindow(*first.window(), other));
    platform::setSystemLogHook(previous);
    // One line for two refusals: the missing path is logged, while an activity with another title
    // is turned down silently.
    EXPECT_EQ(std::vector<std::u16string>{u"didn't get documentpath"}, logged);
    EXPECT_EQ(2u, browser->presented.size());
}

TEST_F(SceneControllerTest, AWindowThatRestoresADocumentLeavesItToTheBrowserAlone) {
    launch();
    std::string file = documents() + "/Hello.txt";
    // Remembers the very document the activity names. Without the activity, a pad window that
    // fills the screen would open it in the hub as well, so the single Documents entry below shows
    // that the restore suppresses this.
    scene(0).pathController()->setOpenFilePath(file);
    navigation->opened.clear();
    browser->presented.clear();

    Application::shared().requestSceneSessionActivation(openFileActivity(file));
    settle();
    EXPECT_EQ(std::vector<std::string>{file}, browser->presented);
    EXPECT_EQ(std::vector<std::string>{documents()}, navigation->opened) << "the hub the browser replaces opens no document";
}

TEST_F(SceneControllerTest, RestoringOverAWindowThatShowsAnEditorClosesItFirst) {
    SceneController& s = launch();
    std::string document = documents() + "/Hello.txt";
    // The hub as root: the browser comes back as root.
    showFolderBrowser(s);
    EXPECT_TRUE(s.configureWindow(*s.window(), openFileActivity(document)));
    EXPECT_EQ(browser->browser, s.window()->rootViewController());
    // Nothing was presented over the browser at this point, since the hub was the root itself.
    // Bringing the browser back as root is enough and no editor is closed.
    EXPECT_EQ(0, browser->editorsClosed);
    // An editor presented over the browser is closed before the next document.
    ASSERT_TRUE(browser->browser->present(std::make_shared<platform::UIViewController>(), false));
    EXPECT_TRUE(s.configureWindow(*s.window(), openFileActivity(document)));
    EXPECT_EQ(1, browser->editorsClosed);
    // The same document is presented both times; a restore does not skip a document because it was
    // the last one shown.
    EXPECT_EQ(2u, browser->presented.size());
}

TEST_F(SceneControllerTest, BeforeAnyChoiceActivationSyncsNothingAndResignSavesNothing) {
    // Sync is on, so that the missing mode alone explains why nothing is synced. With sync off,
    // the zeros below would prove nothing about the mode.
    sync->linked = true;
    SceneController& s = launch();
    platform::WindowScene& w = windowScene(0);
    // Walks the full round of leaving and coming back in the order of the life cycle. None of the
    // four steps may save, sync, start a task or make this the current scene while the window has
    // no mode.
    s.willResignActive(w);
    s.didEnterBackground(w);
    s.willEnterForeground(w);
    s.didBecomeActive(w);
    EXPECT_EQ(0, navigation->saves);
    EXPECT_EQ(0, sync->visibleSyncs);
    EXPECT_TRUE(sync->folderSyncs.empty());
    EXPECT_EQ(platform::kInvalidBackgroundTask, s.backgroundTaskIdentifier());
    EXPECT_EQ(nullptr, currentScene());
}

TEST_F(SceneControllerTest, ActivationOfAFolderWindowSyncsTheVisiblePathsAndSetsTheAppearance) {
    sync->linked = true;
    SceneController& s = launch();
    showFolderBrowser(s);
    // Starts from the value that holds back the spinner, so the check below can see activation put
    // the flag back to its resting value, which is the flag's own name.
    sharedStringFlags().BringSyncSpinnerView = std::string(DoNotSyncSpinnerViewValue);
    UserDefaults::standard().set(NightModeStatusBar, platform::Value(true));
    UserDefaults::standard().set(SystemDarkModeOption, platform::Value(false));
    // The application is already active after the launch, so it has to resign before it can become
    // active again. That resign saves as well and is the first of the two saves counted at the
    // end.
    Application::shared().setActive(false);
    Application::shared().setActive(true);
    EXPECT_EQ("BringSyncSpinnerView", sharedStringFlags().BringSyncSpinnerView);
    EXPECT_EQ(1, sync->visibleSyncs);
    // The window qualifies as the current scene because it is in "LOCALDOC" mode and sync is on.
    EXPECT_EQ(&s, currentScene());
    EXPECT_EQ(platform::StatusBarStyle::LightContent, Application::shared().statusBarStyle);
    // With the system option off the window is pinned to the light appearance. With it on, the
    // override is removed altogether, and the later check expects it empty.
    EXPECT_EQ(platform::Appearance::Light, s.window()->overrideAppearance());
    EXPECT_EQ(HubNavigation::Pane::Primary, navigation->focused.back());
    EXPECT_EQ(1, navigation->diskChecks);

    UserDefaults::standard().set(SystemDarkModeOption, platform::Value(true));
    Application::shared().setActive(false);
    Application::shared().setActive(true);
    EXPECT_FALSE(s.window()->overrideAppearance());
    EXPECT_EQ(2, navigation->saves) << "each resign saved";
}

TEST_F(SceneControllerTest, BackgroundSyncsTheRememberedFoldersUnderATaskThatLastsWhileTheAppSyncs) {
    sync->linked = true;
    std::string projects = folder("Projects"), notes = folder("Notes");
    SceneController& s = launch();
    showFolderBrowser(s);
    s.pathController()->setOpenFolderPath(projects);
    s.pathController()->setOpenFilePath(notes + "/a.txt");
    // Set before the background is entered: the task is checked each turn and ends on the first
    // one that finds no sync in progress.
    sync->inProgress = true;

    Application::shared().enterBackground();
    // The remembered folder comes first, then the folder that holds the remembered document:
    // Projects, and Notes from Notes/a.txt.
    EXPECT_EQ((std::vector<std::string>{projects, notes}), sync->folderSyncs);
    EXPECT_EQ(&s, currentScene());
    EXPECT_EQ(1, navigation->keyboardHides);
    EXPECT_EQ(2, navigation->saves) << "on resigning and on entering the background";
    platform::BackgroundTaskId task = s.backgroundTaskIdentifier();
    EXPECT_NE(platform::kInvalidBackgroundTask, task);
    EXPECT_FALSE(s.reenteringForeground());
    // Two turns, to show that the check repeats and that the task survives more than one of them.
    runOneTurn();
    runOneTurn();
    EXPECT_EQ(task, s.backgroundTaskIdentifier()) << "the sync still runs";
    sync->inProgress = false;
    runOneTurn();
    EXPECT_EQ(platform::kInvalidBackgroundTask, s.backgroundTaskIdentifier());

    // A task whose window comes back ends at once, the sync running or not.
    sync->folderSyncs.clear();
    // The document now lies in the remembered folder itself. Both paths lead to Projects, and the
    // folder must be synced once.
    s.pathController()->setOpenFilePath(projects + "/b.txt");
    sync->inProgress = true;
    Application::shared().enterForeground();
    Application::shared().enterBackground();
    EXPECT_EQ(std::vector<std::string>{projects}, sync->folderSyncs) << "one folder, once";
    // Called on the delegate directly while the fake still reports a running sync, so the return
    // to the foreground is the sole reason the task can end. It ends at the check in the next
    // turn, hence the turn before the expectation.
    s.willEnterForeground(windowScene(0));
    runOneTurn();
    EXPECT_EQ(platform::kInvalidBackgroundTask, s.backgroundTaskIdentifier());
}

TEST_F(SceneControllerTest, TwoWindowsInTheBackgroundEachKeepTheirOwnTask) {
    sync->linked = true;
    sync->inProgress = true;
    SceneController& first = launch();
    Application::shared().requestSceneSessionActivation(std::nullopt);
    settle();
    SceneController& second = scene(1);
    showFolderBrowser(first);
    showFolderBrowser(second);
    // Both windows enter the background in turn. The current scene is the one that did so last,
    // and each delegate starts a task of its own.
    first.didEnterBackground(windowScene(0));
    second.didEnterBackground(windowScene(1));
    EXPECT_EQ(&second, currentScene());
    EXPECT_NE(first.backgroundTaskIdentifier(), second.backgroundTaskIdentifier());
    // Only the first window returns. Its flag belongs to its own delegate, so the second window's
    // task goes on until the sync itself stops.
    first.willEnterForeground(windowScene(0));
    runOneTurn();
    EXPECT_EQ(platform::kInvalidBackgroundTask, first.backgroundTaskIdentifier());
    EXPECT_NE(platform::kInvalidBackgroundTask, second.backgroundTaskIdentifier());
    sync->inProgress = false;
    runOneTurn();
    EXPECT_EQ(platform::kInvalidBackgroundTask, second.backgroundTaskIdentifier());
}

TEST_F(SceneControllerTest, TheSplitViewMarkersAreEachWindowsOwn) {
    std::string projects = folder("Projects"), notes = folder("Notes");
    SceneController& first = launch();
    Application::shared().requestSceneSessionActivation(std::nullopt);
    settle();
    SceneController& second = scene(1);
    showFolderBrowser(first);
    showFolderBrowser(second);

    // The first window goes into split view and resigns there.
    platform::Rect screen = first.window()->frame();
    // Half the width means that the window no longer fills the screen. The frame has to change
    // before the resign, because the resign is where the delegate looks at it and sets the
    // markers.
    first.window()->setFrame(platform::Rect(0, 0, screen.size.width / 2, screen.size.height));
    // The path of the main pane's item, which the resign stores for the return.
    navigation->primaryPath = projects;
    first.willResignActive(windowScene(0));
    EXPECT_EQ(WentFromSplitViewValue, first.goingToFullView());
    EXPECT_EQ(projects, first.splitViewFilePath());
    // The resting value: the second window has no return pending.
    EXPECT_EQ("GoingToFullViewSC", second.goingToFullView());

    // The second window, full screen, becomes active: it does not take the first one's folder.
    auto secondHub = second.applicationViewController();
    navigation->opened.clear();
    second.didBecomeActive(windowScene(1));
    EXPECT_EQ(secondHub, second.applicationViewController());
    EXPECT_TRUE(navigation->opened.empty());

    // Back in full screen, the first window rebuilds its hub once and opens the remembered folder.
    first.pathController()->setOpenFolderPath(notes);
    first.window()->setFrame(screen);
    auto firstHub = first.applicationViewController();
    first.didBecomeActive(windowScene(0));
    // A new hub object, not the old one with another folder: pointers to the earlier hub must not
    // be kept across this activation.
    EXPECT_NE(firstHub, first.applicationViewController());
    EXPECT_EQ(first.applicationViewController(), first.window()->rootViewController());
    EXPECT_EQ(std::vector<std::string>{notes}, navigation->opened);
    EXPECT_EQ("GoingToFullViewSC", first.goingToFullView());
    // The first return put the marker back to its resting value, so a second activation in full
    // screen rebuilds nothing and the count stays at one.
    first.didBecomeActive(windowScene(0));
    EXPECT_EQ(1u, navigation->opened.size());
}

TEST_F(SceneControllerTest, ReturningFromSplitViewWithADocumentGoesThroughTheBrowser) {
    SceneController& s = launch();
    showFolderBrowser(s);
    platform::Rect screen = s.window()->frame();
    s.window()->setFrame(platform::Rect(0, 0, screen.size.width / 2, screen.size.height));
    std::string document = documents() + "/Hello.txt";
    // A document instead of a folder decides the way back: the browser becomes root again and
    // presents it, where a folder would get a new hub as root.
    navigation->primaryPath = document;
    s.willResignActive(windowScene(0));
    s.window()->setFrame(screen);
    s.didBecomeActive(windowScene(0));
    EXPECT_EQ(browser->browser, s.window()->rootViewController());
    EXPECT_EQ(std::vector<std::string>{document}, browser->presented);
    // The search bar of the main pane is hidden as part of this return.
    EXPECT_EQ(HubNavigation::Pane::Primary, navigation->hiddenSearchbars.back());
}

TEST_F(SceneControllerTest, TheLockGoesOverWhatTheWindowShowsAtConnectionAndInTheBackground) {
    settings->touchID = true;
    settings->passcode = true;
    SceneController& s = launch();
    ASSERT_EQ(1u, settings->splashes.size());
    // At connection nothing covers the browser, so the lock is presented straight over it.
    EXPECT_EQ(settings->splashes[0].get(), browser->browser->presentedViewController());

    // A single document shown over the browser: the lock goes over it.
    settings->splashes[0]->dismiss(false);
    settle();
    auto editor = std::make_shared<platform::UIViewController>();
    ASSERT_TRUE(browser->browser->present(editor, false));
    // Shows that locking on the way to the background is not tied to the folder mode.
    s.setNewCloudFilePathURL(std::string(WindowModeNewCloud));
    s.didEnterBackground(windowScene(0));
    ASSERT_EQ(2u, settings->splashes.size());
    // The lock goes over the controller already presented, not over the root, which is busy
    // presenting the editor.
    EXPECT_EQ(settings->splashes[1].get(), editor->presentedViewController());
}

TEST_F(SceneControllerTest, AWindowStillLockedKeepsItsOneLock) {
    settings->touchID = true;
    settings->passcode = true;
    SceneController& s = launch();
    ASSERT_EQ(1u, settings->splashes.size());
    // Minimised again before the code: nothing stacks on the lock, which still answers the code.
    s.didEnterBackground(windowScene(0));
    s.didEnterBackground(windowScene(0));
    EXPECT_EQ(1u, settings->splashes.size());
    EXPECT_EQ(nullptr, settings->splashes[0]->presentedViewController());
    // Once unlocked, the next minimise locks again.
    settings->splashes[0]->dismiss(false);
    settle();
    s.didEnterBackground(windowScene(0));
    EXPECT_EQ(2u, settings->splashes.size());
}

TEST_F(SceneControllerTest, WithoutBiometricsTheAppsPasscodeScreenLocksTheWindow) {
    // Biometrics stay off in the fake, and the application's own passcode is turned on in the
    // defaults. Together they lead to the passcode screen on top of the lock screen.
    settings->passcode = true;
    UserDefaults::standard().set(PasscodeEnableDefaultsKey, platform::Value(true));
    SceneController& s = launch();
    ASSERT_EQ(1u, settings->made.size());
    // Over the lock screen, which is presented first.
    ASSERT_EQ(1u, settings->splashes.size());
    EXPECT_EQ(settings->made[0].get(), settings->splashes[0]->presentedViewController());
    EXPECT_EQ(0, settings->made[0]->viewState);
    // The field must hold the keys at once, so that the code can be typed without a tap.
    EXPECT_EQ(settings->made[0]->field.get(), s.window()->firstResponder());
}

TEST_F(SceneControllerTest, ActivationLeavesTheKeysWithTheLockOverADocument) {
    settings->passcode = true;
    UserDefaults::standard().set(PasscodeEnableDefaultsKey, platform::Value(true));
    SceneController& s = launch();
    // Dismissed from the top down, since the passcode screen is presented over the lock screen.
    settings->made[0]->dismiss(false);
    settings->splashes[0]->dismiss(false);
    settle();
    // The window shows its folders and document, as after a restored document or a URL.
    showFolderBrowser(s);
    navigation->focused.clear();
    Application::shared().setActive(false);
    // Resigned first, then sent to the background, as the system does. With no timeout set, the
    // lock is up from this moment, before the window returns.
    s.didEnterBackground(windowScene(0));
    ASSERT_EQ(2u, settings->made.size());
    s.willEnterForeground(windowScene(0));
    Application::shared().setActive(true);
    // Activation normally gives the keys to the main pane. Here it must not, or typing the code
    // would go into the document beneath the lock.
    EXPECT_TRUE(navigation->focused.empty()) << "the document under the lock took the keys";
    EXPECT_EQ(settings->made[1]->field.get(), s.window()->firstResponder());

    // Unlocked, activation gives the keys to the document again.
    settings->made[1]->dismiss(false);
    settings->splashes[1]->dismiss(false);
    settle();
    Application::shared().setActive(false);
    Application::shared().setActive(true);
    EXPECT_EQ(1u, navigation->focused.size());
}

// The passcode waits as long as its timeout asks: a window back sooner stays open, one back later is locked.
TEST_F(SceneControllerTest, ThePasscodeTimeoutLetsAWindowBackWithinItOpen) {
    settings->passcode = true;
    UserDefaults::standard().set(PasscodeEnableDefaultsKey, platform::Value(true));
    UserDefaults::standard().set(PasscodeTimeoutDefaultsKey, platform::Value(1));   // "1 minute"
    SceneController& s = launch();
    settings->made[0]->dismiss(false);
    settings->splashes[0]->dismiss(false);
    settle();
    struct Away {
        double seconds;
        bool locked;
    };
    std::size_t made = settings->made.size();
    // With a timeout of 60 seconds the limit itself counts as expired: 59 stays open, 60 locks.
    // The last row returns at once after an absence of 1000 seconds, which shows that each absence
    // is timed from its own start.
    for (const Away away : {Away{59, false}, Away{60, true}, Away{1000, true}, Away{0, false}}) {
        s.didEnterBackground(windowScene(0));
        // With a timeout set, leaving must not lock yet; the decision falls on the return, when
        // the time away is known.
        EXPECT_EQ(settings->made.size(), made) << "locked on leaving, " << away.seconds << " s";
        advanceBy(away.seconds);
        s.willEnterForeground(windowScene(0));
        EXPECT_EQ(settings->made.size(), made + (away.locked ? 1 : 0)) << "back after " << away.seconds << " s";
        // The screen is taken down again before the next row, and `made` is refreshed, so each row
        // is judged by the screens it adds itself.
        if (away.locked) {
            settings->made.back()->dismiss(false);
            settle();
        }
        made = settings->made.size();
    }
    // "Immediately" locks on leaving, as before.
    s.window()->rootViewController()->dismiss(false);
    settle();
    UserDefaults::standard().set(PasscodeTimeoutDefaultsKey, platform::Value(0));
    s.didEnterBackground(windowScene(0));
    EXPECT_EQ(settings->made.size(), made + 1);
}

TEST_F(SceneControllerTest, EachWindowsViewsReadThatWindowsMode) {
    // Installed before the views are asked, since the free functions isLocalDocMode and
    // isNewCloudMode get their answer through this host.
    setWindowModeHost(std::make_shared<SceneWindowModeHost>());
    SceneController& first = launch();
    Application::shared().requestSceneSessionActivation(std::nullopt);
    settle();
    SceneController& second = scene(1);
    auto inFirst = std::make_shared<platform::View>(), inSecond = std::make_shared<platform::View>(),
         nowhere = std::make_shared<platform::View>();
    // A view finds its mode through the window it is in, so each one has to be added to its window
    // first. The third stays outside and belongs to no mode.
    first.window()->addSubview(inFirst);
    second.window()->addSubview(inSecond);
    EXPECT_FALSE(isLocalDocMode(inFirst.get()) || isNewCloudMode(inFirst.get())) << "no choice made yet";

    first.setNewCloudFilePathURL(std::string(WindowModeLocalDoc));
    second.setNewCloudFilePathURL(std::string(WindowModeNewCloud));
    EXPECT_TRUE(isLocalDocMode(inFirst.get()));
    EXPECT_TRUE(isNewCloudMode(inSecond.get()));
    // The window itself also serves as the starting view.
    EXPECT_TRUE(isNewCloudMode(second.window().get()));
    EXPECT_FALSE(isLocalDocMode(nowhere.get()) || isNewCloudMode(nowhere.get()));
    EXPECT_EQ(&second, sceneControllerForView(inSecond.get()));
}

}  // namespace
}  // namespace shell
