/*
 * Drives continueUserActivity through a fake window and checks what an activity leaves behind: the
 * screen presented, the window's root controller, its mode and the items on disk. The fixture puts
 * a settings fake and a recording document browser into the services, so a test can read what was
 * asked of them. A test sends an activity by its suffix and then compares; the logs are not
 * cleared between activities, so later expectations include earlier calls.
 */
#include "shell/user_activity_handler.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/bundle.hpp"
#include "platform/foundation/file_manager.hpp"
#include "platform/foundation/path.hpp"
#include "platform/services/keychain/in_memory_keychain.hpp"
#include "platform/testing/ui/ui_test_context.hpp"
#include "shell/settings_services.hpp"
#include "shell/testing/fake_receiving_window.hpp"
#include "shell/testing/recording_button_factory.hpp"
#include "shell/user_activity_types.hpp"
#include "sync/path_controller.hpp"

namespace shell {
namespace {

// Answers the three screen requests with blank controllers. names and screens grow together, so
// their last entries belong to the same request.
class ScreenSettings : public SettingsServices {
public:
    std::shared_ptr<platform::UIViewController> viewControllerForDisplayingSettings() override { return made("settings"); }
    std::shared_ptr<platform::UIViewController> viewControllerForDisplayingFCSettings() override { return made("fonts"); }
    std::shared_ptr<platform::UIViewController> viewControllerForDisplayingADSettings() override {
        return made("advanced");
    }
    bool settingsShowing() const override { return false; }
    bool canUseTouchID() const override { return false; }
    void setKeychainService(const BiometricLockConfiguration&) override {}
    bool isPasscodeSet() const override { return false; }
    bool hasPasscode() const override { return false; }
    std::shared_ptr<PasscodeScreen> makePasscodeViewController() override { return nullptr; }
    std::shared_ptr<platform::UIViewController> makeLockSplashViewController() override { return nullptr; }

    // Keeps a reference as well as returning one, so the test can compare the controller's address
    // with the one the hub presents.
    std::shared_ptr<platform::UIViewController> made(std::string name) {
        names.push_back(std::move(name));
        screens.push_back(std::make_shared<platform::UIViewController>());
        return screens.back();
    }
    std::vector<std::string> names;
    std::vector<std::shared_ptr<platform::UIViewController>> screens;
};

class UserActivityHandlerTest : public platform::UiTestContext {
protected:
    UserActivityHandlerTest() : UiTestContext("ipad-12") {
        setButtonFactory(std::make_shared<RecordingButtonFactory>());
        platform::Keychain::install(std::make_unique<platform::InMemoryKeychain>());
        paths = syncing::PathController::create();
        services = {&settings, &browser, paths.get()};
        window = std::make_unique<FakeReceivingWindow>(false);
    }
    // Adds the bundle identifier, so a test names only the part that tells activities apart; a
    // made-up suffix gives a type that matches none of the known ones.
    bool continueActivity(std::string_view suffix) {
        platform::UserActivity activity;
        activity.activityType = activityType(suffix);
        return continueUserActivity(activity, *window, services);
    }
    std::string documents(std::string_view name) const {
        return platform::path::append(platform::FileManager::shared().documents(), name);
    }

    ScreenSettings settings;
    RecordingDocumentBrowser browser;
    std::shared_ptr<syncing::PathController> paths;
    // Holds plain pointers to the members above. They are declared first, so they are destroyed
    // after it, and paths keeps the path controller alive.
    UserActivityServices services;
    std::unique_ptr<FakeReceivingWindow> window;
};

// Joins two of the types by hand, so a change to either suffix or to the way they are joined shows
// here.
TEST_F(UserActivityHandlerTest, TheTypesAreTheBundleIdentifiersWithTheirSuffixes) {
    EXPECT_EQ(activityType(NewFileActivitySuffix), platform::Bundle::main().identifier() + ".newFile");
    EXPECT_EQ(activityType(OpenADSettingsActivitySuffix), platform::Bundle::main().identifier() + ".openADSettings");
}

TEST_F(UserActivityHandlerTest, SettingsActivitiesPresentTheirScreenAndLeaveTheWindowAsItWas) {
    const std::pair<std::string_view, std::string> cases[] = {
        {OpenSettingsActivitySuffix, "settings"},
        {OpenFCSettingsActivitySuffix, "fonts"},
        {OpenADSettingsActivitySuffix, "advanced"},
    };
    for (const auto& [suffix, screen] : cases) {
        SCOPED_TRACE(screen);
        EXPECT_TRUE(continueActivity(suffix));
        EXPECT_EQ(settings.names.back(), screen);
        EXPECT_EQ(window->hub()->presentedViewController(), settings.screens.back().get());
        // The hub is still the root controller: a settings screen lies over the window's content
        // and does not replace it.
        EXPECT_EQ(window->window()->rootViewController(), window->hub());
        // The cases share one window, so this screen has to be gone before the next activity
        // presents its own.
        window->hub()->dismiss(false);
        settle();
    }
    EXPECT_TRUE(window->log.empty()) << "the mode stays";
}

TEST_F(UserActivityHandlerTest, NewFileAndNewFolderAreMadeInTheOpenFolderAndShownByTheBrowser) {
    ASSERT_TRUE(platform::FileManager::shared().createDirectory(documents("Work"), true));
    paths->setOpenFolderPath(documents("Work"));
    EXPECT_TRUE(continueActivity(NewFileActivitySuffix));
    // Here the root controller does change: the browser takes the hub's place before the new item
    // is shown.
    EXPECT_EQ(window->window()->rootViewController(), window->documentBrowser());
    EXPECT_EQ(window->mode(), "LOCALDOC");
    EXPECT_TRUE(platform::FileManager::shared().stat(documents("Work/Untitled.txt")).exists);

    EXPECT_TRUE(continueActivity(NewFolderActivitySuffix));
    EXPECT_TRUE(platform::FileManager::shared().stat(documents("Work/Untitled Folder")).isDirectory);
    // Both items are presented by full path and in the order of the requests, the folder in the
    // same way as the file.
    EXPECT_EQ(browser.log, (std::vector<std::string>{"present " + documents("Work/Untitled.txt"),
                                                     "present " + documents("Work/Untitled Folder")}));
    // Two activities leave one entry: the first sets the mode, the second finds LOCALDOC already
    // there.
    EXPECT_EQ(window->log, std::vector<std::string>{"mode LOCALDOC"}) << "set only when it differs";
}

TEST_F(UserActivityHandlerTest, AnUnknownOrFailedActivityStillTurnsTheWindowToTheBrowser) {
    EXPECT_TRUE(continueActivity(".somethingElse"));
    EXPECT_EQ(window->window()->rootViewController(), window->documentBrowser());
    EXPECT_EQ(window->mode(), "LOCALDOC");

    // The open folder is a file: nothing can be made, and nothing is shown.
    ASSERT_TRUE(platform::FileManager::shared().createFile(documents("a.txt"), {}, true));
    paths->setOpenFolderPath(documents("a.txt"));
    // Still true although no file was made: the result tells that the activity was taken, not that
    // an item exists.
    EXPECT_TRUE(continueActivity(NewFileActivitySuffix));
    EXPECT_TRUE(browser.log.empty());
    EXPECT_FALSE(window->documentBrowser()->presentedViewController());
}

}  // namespace
}  // namespace shell
