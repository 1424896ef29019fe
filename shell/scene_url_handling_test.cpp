// URLs and alarms in the windows of scenes: a URL acts in the window of the
// scene it is handed to (its mode, its root), only the first of a call is
// handled, a single document's editor is closed first, and a tapped alarm
// opens in the key scene's window.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/foundation/file_manager.hpp"
#include "platform/foundation/path.hpp"
#include "platform/foundation/text.hpp"
#include "platform/services/user_notifications/user_notification_center.hpp"
#include "platform/testing/ui/ui_test_context.hpp"
#include "shell/scene_controller.hpp"
#include "shell/testing/life_cycle_fakes.hpp"
#include "shell/testing/recording_button_factory.hpp"
#include "support/shared_string_flags.hpp"

namespace shell {
namespace {

using platform::Application;
using platform::FileManager;

// Sets up two connected windows for each test, so that an effect in the wrong one can be noticed.
// The fakes are shared by both, so the window has to be told from the scene's own mode and root.
class SceneURLHandlingTest : public platform::UiTestContext {
protected:
    SceneURLHandlingTest() : UiTestContext("ipadpro-13") {
        setButtonFactory(std::make_shared<RecordingButtonFactory>());
        ApplicationServices services{navigation, browser, settings, sync, {}};
        // Copies the services before the factory is assigned, so each scene delegate gets them
        // without a factory, and the lambda holds no reference to this constructor's local.
        services.makeSceneDelegate = [services] { return std::make_unique<SceneController>(services); };
        auto delegate = std::make_unique<ApplicationController>(services);
        app = delegate.get();
        Application::shared().launch(std::move(delegate));
        // The second scene is requested before anything has settled; the one settle() after it
        // covers both connections.
        Application::shared().requestSceneSessionActivation(std::nullopt);
        settle();
    }
    SceneController& scene(size_t index) {
        return *static_cast<SceneController*>(Application::shared().connectedScenes().at(index)->delegate());
    }
    // Calls the chosen scene's delegate directly with the texts as one call, so the index alone
    // decides which window the URLs reach. Each text has to be a valid URL, because the parse
    // result is dereferenced at once.
    void hand(size_t index, const std::vector<std::string>& texts) {
        std::vector<platform::Url> urls;
        for (const std::string& text : texts) urls.push_back(*platform::Url::parse(text));
        platform::WindowScene& windowScene = *Application::shared().connectedScenes().at(index);
        windowScene.delegate()->openURLContexts(windowScene, urls);
    }
    std::string documents(std::string_view name) const {
        return platform::path::append(FileManager::shared().documents(), name);
    }

    std::shared_ptr<FakeNavigation> navigation = std::make_shared<FakeNavigation>();
    std::shared_ptr<FakeSync> sync = std::make_shared<FakeSync>();
    std::shared_ptr<FakeSettings> settings = std::make_shared<FakeSettings>();
    std::shared_ptr<FakeBrowser> browser = std::make_shared<FakeBrowser>();
    ApplicationController* app = nullptr;
};

TEST_F(SceneURLHandlingTest, AURLActsInItsScenesWindowAndOnlyTheFirstOfACallIsHandled) {
    ASSERT_EQ(Application::shared().connectedScenes().size(), 2u);
    // Both URLs would create a file, First.txt and Second.txt, so the missing second file shows
    // that the rest of the call was dropped.
    hand(1, {"rellumo://new/First?body=1", "rellumo://new/Second?body=2"});
    EXPECT_TRUE(FileManager::shared().stat(documents("First.txt")).exists);
    EXPECT_FALSE(FileManager::shared().stat(documents("Second.txt")).exists);

    // The first URL also moves its window to the folder browser: the mode changes and the hub
    // replaces the browser as root. Scene 0 keeps its browser and has no mode.
    EXPECT_EQ(scene(1).NewCloudFilePathURL(), "LOCALDOC");
    EXPECT_EQ(scene(1).window()->rootViewController(), scene(1).applicationViewController());
    EXPECT_FALSE(scene(0).NewCloudFilePathURL());
    EXPECT_EQ(scene(0).window()->rootViewController(), scene(0).documentBrowserViewController());
    EXPECT_EQ(sharedStringFlags().CurrentDocumentURL, "CurrentDocumentURL") << "scenes keep their own modes";
}

TEST_F(SceneURLHandlingTest, ASingleDocumentsEditorIsClosedBeforeTheFolderBrowserComesIn) {
    SceneController& s = scene(0);
    // What the document browser does for a document outside Documents.
    s.setNewCloudFilePathURL(std::string("NEWCLOUD"));
    auto single = std::make_shared<ApplicationViewController>();
    s.setApplicationViewController(single);
    // The hub is presented over the browser here, and the same object is expected as root below.
    // It has to be closed as an editor before it can change places.
    ASSERT_TRUE(s.documentBrowserViewController()->present(single, false));
    settle();

    // The %40 is an encoded "@", so the search text is "@today".
    hand(0, {"rellumo://search/%40today"});
    EXPECT_EQ(browser->editorsClosed, 1);
    EXPECT_EQ(s.NewCloudFilePathURL(), "LOCALDOC");
    EXPECT_EQ(s.window()->rootViewController(), single);
}

TEST_F(SceneURLHandlingTest, ATappedAlarmOpensInTheKeyScenesWindow) {
    // Makes the key window explicit, since two are open and the alarm goes to the key one.
    scene(0).window()->makeKeyAndVisible();
    platform::NotificationResponse tap;
    tap.notification.request.identifier = u"- call Ann";
    // The path is stored under the alarm's own identifier, so the key must match the identifier
    // set above. The file is never created: the fake browser just records the path.
    tap.notification.request.content.userInfo = {{"- call Ann", platform::Value(platform::u16(documents("a.txt")))}};
    // The default action is the one reported when the notification itself is tapped.
    tap.actionIdentifier = std::string(platform::UNNotificationDefaultActionIdentifier);
    ASSERT_EQ(platform::UserNotificationCenter::current().delegate, app);
    platform::UserNotificationCenter::current().delegate->didReceive(tap, [] {});
    // One entry in the shared fake means that the document was presented once, not in each window.
    EXPECT_EQ(browser->presented, std::vector<std::string>{documents("a.txt")});
    EXPECT_EQ(scene(0).window()->rootViewController(), scene(0).documentBrowserViewController());
}

}  // namespace
}  // namespace shell
