// The rule set for URLs handed to the app: the snippet callback, imports, the
// Dropbox sign-in's return and the app's own actions, in a single window and
// in a scene's window that shows an editor over its document browser.

#include "shell/open_url_handler.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/file_manager.hpp"
#include "platform/foundation/notification_center.hpp"
#include "platform/foundation/path.hpp"
#include "platform/foundation/text.hpp"
#include "platform/services/dropbox/dropbox_client.hpp"
#include "platform/services/keychain/in_memory_keychain.hpp"
#include "platform/services/snippets/snippet_app.hpp"
#include "platform/testing/services/fake_reachability.hpp"
#include "platform/testing/ui/ui_test_context.hpp"
#include "shell/dropbox_sign_in_return.hpp"
#include "shell/sync_alert_presenter.hpp"
#include "shell/testing/fake_receiving_window.hpp"
#include "shell/testing/recording_button_factory.hpp"
#include "sync/path_change_keys.hpp"
#include "sync/path_controller.hpp"
#include "sync/sync_coordinator.hpp"
#include "tools/dropbox-server/dropbox_server.hpp"
#include "tools/dropbox-server/testing/local_sign_in.hpp"

namespace shell {
namespace {

namespace fs = std::filesystem;

// Keeps the callback URLs in the test's own vector, because install takes over the object and the
// test holds no pointer to ask it afterwards.
class RecordingSnippetApp : public platform::SnippetApp {
public:
    explicit RecordingSnippetApp(std::vector<std::string>& callbacks) : callbacks_(callbacks) {}
    bool isInstalled() const override { return true; }
    bool requestSnippets(std::u16string_view, std::string_view) override { return true; }
    void receiveCallback(const platform::Url& url) override { callbacks_.push_back(url.absoluteString); }
    platform::SnippetStatus status() const override { return {}; }

private:
    std::vector<std::string>& callbacks_;
};

// Parses with EXPECT, since a function that returns a value cannot use ASSERT: a bad text fails
// the test and yields the file URL of "/" so that the caller can go on.
platform::Url url(std::string_view text) {
    std::optional<platform::Url> parsed = platform::Url::parse(text);
    EXPECT_TRUE(parsed) << text;
    return parsed.value_or(platform::Url::file("/"));
}

// Hands the rule set a recording browser and the documents folder as local root. The sync pointer
// stays empty, as no case of this fixture signs in.
class OpenURLHandlerTest : public platform::UiTestContext {
protected:
    OpenURLHandlerTest() : UiTestContext("ipad-14") {
        setButtonFactory(std::make_shared<RecordingButtonFactory>());
        services.localRoot = platform::FileManager::shared().documents();
        services.defaultExtension = u"txt";
        services.documentBrowser = &browser;
    }
    // Where an imported file is expected to end up, as opposed to the inbox it starts in.
    std::string documents(std::string_view name) const { return platform::path::append(services.localRoot, name); }

