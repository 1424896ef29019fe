/*
 * Drives the Dropbox settings screen with a path controller and sync coordinator over a faked
 * keychain, reachability and presenter, and checks what is shown and stored. The fixture builds
 * these parts and an unlinked client; a test then shows the screen, links or replaces the client,
 * and taps rows or types in fields. Client, defaults and application object are shared by screen
 * and assertions, so linking before or after the screen is shown makes a different test.
 */
#include "settings/screens/dropbox_settings_view_controller.hpp"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "platform/foundation/identity.hpp"
#include "platform/foundation/notification_center.hpp"
#include "platform/foundation/pasteboard.hpp"
#include "platform/foundation/text.hpp"
#include "platform/foundation/user_defaults.hpp"
#include "platform/services/dropbox/dropbox_client.hpp"
#include "platform/services/dropbox/dropbox_credentials.hpp"
#include "platform/services/keychain/in_memory_keychain.hpp"
#include "platform/testing/services/fake_reachability.hpp"
#include "platform/testing/ui/alert_driver.hpp"
#include "platform/ui/alert_controller.hpp"
#include "platform/ui/application.hpp"
#include "platform/ui/bar_button_item.hpp"
#include "platform/ui/navigation_item.hpp"
#include "platform/ui/switch.hpp"
#include "platform/ui/text_field.hpp"
#include "settings/table/if_control_table_view_cell.hpp"
#include "settings/table/if_preferences_model.hpp"
#include "settings/table/testing/if_table_test_support.hpp"
#include "shell/dropbox_sign_in_page.hpp"
#include "shell/dropbox_sign_in_return.hpp"
#include "support/shared_string_flags.hpp"
#include "sync/keychain_manager.hpp"
#include "sync/path_controller.hpp"
#include "sync/sync_coordinator.hpp"

namespace settings {
namespace {

using platform::UserDefaults;
using platform::Value;

constexpr const char* kTokenService = "RellumoDropboxSettingsTest";

// Keeps the title of a cancel alert, so a test can read why a sync was turned down. The other
// calls do nothing, and the callback given to presentFullSyncAlert is not run.
class RecordingPresenter final : public syncing::SyncPresenter {
public:
    void presentFullSyncAlert(const std::u16string&, const std::u16string&, std::function<void()>) override {}
    void setFullSyncAlertMessage(const std::u16string&) override {}
    void dismissFullSyncAlert() override {}
    void presentCancelAlert(const std::u16string& title, const std::u16string&) override { refusals.push_back(title); }
    void setNetworkActivityIndicatorVisible(bool) override {}
    std::vector<std::u16string> refusals;
};

class DropboxSettingsViewControllerTest : public IFScreenFixture {
protected:
    // The in-memory keychain goes in before credentials are touched, and the documents folder
    // exists before the path controller is created on it. The coordinator takes the controller,
    // and the screen takes both, which fixes the rest of the order. The last step removes stored
    // credentials, so a test begins unlinked.
    DropboxSettingsViewControllerTest() {
        platform::Keychain::install(std::make_unique<platform::InMemoryKeychain>());
        documents = containerRoot() + "/Docs";
        std::filesystem::create_directories(documents);
        controller = syncing::PathController::create(documents, u"/Rellumo", containerRoot() + "/Shadow.sqlite");
        presenter = std::make_shared<RecordingPresenter>();
        coordinator = syncing::SyncCoordinator::create(controller, presenter,
                                                       {std::make_unique<platform::FakeReachability>(),
                                                        std::make_unique<platform::FakeReachability>()});
        screen = std::make_shared<DropboxSettingsViewController>(controller, coordinator);
        screen->setModel(std::make_shared<IFPreferencesModel>());
        setUpClient(false);
    }
    // The client's openURL callback captures this fixture, so the client is shut down here, while
    // the members it writes to still exist.
    ~DropboxSettingsViewControllerTest() override { platform::DropboxClient::shutdown(); }

    // A client over an address no token is ever sent to, linked when tokens are stored.
    void setUpClient(bool linked, std::string appKey = "") {
        // Tokens are stored or removed before setup, because the linked state follows what the
        // keychain holds. A failed save ends this helper only: a fatal GoogleTest assertion
        // returns from the function it stands in, and the test goes on.
        if (linked) {
            platform::DropboxCredentials credentials;
            credentials.accessToken = "token";
            ASSERT_TRUE(credentials.save(kTokenService).ok());
        } else {
            platform::DropboxCredentials::remove(kTokenService);
        }
        platform::DropboxConfig config;
        config.appKey = std::move(appKey);
        config.apiBase = config.contentBase = config.oauthBase = "http://127.0.0.1:1";
        config.keychainService = kTokenService;
        config.openURL = [this](const std::string& url) { openedAuthorization.push_back(url); };
        platform::DropboxClient::setup(config);
    }

