// The program against the local Dropbox server, as a user links it: the
// sign-in page opens in the browser, its answer comes back through the
// program's URL handling, the settings hear of the link, the first sync
// brings a file of the server's folder into Documents, and a document made
// in the program and the server's document edited in it go up to the
// server's folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/program_options.hpp"
#include "app/program_services.hpp"
#include "app/url_delivery.hpp"
#include "document/open_document.hpp"
#include "model/tree.hpp"
#include "platform/foundation/identity.hpp"
#include "platform/foundation/notification_center.hpp"
#include "platform/foundation/text.hpp"
#include "platform/graphics/qt/gui_application.hpp"
#include "platform/host/qt/qt_host.hpp"
#include "platform/services/dropbox/dropbox_client.hpp"
#include "platform/services/keychain/in_memory_keychain.hpp"
#include "platform/testing/qt/qt_event_pump.hpp"
#include "platform/testing/temporary_files.hpp"
#include "platform/ui/application.hpp"
#include "shell/application_controller.hpp"
#include "shell/application_view_controller.hpp"
#include "shell/dropbox_sign_in_return.hpp"
#include "shell/navigation_stack.hpp"
#include "tools/dropbox-server/approving_browser.hpp"
#include "tools/dropbox-server/dropbox_server.hpp"

namespace {

namespace fs = std::filesystem;

// The document screen the hub shows: in the document pane, else on the main stack.
document::OpenDocument* shownEditor(shell::ApplicationViewController& hub) {
    for (shell::NavigationStack* stack : {hub.secondaryBrowser(), hub.primaryBrowser()})
        if (auto* editor = stack ? dynamic_cast<document::OpenDocument*>(stack->currentItemViewController()) : nullptr)
            return editor;
    return nullptr;
}

TEST(ProgramSync, LinkingThroughTheSignInReturnBringsTheServersFilesIntoDocuments) {
    platform::ensureGuiApplication();
    const std::string container = platform::makeTemporaryFolder("rellumo-program-sync");
    const std::string served = platform::makeTemporaryFolder("rellumo-program-server");
    // The app syncs the server folder named after the process.
    const fs::path linked = fs::path(served) / platform::processName();
    fs::create_directories(linked);
    { std::ofstream(linked / "From the server.txt") << "- written on the server\n"; }

    tools::DropboxServer server;
    ASSERT_TRUE(server.serveFolder(served));
    ASSERT_TRUE(server.start());
    tools::ApprovingBrowser browser;
    {
        int argc = 1;
        char name[] = "rellumo";
        char* argv[] = {name, nullptr};
        platform::QtHost::Options options;
        options.containerRoot = container;
        options.resourcesDir = RELLUMO_RESOURCES_DIR;
        options.systemMajor = 12;
        options.systemMinor = 4;
        auto host = platform::QtHost::make(argc, argv, options);
        ASSERT_TRUE(host);
        // The tokens stay in the test, out of the user's keyring.
        platform::Keychain::install(std::make_unique<platform::InMemoryKeychain>());
        // What a user passes: the local server's address, and no app key.
        auto arguments = app::readProgramArguments({"--dropbox-api", server.baseUrl()});
        ASSERT_TRUE(arguments);
        app::applyDropboxOptions(*arguments);
        EXPECT_EQ(platform::DropboxClient::shared()->config().appKey, platform::utf8(app::LocalDropboxServerAppKey));

        auto delegate = app::makeApplicationController();
        ASSERT_TRUE(delegate);
        const std::string documents = delegate->pathController()->localRoot();
        shell::ApplicationController* controller = delegate.get();
        platform::Application::shared().launch(std::move(delegate));

        // The user's browser approves the sign-in and follows the redirect back.
        int pagesDone = 0;
        platform::Application::shared().setOpener([&](const platform::Url& url, std::function<void(bool)> done) {
            browser.open(server.baseUrl(), url.absoluteString, [&pagesDone] { ++pagesDone; });
            done(true);
        });
        int successes = 0;
        platform::ObserverToken heard = platform::NotificationCenter::defaultCenter().observe(
            std::string(shell::DropboxLoginSuccessNotification), nullptr,
            [&](const platform::Notification&) { ++successes; });

        // What the Dropbox settings' link button does.
        ASSERT_TRUE(platform::DropboxClient::shared()->startLink().ok());
        ASSERT_TRUE(platform::pumpUntil([&] { return successes == 1; }, 20000)) << "the sign-in did not come back";
        EXPECT_TRUE(platform::DropboxClient::shared()->isLinked());

        const fs::path arrived = fs::path(documents) / "From the server.txt";
        EXPECT_TRUE(platform::pumpUntil([&] { return platform::fileContents(arrived) == "- written on the server\n"; }, 20000))
            << "the first sync did not bring the file";

        const std::shared_ptr<shell::ApplicationViewController> hub = controller->applicationViewController();
        ASSERT_TRUE(hub);
        // A document another program makes through a URL goes up with the sync of the folder it opens.
        app::deliverURL("rellumo://new/From%20the%20program?body=-%20written%20here");
        EXPECT_TRUE(platform::pumpUntil([&] { return platform::fileContents(linked / "From the program.txt") == "- written here"; },
                                        20000))
            << "the new document did not reach the server";
        // The server's document, opened and edited in the program, goes back up when it is saved.
        app::deliverURL("rellumo://open/From%20the%20server.txt");
        document::OpenDocument* editor = nullptr;
        ASSERT_TRUE(platform::pumpUntil([&] {
            editor = shownEditor(*hub);
            return editor && editor->tree() && fs::path(editor->path()).filename() == "From the server.txt";
        })) << "the document did not open";
        editor->tree()->setTextContent(u"- written on the server\n- edited in the program\n");
        editor->saveToDisk();
        EXPECT_TRUE(platform::pumpUntil(
            [&] { return platform::fileContents(linked / "From the server.txt") == "- written on the server\n- edited in the program\n"; },
            20000))
            << "the edit did not reach the server";

        platform::Application::shared().terminate();
        platform::DropboxClient::shutdown();
    }
    browser.waitForAll();
    server.stop();
    std::error_code ignored;
    fs::remove_all(container, ignored);
    fs::remove_all(served, ignored);
}

}  // namespace