    // Declared before the services, which hold a plain pointer to it, so it is destroyed after
    // them.
    RecordingDocumentBrowser browser;
    OpenURLServices services;
};

// The callback comes first in the order of rules, so the window must be left as it was: nothing
// logged, and the hub still its root. The text is compared whole, which shows that the query
// reaches the snippet app too.
TEST_F(OpenURLHandlerTest, TheSnippetCallbackGoesToTheSnippetAppAndChangesNothingElse) {
    std::vector<std::string> callbacks;
    platform::SnippetApp::install(std::make_unique<RecordingSnippetApp>(callbacks));
    FakeReceivingWindow target(true);
    EXPECT_TRUE(handleOpenURL(url("rellumo-get-snippets-xc://snippets?data=1"), target, services));
    EXPECT_EQ(callbacks, std::vector<std::string>{"rellumo-get-snippets-xc://snippets?data=1"});
    EXPECT_TRUE(target.log.empty());
    EXPECT_EQ(target.window()->rootViewController(), target.hub());
}

// Covers both ways in: from the hub, and from a scene that shows an editor. The expected paths lie
// in the documents folder although the URLs name the inbox, so the file has to be brought over
// before the browser presents it.
TEST_F(OpenURLHandlerTest, AnImportShowsItsFileThroughTheWindowsDocumentBrowser) {
    platform::FileManager& files = platform::FileManager::shared();
    // Stops here on failure, because without the inbox neither file could be written and the later
    // checks would fail for the wrong reason.
    ASSERT_TRUE(files.createDirectory(files.inbox(), true));
    { std::ofstream(platform::path::append(files.inbox(), "a.txt")) << "a"; }
    { std::ofstream(platform::path::append(files.inbox(), "b.txt")) << "b"; }

    // Over the hub, the browser comes in.
    FakeReceivingWindow single(false);
    EXPECT_TRUE(handleOpenURL(platform::Url::file(platform::path::append(files.inbox(), "a.txt")), single, services));
    // Read without running the loop: the browser must already be the root when handleOpenURL
    // returns.
    EXPECT_EQ(single.window()->rootViewController(), single.documentBrowser());
    EXPECT_EQ(browser.log, std::vector<std::string>{"present " + documents("a.txt")});
    EXPECT_EQ(browser.browsers.back(), single.documentBrowser().get());
    EXPECT_EQ(single.mode(), "unset") << "the browser sets the mode";

    // A scene's single-document editor is closed first.
    FakeReceivingWindow scene(true);
    scene.showEditorOverBrowser();
    EXPECT_TRUE(handleOpenURL(platform::Url::file(platform::path::append(files.inbox(), "b.txt")), scene, services));
    // The only entry is the closing. An import logs no mode, unlike the app's own actions.
    EXPECT_EQ(scene.log, std::vector<std::string>{"close editor"});
    EXPECT_EQ(scene.window()->rootViewController(), scene.documentBrowser());
    // The recorder is shared by both windows and still holds the entry for a.txt, so only the last
    // one is compared.
    EXPECT_EQ(browser.log.back(), "present " + documents("b.txt"));
}

// The file does not exist, so the result is false, yet the window has been turned to the hub all
// the same. A false result therefore does not mean that nothing changed.
TEST_F(OpenURLHandlerTest, AnOwnActionInASingleDocumentWindowClosesTheEditorBeforeTheHubComesIn) {
    FakeReceivingWindow scene(true);
    scene.showEditorOverBrowser();
    EXPECT_FALSE(handleOpenURL(url("rellumo://open/missing.txt"), scene, services));
    // The order counts: closing the editor saves its document, so it comes before the mode is
    // changed.
    EXPECT_EQ(scene.log, (std::vector<std::string>{"close editor", "mode LOCALDOC"}));
    EXPECT_EQ(scene.window()->rootViewController(), scene.hub());

    // Already in the folder browser: nothing to close or set.
    scene.log.clear();
    // The first call left the hub as root and the mode at LOCALDOC, so this one finds the window
    // where it should be, and the log stays empty although the action is unknown.
    EXPECT_FALSE(handleOpenURL(url("rellumo://nothing"), scene, services));
    EXPECT_TRUE(scene.log.empty());
}

// The sign-in's answer through the URL handling, against the local Dropbox server.
class SignInReturnTest : public platform::TestContext {
protected:
    // Dispatches on threads because the answers come from a local server and a browser step, not
    // from the main loop alone. The tests therefore wait with runUntil before they check what was
    // heard.
    SignInReturnTest() : TestContext(platform::DispatchMode::Threads) {
        // A new in-memory store for each test, so nothing that one sign-in keeps there is found by
        // the next.
        platform::Keychain::install(std::make_unique<platform::InMemoryKeychain>());
        const std::string root = containerRoot() + "/Docs";
        fs::create_directories(root);
        controller = syncing::PathController::create(root, u"/Rellumo", containerRoot() + "/Shadow.sqlite");
        coordinator = syncing::SyncCoordinator::create(
            controller, std::make_shared<SyncAlertPresenter>([] { return nullptr; }),
            {std::make_unique<platform::FakeReachability>(), std::make_unique<platform::FakeReachability>()});
        // The services hold the coordinator weakly; the fixture's own pointer keeps it alive
        // during the test.
        services.sync = coordinator;
        EXPECT_TRUE(server.start());
        config = signIn.config();
        // Sends the redirect through handleOpenURL, as if the system had opened the URL. It
        // dereferences target, so a test must set that before it starts the link, and the client
        // must be set up with this config only after the callback is in place.
        config.deliverRedirect = [this](const std::string& redirect) {
            // Kept so that a test can hand in the same answer a second time.
            redirects.push_back(redirect);
            handled.push_back(handleOpenURL(url(redirect), *target, services));
        };
        // The three observers write to one list, which thus records the order of arrival. A
        // success that carries an object gets a different text, so expecting plain "success" also
        // checks that it carries none.
        observers.push_back(platform::NotificationCenter::defaultCenter().observe(
            std::string(DropboxLoginSuccessNotification), nullptr,
            [this](const platform::Notification& n) { heard.push_back(n.object ? "success with object" : "success"); }));
        observers.push_back(platform::NotificationCenter::defaultCenter().observe(
            std::string(syncing::PathControllerLinkedNotification), nullptr,
            [this](const platform::Notification&) { heard.push_back("coordinator linked"); }));
        observers.push_back(platform::NotificationCenter::defaultCenter().observe(
            std::string(syncing::PathControllerLinkFailedNotification), nullptr,
            [this](const platform::Notification&) { heard.push_back("coordinator failed"); }));
    }
    // Pending sync work is cancelled and the loop drained while the controller, the client and the
    // server still exist. The server stops last, after the browser step has ended, so no request
    // of that step meets a closed server.
    ~SignInReturnTest() override {
        controller->syncQueues().cancelAll();
        runUntilIdle();
        platform::DropboxClient::shutdown();
        signIn.waitForBrowser();
        server.stop();
    }