    std::vector<std::u16string> labels(int section) {
        std::vector<std::u16string> texts;
        for (int row = 0; row < screen->tableView().numberOfRows(section); ++row)
            texts.push_back(cellAt(*screen, section, row).textLabel().text());
        return texts;
    }
    template <class Control>
    Control& control(int section, int row) {
        return controlAt<Control>(*screen, section, row);
    }
    // Replaces the field's text as typing would, an edit at a time.
    void type(platform::TextField& field, std::u16string_view text) {
        // The insert and the delete make edits even when the text is empty, so typing u"" still
        // reaches the screen and the stored folder becomes "/". Other text then arrives as one
        // further edit.
        field.setText(u"");
        field.insertText(u"x");
        field.deleteBackward();
        if (!text.empty()) field.insertText(text);
    }
    // Calls the selection handler directly, then settles, so the alert or opened URL that follows
    // is there when the test looks.
    void tap(int section, int row) {
        screen->didSelect(screen->tableView(), {section, row});
        settle();
    }
    std::optional<std::u16string> stored(std::string_view key) { return UserDefaults::standard().string(key); }
    std::optional<std::u16string> inKeychain(std::string_view key) {
        return syncing::KeychainManager::sharedKeychainManager().valueForKey(key);
    }

    const std::vector<std::u16string> notLinkedRows{u"Link Folder", u"Sync File Types"};
    const std::vector<std::u16string> linkedRows{u"Dropbox Status", u"Sync Automatically"};

    std::string documents;
    std::shared_ptr<syncing::PathController> controller;
    std::shared_ptr<RecordingPresenter> presenter;
    std::shared_ptr<syncing::SyncCoordinator> coordinator;
    std::shared_ptr<DropboxSettingsViewController> screen;
    std::vector<std::string> openedAuthorization;
};

TEST_F(DropboxSettingsViewControllerTest, NotLinkedItOffersTheFolderTheFileTypesAndTheLink) {
    // A value unlike the one expected below, to show that bringing up the screen puts the flag
    // back.
    shell::sharedStringFlags().BeginFullSyncNoAlert = "NOMESSAGE";
    show(screen);
    EXPECT_EQ(labels(0), notLinkedRows);
    EXPECT_EQ(labels(1), std::vector<std::u16string>{u"Link to Dropbox Account"});
    EXPECT_EQ(control<platform::TextField>(0, 0).placeholder(), platform::u16(platform::processName()));
    EXPECT_EQ(control<platform::TextField>(0, 1).text(), u"ft,nodewick,txt");
    EXPECT_FALSE(screen->titleForHeader(screen->tableView(), 0));
    EXPECT_FALSE(screen->titleForFooter(screen->tableView(), 0));
    EXPECT_EQ(screen->titleForFooter(screen->tableView(), 1),
              u"Dropbox is software that syncs your files online and across your computers. https://www.dropbox.com");
    EXPECT_EQ(shell::sharedStringFlags().BeginFullSyncNoAlert, "BeginFullSyncNoAlert");

    // "Sync All Now" goes to the coordinator, which says why it cannot sync.
    ASSERT_EQ(screen->toolbarItems.size(), 1u);
    EXPECT_EQ(screen->toolbarItems[0]->title, u"Sync All Now");
    EXPECT_FALSE(sheet->isToolbarHidden());
    // The coordinator turns the sync down through presentCancelAlert, which is how the title lands
    // in refusals.
    screen->toolbarItems[0]->trigger();
    EXPECT_EQ(presenter->refusals, std::vector<std::u16string>{u"Dropbox isn't linked"});
}

// Follows typed folders to three places that must agree: defaults, keychain and the controller's
// server root. "Work;Notes" loses its semicolon and gains a leading slash, "a\b/c" loses its
// backslash but keeps the inner slash, empty text becomes "/", and "/Rellumo" gets no second
// slash.
TEST_F(DropboxSettingsViewControllerTest, TheLinkFolderIsStoredNormalisedInTheDefaultsAndTheKeychain) {
    show(screen);
    const struct {
        std::u16string typed, stored;
    } cases[] = {{u"Work;Notes", u"/WorkNotes"}, {u"", u"/"}, {u"a\\b/c", u"/ab/c"}, {u"/Rellumo", u"/Rellumo"}};
    for (const auto& c : cases) {
        type(control<platform::TextField>(0, 0), c.typed);
        EXPECT_EQ(stored(syncing::ServerRootDefaultsKey), c.stored) << platform::utf8(c.typed);
        EXPECT_EQ(inKeychain(syncing::ServerRootDefaultsKey), c.stored);
        EXPECT_EQ(controller->serverRoot(), c.stored);
    }
}

// "MD, txt, md" is lower-cased, its spaces go and the repeated md is dropped, which leaves
// "md,txt" in both stores.
TEST_F(DropboxSettingsViewControllerTest, FileTypesAreStoredNormalisedWhileTheFieldKeepsTheTypedText) {
    show(screen);
    type(control<platform::TextField>(0, 1), u"MD, txt, md");
    EXPECT_EQ(stored(syncing::TextFileExtensionsDefaultsKey), u"md,txt");
    EXPECT_EQ(inKeychain(syncing::TextFileExtensionsDefaultsKey), u"md,txt");
    // Reloading makes the table ask for its cells again, so the check covers a refilled field and
    // not just the one typed into.
    screen->tableView().reloadData();
    EXPECT_EQ(control<platform::TextField>(0, 1).text(), u"MD, txt, md");
}

TEST_F(DropboxSettingsViewControllerTest, ASuccessfulSignInTurnsTheOpenScreenToItsLinkedForm) {
    show(screen);
    // The client is linked first and the notification posted afterwards, so the screen finds an
    // authorised client when it rebuilds its rows.
    setUpClient(true);
    platform::NotificationCenter::defaultCenter().post(shell::DropboxLoginSuccessNotification);
    settle();
    EXPECT_EQ(labels(0), linkedRows);
    EXPECT_EQ(labels(1), std::vector<std::u16string>{u"Unlink from Dropbox Account"});
    EXPECT_EQ(screen->titleForFooter(screen->tableView(), 1),
              u"Unlink to change which file types are synced and which Dropbox folder is linked.");
    ASSERT_EQ(screen->toolbarItems.size(), 1u);

    auto& automatic = control<platform::Switch>(0, 1);
    EXPECT_TRUE(automatic.on());
    // Setting the state in code is followed by the ValueChanged event that a user's flip would
    // send, so the row's action runs and the preference reaches the path controller.
    automatic.setOn(false);
    automatic.sendActions(platform::ControlEvent::ValueChanged);
    EXPECT_FALSE(syncing::PathController::syncAutomatically());

    tap(0, 0);
    ASSERT_FALSE(platform::Application::shared().openedURLs().empty());
    EXPECT_EQ(platform::Application::shared().openedURLs().back().absoluteString, "https://status.dropbox.com");
}

// Cancel comes first and must leave the authorisation and the linked rows as they were. The second
// tap asks again, and Unlink then clears the client, the stored credentials and the synced file.
TEST_F(DropboxSettingsViewControllerTest, UnlinkAsksFirstAndThenRemovesUnchangedSyncedFiles) {
    setUpClient(true);
    show(screen);
    EXPECT_EQ(labels(0), linkedRows);

    tap(1, 0);
    ASSERT_NE(platform::AlertDriver::alert(), nullptr);
    EXPECT_EQ(platform::AlertDriver::alert()->alertTitle(), u"Unlink Dropbox?");
    EXPECT_EQ(platform::AlertDriver::actionTitles(), (std::vector<std::u16string>{u"Unlink", u"Cancel"}));
    ASSERT_TRUE(platform::AlertDriver::tap(u"Cancel"));
    finishTransitions();
    EXPECT_TRUE(platform::DropboxClient::authorized());
    EXPECT_EQ(labels(0), linkedRows);

    // A placeholder is what the server still has unchanged; a local-only file stays.
    std::ofstream(documents + "/Synced.pdf") << "";
    std::ofstream(documents + "/Local.txt") << "mine";
    // Both temporary streams closed at the end of their statements, so the files are on disk by
    // now. Only Synced.pdf gets the placeholder state, which marks it for removal.
    controller->shadowMetadataForLocalPath(documents + "/Synced.pdf", true)
        ->setPathState(syncing::PathStatePermanentPlaceholder);
    tap(1, 0);
    ASSERT_TRUE(platform::AlertDriver::tap(u"Unlink"));
    finishTransitions();
    EXPECT_FALSE(platform::DropboxClient::authorized());
    EXPECT_FALSE(platform::DropboxCredentials::load(kTokenService));
    EXPECT_FALSE(std::filesystem::exists(documents + "/Synced.pdf"));
    EXPECT_TRUE(std::filesystem::exists(documents + "/Local.txt"));
    EXPECT_EQ(labels(0), notLinkedRows);
}

// The client becomes linked without a sign-in notification, so the folder field is still there to
// edit. The first edit brings the refusal and the second arrives while it is up; field, defaults
// and controller must still read "/Rellumo" afterwards.
TEST_F(DropboxSettingsViewControllerTest, TheFolderCannotChangeOnceLinked) {
    show(screen);
    auto& field = control<platform::TextField>(0, 0);
    setUpClient(true);   // the sign-in ended while the field was being edited
    field.insertText(u"x");
    field.insertText(u"y");   // while the refusal shows
    settle();
    ASSERT_NE(platform::AlertDriver::alert(), nullptr);
    EXPECT_FALSE(platform::AlertDriver::alert()->alertTitle());
    EXPECT_EQ(platform::AlertDriver::alert()->message(),
              u"The link folder can only be changed before linking to Dropbox. "
              u"Please unlink Dropbox and then try again.");
    EXPECT_EQ(field.text(), u"/Rellumo");
    EXPECT_EQ(stored(syncing::ServerRootDefaultsKey), u"/Rellumo");
    EXPECT_EQ(controller->serverRoot(), u"/Rellumo");
    ASSERT_TRUE(platform::AlertDriver::tap(u"OK"));
}

// The first tap ends in an alert about the app key and must not reach openURL. After a second
// setup with a key, the same row hands one URL to the callback and shows no alert.
TEST_F(DropboxSettingsViewControllerTest, LinkOpensTheSignInOrSaysWhyItCannot) {
    show(screen);
    tap(1, 0);
    ASSERT_NE(platform::AlertDriver::alert(), nullptr);
    const std::u16string why = platform::AlertDriver::alert()->message().value_or(u"");
    EXPECT_NE(why.find(u"no Dropbox app key"), std::u16string::npos);
    ASSERT_TRUE(platform::AlertDriver::tap(u"OK"));
    finishTransitions();
    EXPECT_TRUE(openedAuthorization.empty());

    setUpClient(false, "app-key");
    tap(1, 0);
    ASSERT_EQ(openedAuthorization.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test;
    // what follows the client id is left open.
    EXPECT_EQ(openedAuthorization[0].rfind("http://127.0.0.1:1/oauth2/authorize?client_id=app-key", 0), 0u);
    EXPECT_EQ(platform::AlertDriver::alert(), nullptr);
    EXPECT_EQ(labels(0), notLinkedRows);
}

// The desktop has no browser for the page: the user gets its address to open by hand.
TEST_F(DropboxSettingsViewControllerTest, ASignInPageNoBrowserOpenedIsOfferedOnTheClipboard) {
    // Starting from the current config keeps the fixture's bases and keychain service; the key and
    // the openURL handler are replaced.
    platform::DropboxConfig config = platform::DropboxClient::shared()->config();
    config.appKey = "app-key";
    config.openURL = shell::openDropboxSignInPage;
    platform::DropboxClient::setup(config);
    std::vector<std::string> handed;
    // Reports that the page did not open, which drives the handler to its clipboard fallback, and
    // keeps the address for comparison with the pasteboard.
    platform::Application::shared().setOpener([&](const platform::Url& url, std::function<void(bool)> done) {
        handed.push_back(url.absoluteString);
        done(false);
    });
    show(screen);
    tap(1, 0);
    settle();
    ASSERT_EQ(handed.size(), 1u);
    ASSERT_NE(platform::AlertDriver::alert(), nullptr) << "nothing said that the page did not open";
    EXPECT_NE(platform::AlertDriver::alert()->message().value_or(u"").find(u"clipboard"), std::u16string::npos);
    EXPECT_EQ(platform::Pasteboard::general().string(), platform::u16(handed[0]));
    ASSERT_TRUE(platform::AlertDriver::tap(u"OK"));
    finishTransitions();
}

// The fixture has already set up a client, so it is shut down before the screen is shown. The
// message differs from the one about the app key, which tells the two cases apart.
TEST_F(DropboxSettingsViewControllerTest, WithoutAClientLinkSaysSo) {
    platform::DropboxClient::shutdown();
    show(screen);
    tap(1, 0);
    ASSERT_NE(platform::AlertDriver::alert(), nullptr);
    EXPECT_NE(platform::AlertDriver::alert()->message().value_or(u"").find(u"Dropbox is not available"),
              std::u16string::npos);
    ASSERT_TRUE(platform::AlertDriver::tap(u"OK"));
    finishTransitions();
}

// Looks at the root's presented controller, so popping one screen inside the sheet would not be
// enough to pass.
TEST_F(DropboxSettingsViewControllerTest, DoneClosesTheWholeSheet) {
    show(screen);
    screen->navigationItem().rightItem->trigger();
    finishTransitions();
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

}  // namespace
}  // namespace settings