    // Must stay above signIn, which is initialised with a reference to it.
    tools::DropboxServer server;
    tools::LocalSignIn signIn{server, "RellumoSignInReturnTest"};
    platform::DropboxConfig config;
    std::shared_ptr<syncing::PathController> controller;
    std::shared_ptr<syncing::SyncCoordinator> coordinator;
    // The sign-in's answer needs no window.
    std::unique_ptr<ReceivingWindow> target;
    OpenURLServices services;
    std::vector<std::string> redirects;
    std::vector<bool> handled;
    std::vector<std::string> heard;
    // Declared last and so destroyed first, before the lists that the callbacks write to.
    std::vector<platform::ObserverToken> observers;
};

// Answers null for the window and all it holds, which shows that the sign-in's return gets by
// without them. Setting a mode fails the test, as only the app's own actions should do that.
class NoWindow : public ReceivingWindow {
public:
    platform::Window* window() const override { return nullptr; }
    std::shared_ptr<ApplicationViewController> hub() const override { return nullptr; }
    std::shared_ptr<platform::UIViewController> documentBrowser() const override { return nullptr; }
    std::string mode() const override { return {}; }
    void setMode(std::string_view) override { ADD_FAILURE() << "the sign-in sets no mode"; }
};

// Runs the whole sign-in: the redirect is handled once, the success is heard before the
// coordinator reports the link, and the client is linked afterwards.
TEST_F(SignInReturnTest, TheRedirectLinksTellsTheSettingsAndStartsTheSync) {
    target = std::make_unique<NoWindow>();
    platform::DropboxClient::setup(config);
    ASSERT_TRUE(platform::DropboxClient::shared()->startLink().ok());
    // Waits for both notifications. The ASSERT ends the test on a timeout, before redirects.at(0)
    // could throw on an empty list.
    ASSERT_TRUE(loop().runUntil([&] { return heard.size() >= 2; }, 30));
    EXPECT_EQ(handled, std::vector<bool>{true});
    EXPECT_EQ(heard, (std::vector<std::string>{"success", "coordinator linked"}));
    EXPECT_TRUE(platform::DropboxClient::shared()->isLinked());

    // The same answer again is no longer the sign-in's: it is an own-scheme URL of nobody.
    EXPECT_FALSE(handleOpenURL(url(redirects.at(0)), *target, services));
}

// Plays a forged answer to a sign-in that is really pending. The authorize page is only captured,
// never opened, so no genuine redirect can arrive first.
TEST_F(SignInReturnTest, AnAnswerThatIsNotOursFailsTheSignIn) {
    target = std::make_unique<NoWindow>();
    std::string authorize;
    config.openURL = [&](const std::string& page) { authorize = page; };
    platform::DropboxClient::setup(config);
    ASSERT_TRUE(platform::DropboxClient::shared()->startLink().ok());
    const std::string key = "redirect_uri=";
    const std::size_t at = authorize.find(key);
    ASSERT_NE(at, std::string::npos);
    std::string redirect = authorize.substr(at + key.size());
    // With no further parameter, find gives npos and substr keeps the whole rest.
    redirect = redirect.substr(0, redirect.find('&'));
    redirect = platform::utf8(*platform::percentDecode(platform::u16(redirect)));

    // True although the state is wrong: the address is the sign-in's own, so the URL counts as
    // handled, and the failure is reported by notification instead.
    EXPECT_TRUE(handleOpenURL(url(redirect + "?code=stolen&state=forged"), *target, services));
    ASSERT_TRUE(loop().runUntil([&] { return !heard.empty(); }, 30));
    // Exactly one entry: the coordinator hears of the failure, and no success was posted before
    // it.
    EXPECT_EQ(heard, std::vector<std::string>{"coordinator failed"});
    EXPECT_FALSE(platform::DropboxClient::shared()->isLinked());
}

}  // namespace
}  // namespace shell
