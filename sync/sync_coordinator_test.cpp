// The coordinator against the local Dropbox server, with monitors and a
// presenter the test controls.

#include "sync/sync_coordinator.hpp"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include "platform/foundation/identity.hpp"
#include "platform/foundation/notification_center.hpp"
#include "platform/foundation/run_loop.hpp"
#include "platform/foundation/text.hpp"
#include "platform/services/dropbox/dropbox_client.hpp"
#include "platform/services/keychain/in_memory_keychain.hpp"
#include "platform/testing/services/fake_reachability.hpp"
#include "platform/testing/test_context.hpp"
#include "support/shared_string_flags.hpp"
#include "sync/folder_sync_path_operation.hpp"
#include "sync/path_controller.hpp"
#include "sync/shadow_store.hpp"
#include "tools/dropbox-server/dropbox_server.hpp"
#include "tools/dropbox-server/testing/local_sign_in.hpp"

namespace syncing {
namespace {

namespace fs = std::filesystem;

// Records what the coordinator asks to be shown. The one answer it gives back is that of
// presentSyncError, which windowShown controls.
class FakePresenter final : public SyncPresenter {
public:
    struct Alert {
        std::u16string title, message;
    };
    std::vector<Alert> cancelAlerts;
    std::vector<std::u16string> progressMessages;   // the first is the alert's own
    std::u16string progressTitle;
    std::function<void()> cancelButton;
    // Counts the coordinator's own requests, so a cancel through the alert's button does not raise
    // dismissed.
    int presented = 0, dismissed = 0;
    bool activityIndicator = false;

    void presentFullSyncAlert(const std::u16string& title, const std::u16string& message,
                              std::function<void()> onCancel) override {
        ++presented;
        progressTitle = title;
        // Each new alert starts the list again, which keeps its own message at index 0 and the
        // folder names after it.
        progressMessages = {message};
        // Kept so that a test can press Cancel by calling it.
        cancelButton = std::move(onCancel);
    }
    void setFullSyncAlertMessage(const std::u16string& message) override { progressMessages.push_back(message); }
    void dismissFullSyncAlert() override { ++dismissed; }
    void presentCancelAlert(const std::u16string& title, const std::u16string& message) override {
        cancelAlerts.push_back({title, message});
    }
    void setNetworkActivityIndicatorVisible(bool visible) override { activityIndicator = visible; }
    bool presentSyncError(const std::u16string& title, const std::u16string& message) override {
        // A refused message is not recorded, and the false result obliges the coordinator to offer
        // it again later.
        if (!windowShown) return false;
        syncErrors.push_back({title, message});
        return true;
    }
    std::vector<Alert> syncErrors;
    bool windowShown = true;
};

// Runs a real path controller over a temporary folder, with fake monitors and a recording
// presenter. Every test starts unlinked and without a running server; those that sync call link()
// first, often after writing the local files they need.
class SyncCoordinatorTest : public platform::TestContext {
protected:
    SyncCoordinatorTest() : TestContext(platform::DispatchMode::Threads) {
        // Installed before a Dropbox client exists, so the sign-in works on the in-memory
        // keychain.
        platform::Keychain::install(std::make_unique<platform::InMemoryKeychain>());
        root = containerRoot() + "/Docs";
        fs::create_directories(root);
        controller = PathController::create(root, u"/Rellumo", containerRoot() + "/Shadow.sqlite");
        EXPECT_TRUE(controller && controller->shadowStore());
        auto apiMonitor = std::make_unique<platform::FakeReachability>();
        auto contentMonitor = std::make_unique<platform::FakeReachability>();
        // The raw pointers are taken before the monitors move into the coordinator, which owns
        // them from then on; they are valid as long as it lives.
        api = apiMonitor.get();
        content = contentMonitor.get();
        presenter = std::make_shared<FakePresenter>();
        coordinator = SyncCoordinator::create(controller, presenter, {std::move(apiMonitor), std::move(contentMonitor)});
        // Drained while still unlinked, so these findings cannot queue a folder sync into the test
        // body.
        runUntilIdle();   // the monitors' first findings
    }
    ~SyncCoordinatorTest() override {
        // Operations are cancelled and run out first, while client and server still exist; after
        // that the client goes, and the server last.
        controller->syncQueues().cancelAll();
        runUntilIdle();
        // Tests that never linked have no client to shut down.
        if (platform::DropboxClient::shared()) platform::DropboxClient::shutdown();
        signIn.waitForBrowser();
        server.stop();
    }

    // A failed ASSERT leaves only this helper, not the calling test. The last check also refreshes
    // the coordinator's dbIsLinked().
    void link() {
        ASSERT_TRUE(server.start());
        platform::DropboxClient::setup(signIn.config());
        ASSERT_TRUE(signIn.link());
        ASSERT_TRUE(coordinator->isLinked());
    }

    // The local paths of the folder syncs waiting or running.
    std::vector<std::string> queuedFolderSyncs() const {
        std::vector<std::string> paths;
        // The cast relies on the folder queue holding nothing but path operations.
        for (const auto& op : controller->syncQueues().folderSyncPathOperationOperationQueue.operations())
            paths.push_back(static_cast<PathOperation&>(*op).localPath());
        return paths;
    }
    // The first wait covers the folder queue only. The second lets turns posted meanwhile run,
    // such as the one that tells of a lost link.
    void runSyncsToTheEnd() {
        ASSERT_TRUE(loop().runUntil([&] { return !coordinator->isSyncInProgress(); }, 300));
        runUntilIdle();
    }
    // Creates missing parent folders and replaces the content of an existing file.
    void write(const std::string& relative, const std::string& text) {
        fs::create_directories(fs::path(root + "/" + relative).parent_path());
        std::ofstream(root + "/" + relative) << text;
    }
    // The prefix is the remote root the controller was created with. Folders are found as well as
    // files.
    bool onServer(const std::string& relative) { return server.entry("/Rellumo/" + relative).has_value(); }

    tools::DropboxServer server;
    tools::LocalSignIn signIn{server, "RellumoCoordinatorTest"};
    std::string root;
    std::shared_ptr<PathController> controller;
    platform::FakeReachability* api = nullptr;
    platform::FakeReachability* content = nullptr;
    std::shared_ptr<FakePresenter> presenter;
    std::shared_ptr<SyncCoordinator> coordinator;
};

TEST_F(SyncCoordinatorTest, FullSyncTellsWhyItCannotRun) {
    EXPECT_FALSE(coordinator->isLinked());
    // Preset to another value, so the check after the call shows that the flag is set even though
    // the sync is refused.
    shell::sharedStringFlags().BeginFullSyncNoAlert = "NOMESSAGE";
    coordinator->beginFullSync();
    EXPECT_EQ(shell::sharedStringFlags().BeginFullSyncNoAlert, "BeginFullSyncNoAlert");
    ASSERT_EQ(presenter->cancelAlerts.size(), 1u);
    EXPECT_EQ(presenter->cancelAlerts[0].title, u"Dropbox isn't linked");
    EXPECT_NE(presenter->cancelAlerts[0].message.find(platform::u16(platform::processName()) + u"'s settings"),
              std::u16string::npos);
    // A single folder request is dropped without an alert; only beginFullSync explains itself.
    coordinator->enqueueFolderSyncPathOperationRequest(root);
    EXPECT_TRUE(queuedFolderSyncs().empty());

    link();
    // Only the content host is down: one of the two is enough to make the server count as
    // unreachable.
    content->setReachable(false);
    EXPECT_FALSE(coordinator->isServerReachable());
    coordinator->beginFullSync();
    ASSERT_EQ(presenter->cancelAlerts.size(), 2u);
    EXPECT_EQ(presenter->cancelAlerts[1].title, u"Dropbox is unreachable");
    coordinator->enqueueFolderSyncPathOperationRequest(root);
    coordinator->beginFullSyncWithoutAlert();
    EXPECT_TRUE(queuedFolderSyncs().empty());
    // Neither refusal got as far as the progress alert, so no full sync state is left behind.
    EXPECT_EQ(presenter->presented, 0);
    EXPECT_FALSE(coordinator->isFullSyncInProgress());
}

// Requests for one folder in several spellings must collapse into one operation. In UTF-8, C3 A9
// is the precomposed é, e followed by CC 81 the decomposed one, and C3 89 the capital É. The first
// spelling queued is the one kept.
TEST_F(SyncCoordinatorTest, QueuesOneSyncPerFolderUntilItHasFinished) {
    link();
    fs::create_directories(root + "/Caf\xC3\xA9");
    coordinator->enqueueFolderSyncPathOperationRequest(root + "/Caf\xC3\xA9");
    coordinator->enqueueFolderSyncPathOperationRequest(root + "/Cafe\xCC\x81");   // the same, decomposed
    coordinator->enqueueFolderSyncPathOperationRequest(root + "/CAF\xC3\x89");    // and in other case
    controller->enqueueFolderSyncPathOperationRequest(root + "/Caf\xC3\xA9");    // through the controller
    EXPECT_EQ(queuedFolderSyncs(), (std::vector<std::string>{root + "/Caf\xC3\xA9"}));
    EXPECT_TRUE(presenter->activityIndicator);
    EXPECT_TRUE(coordinator->isSyncInProgress());
    runSyncsToTheEnd();
    EXPECT_FALSE(presenter->activityIndicator);
    // Duplicates are judged against the queue alone, so a finished folder can be queued again.
    coordinator->enqueueFolderSyncPathOperationRequest(root + "/Caf\xC3\xA9");
    EXPECT_EQ(queuedFolderSyncs().size(), 1u);
}

TEST_F(SyncCoordinatorTest, VisiblePathsOfEveryWindowSyncOnTheOneSyncingController) {
    link();
    fs::create_directories(root + "/a/b");
    fs::create_directories(root + "/c");
    controller->setOpenFolderPath(root + "/a");
    controller->setOpenFilePath(root + "/a/x.txt");
    coordinator->enqueueSyncOperationsForVisiblePaths();
    // The document lies directly in the open folder, so it adds no second request.
    EXPECT_EQ(queuedFolderSyncs(), (std::vector<std::string>{root + "/a"}));

    // A second window: its own controller over the same folder and store file.
    auto window = PathController::create(root, u"/Rellumo", containerRoot() + "/Shadow.sqlite");
    ASSERT_TRUE(window);
    coordinator->addViewingController(window);
    window->setOpenFolderPath(root + "/c");
    window->setOpenFilePath(root + "/a/b/y.txt");
    // No loop turn has run since the first call, so a is still queued and this call can only add
    // to it.
    coordinator->enqueueSyncOperationsForVisiblePaths();
    // Remembered paths are defaults shared by both controllers here, so each answers c and a/b.
    auto queued = queuedFolderSyncs();
    EXPECT_EQ(std::set<std::string>(queued.begin(), queued.end()),
              (std::set<std::string>{root + "/a", root + "/c", root + "/a/b"}));
    // The first controller adds c and a/b; the same two answers from the second are dropped as
    // duplicates, which with a makes three.
    EXPECT_EQ(queued.size(), 3u);
    // The window's controller passes the request to the coordinator, so it appears on the syncing
    // controller's queue and the window's own stays empty.
    window->enqueueFolderSyncPathOperationRequest(root);
    EXPECT_EQ(queuedFolderSyncs().back(), root);
    EXPECT_EQ(window->syncQueues().folderSyncPathOperationOperationQueue.count(), 0u);
}

TEST_F(SyncCoordinatorTest, ReachabilityChangesSyncTheVisiblePaths) {
    link();
    controller->setOpenFolderPath(root);
    // Losing a host also runs the handler, but with the server unreachable it queues nothing.
    api->setReachable(false);
    runUntilIdle();
    EXPECT_TRUE(queuedFolderSyncs().empty());
    api->setReachable(true);
    runUntilIdle();
    EXPECT_EQ(queuedFolderSyncs(), (std::vector<std::string>{root}));
    runSyncsToTheEnd();

    // With automatic syncing off, the same loss and return must leave the queue empty, although
    // the link and the open folder are unchanged.
    PathController::setSyncAutomatically(false);
    api->setReachable(false);
    api->setReachable(true);
    runUntilIdle();
    EXPECT_TRUE(queuedFolderSyncs().empty());
}

TEST_F(SyncCoordinatorTest, FullSyncWalksDownTheTreeShowingEachFolder) {
    write("top.txt", "top");
    write("a/one.txt", "one");
    write("b/c/two.txt", "two");
    link();
    coordinator->beginFullSync();
    EXPECT_TRUE(coordinator->isFullSyncInProgress());
    EXPECT_EQ(presenter->progressTitle, u"Syncing All Folders...");
    runSyncsToTheEnd();

    const std::string rootName = fs::path(root).filename().string();
    const auto& messages = presenter->progressMessages;
    // One message from the alert itself and one for each of the four folders: the root, a, b and
    // c.
    ASSERT_EQ(messages.size(), 5u);
    EXPECT_EQ(messages[0], u"\n");
    EXPECT_EQ(messages[1], platform::u16("\"" + rootName + "\""));
    // The order of a and b depends on the directory listing, so they are compared as a set. The
    // folder c becomes known only when b's sync has ended, so it comes last.
    EXPECT_EQ(std::set<std::u16string>(messages.begin() + 2, messages.begin() + 4),
              (std::set<std::u16string>{u"\"a\"", u"\"b\""}));
    EXPECT_EQ(messages[4], u"\"c\"");
    EXPECT_EQ(presenter->dismissed, 1);
    EXPECT_FALSE(coordinator->isFullSyncInProgress());
    EXPECT_FALSE(presenter->activityIndicator);
    EXPECT_TRUE(onServer("top.txt"));
    EXPECT_TRUE(onServer("a/one.txt"));
    EXPECT_TRUE(onServer("b/c/two.txt"));
}

TEST_F(SyncCoordinatorTest, FullSyncQueuesEachFolderOnce) {
    fs::create_directories(root + "/a");
    fs::create_directories(root + "/b");
    link();
    coordinator->beginFullSync();
    // The root's sync ends twice (as when a subfolder's sync asks for its parent again).
    controller->postFolderSyncNotification(EndingFolderSyncNotification, root);
    controller->postFolderSyncNotification(EndingFolderSyncNotification, root);
    // The first end queued a and b beside the root's own sync, which has not run yet. The second
    // found both in fullSyncQueued_ and added nothing.
    EXPECT_EQ(queuedFolderSyncs().size(), 3u);
    coordinator->cancelSync();
    runSyncsToTheEnd();
}

TEST_F(SyncCoordinatorTest, AFullSyncDoesNotQueueAFolderAgainAfterItsSyncEnded) {
    // a/x is gone again whenever a sync looks: its sync asks for a's, whose end would queue x
    // again, and so on for ever.
    write("a/x/mine.txt", "only here");
    link();
    // Removing the folder before each metadata answer keeps it missing on the server, however
    // often a sync creates it again.
    server.setBeforeRequestHook([this](const std::string& route) {
        if (route == "files/get_metadata" && server.entry("/Rellumo/a/x")) server.removePath("/Rellumo/a/x");
    });
    int syncsOfX = 0;
    auto token = platform::NotificationCenter::defaultCenter().observe(
        std::string(BeginingFolderSyncNotification), controller.get(), [&](const platform::Notification& n) {
            if (auto it = n.userInfo.find(PathKey); it != n.userInfo.end() && it->second.asString() &&
                                                    platform::utf8(*it->second.asString()) == root + "/a/x")
                ++syncsOfX;
        });
    coordinator->beginFullSync();
    // Giving up after more than three rounds turns an endless walk into a quick failure of the
    // count below, without waiting for the timeout.
    EXPECT_TRUE(loop().runUntil([&] { return !coordinator->isSyncInProgress() || syncsOfX > 3; }, 120));
    server.setBeforeRequestHook(nullptr);
    EXPECT_EQ(syncsOfX, 1);
    coordinator->cancelSync();
    runSyncsToTheEnd();
    // The folder's absence on the server must not cost the user the local file.
    EXPECT_TRUE(fs::exists(root + "/a/x/mine.txt"));
}

TEST_F(SyncCoordinatorTest, CancelForgetsTheAlertAndQueuesNoFurtherFolders) {
    write("a/one.txt", "one");
    link();
    coordinator->beginFullSync();
    ASSERT_TRUE(presenter->cancelButton);
    // Pressed before the loop has turned, so no folder sync has ended and nothing below the root
    // was queued.
    presenter->cancelButton();
    EXPECT_FALSE(coordinator->isFullSyncInProgress());
    runSyncsToTheEnd();
    // The cancel handler forgets the alert first, so the end of the cancelled sync finds none to
    // dismiss.
    EXPECT_EQ(presenter->dismissed, 0);
    EXPECT_FALSE(onServer("a/one.txt"));
}

TEST_F(SyncCoordinatorTest, SyncWithoutAlertReconcilesTheRootOnly) {
    write("top.txt", "top");
    write("a/one.txt", "one");
    link();
    coordinator->beginFullSyncWithoutAlert();
    EXPECT_EQ(shell::sharedStringFlags().BeginFullSyncNoAlert, "NOMESSAGE");
    runSyncsToTheEnd();
    EXPECT_EQ(presenter->presented, 0);
    EXPECT_EQ(presenter->dismissed, 0);   // a screen shown meanwhile stays
    EXPECT_TRUE(onServer("top.txt"));
    // The subfolder itself is an entry of the root and gets created on the server; what it
    // contains would need a sync of its own.
    EXPECT_TRUE(onServer("a"));
    EXPECT_FALSE(onServer("a/one.txt"));
}

TEST_F(SyncCoordinatorTest, LoginResults) {
    link();
    std::vector<std::string> posted;
    auto& center = platform::NotificationCenter::defaultCenter();
    // The tokens are held to the end of the test, because an observer lasts only as long as its
    // token.
    auto linkedToken = center.observe(std::string(PathControllerLinkedNotification), controller.get(),
                                      [&](const platform::Notification& n) { posted.emplace_back(n.name); });
    auto failedToken = center.observe(std::string(PathControllerLinkFailedNotification), controller.get(),
                                      [&](const platform::Notification& n) { posted.emplace_back(n.name); });

    // Without autosync a login still posts its notification but queues nothing.
    coordinator->setAutosyncOnLink(false);
    coordinator->loginSuccess();
    EXPECT_TRUE(queuedFolderSyncs().empty());
    coordinator->setAutosyncOnLink(true);
    coordinator->loginSuccess();
    EXPECT_EQ(queuedFolderSyncs(), (std::vector<std::string>{root}));

    // A bare operation stands in for a download; all that matters is whether it gets cancelled.
    auto download = std::make_shared<platform::Operation>();
    controller->syncQueues().getOperationQueue.add(download);
    coordinator->loginFailed();
    EXPECT_TRUE(download->isCancelled());
    EXPECT_EQ(queuedFolderSyncs().size(), 1u);   // the folder queue is left alone
    // The emptiness check comes first so that element 0 is not read from an empty queue.
    EXPECT_FALSE(queuedFolderSyncs().empty() ||
                 controller->syncQueues().folderSyncPathOperationOperationQueue.operations()[0]->isCancelled());
    // One linked notification for each of the two successes, the first with autosync off, then the
    // failure.
    EXPECT_EQ(posted, (std::vector<std::string>{std::string(PathControllerLinkedNotification),
                                                std::string(PathControllerLinkedNotification),
                                                std::string(PathControllerLinkFailedNotification)}));
}

TEST_F(SyncCoordinatorTest, UnlinkKeepsOnlyWhatTheServerLacksAndStartsAFreshStore) {
    write("edited.txt", "one");
    write("plain.txt", "two");
    write("a/inner.txt", "three");
    write("b/also-edited.txt", "four");
    write("b/unchanged.txt", "five");
    write("locked/stuck.txt", "six");
    link();
    coordinator->beginFullSync();
    runSyncsToTheEnd();
    ASSERT_TRUE(onServer("b/unchanged.txt"));

    // An hour ahead, so an edited file cannot share its modification time with the copy that was
    // synced, however coarse the file system's clock is.
    const auto later = fs::file_time_type::clock::now() + std::chrono::hours(1);
    write("edited.txt", "one, edited");
    fs::last_write_time(root + "/edited.txt", later);
    write("b/also-edited.txt", "four, edited");
    fs::last_write_time(root + "/b/also-edited.txt", later);
    write("local-only.txt", "never synced");
    // Removing from a folder without write permission fails (except for root).
    const bool removalFails = geteuid() != 0;
    // Without write permission the folder can still be listed and entered, but its entries cannot
    // be deleted.
    fs::permissions(root + "/locked", fs::perms::owner_read | fs::perms::owner_exec);
    controller->setOpenFolderPath(root + "/a");
    controller->setOpenFilePath(root + "/edited.txt");
    // Left set on purpose: the unlink has to clear the activity too, which is checked further
    // down.
    controller->setPathActivity(PathActivityDownloading, root + "/plain.txt");

    coordinator->unlink(true);
    std::error_code ignored;   // gone when the removal worked
    // Write permission is given back so that the leftover folder can be removed after the test.
    fs::permissions(root + "/locked", fs::perms::owner_all, ignored);

    EXPECT_TRUE(fs::exists(root + "/edited.txt"));
    EXPECT_TRUE(fs::exists(root + "/local-only.txt"));
    EXPECT_TRUE(fs::exists(root + "/b/also-edited.txt"));
    EXPECT_FALSE(fs::exists(root + "/b/unchanged.txt"));
    EXPECT_FALSE(fs::exists(root + "/plain.txt"));
    EXPECT_FALSE(fs::exists(root + "/a"));   // emptied, so removed
    EXPECT_EQ(fs::exists(root + "/locked/stuck.txt"), removalFails);
    EXPECT_TRUE(onServer("plain.txt"));      // only the local copies go

    ASSERT_TRUE(controller->shadowStore());
    EXPECT_TRUE(controller->shadowStore()->normalizedPathsToShadowMetadatas().empty());
    // The edited file survived but its record did not, so it now counts as a file that was never
    // synced.
    EXPECT_EQ(controller->stateForPath(root + "/edited.txt"), PathStateUnsynced);
    EXPECT_EQ(controller->pathActivityForPath(root + "/plain.txt"), PathActivityNone);
    // Opening the file a second time shows that the reset reached the disk and not just the store
    // in memory.
    auto reopened = ShadowStore::open(controller->persistentStorePath());
    ASSERT_TRUE(reopened);
    EXPECT_TRUE((*reopened)->normalizedPathsToShadowMetadatas().empty());
    EXPECT_FALSE(controller->openFolderPath());
    EXPECT_FALSE(controller->openFilePath());
    // Must come before the isLinked() check, which would itself refresh the value tested here.
    EXPECT_FALSE(coordinator->dbIsLinked());
    EXPECT_FALSE(coordinator->isLinked());
}

// The service no longer knows the tokens (the app was unlinked on the web site): the sync that
// meets it ends, the user is told once, and every local document stays.
TEST_F(SyncCoordinatorTest, ALinkTheServiceRefusesIsToldOnceAndKeepsTheDocuments) {
    write("notes.txt", "- kept\n");
    write("Sub/inner.txt", "- kept too\n");
    link();
    coordinator->beginFullSync();
    runSyncsToTheEnd();
    ASSERT_TRUE(onServer("Sub/inner.txt"));
    ASSERT_TRUE(presenter->syncErrors.empty());

    server.revokeAllTokens();
    server.expireAccessTokens();
    presenter->windowShown = false;   // said at the next chance a window can show it
    // The edit gives the next sync something to send, and the later modification time marks it as
    // changed.
    write("notes.txt", "- kept, edited\n");
    fs::last_write_time(root + "/notes.txt", fs::file_time_type::clock::now() + std::chrono::hours(1));
    coordinator->enqueueFolderSyncPathOperationRequest(root);
    runSyncsToTheEnd();
    EXPECT_FALSE(coordinator->isLinked());
    // The sync ended and the message was offered, but no window took it, so it is still due.
    EXPECT_TRUE(presenter->syncErrors.empty());

    presenter->windowShown = true;
    // This request is dropped for want of a link, yet it tells of the lost link before it gets to
    // that check.
    coordinator->enqueueFolderSyncPathOperationRequest(root);
    runSyncsToTheEnd();
    ASSERT_EQ(presenter->syncErrors.size(), 1u);
    EXPECT_EQ(presenter->syncErrors[0].title, u"Dropbox is no longer linked");
    EXPECT_NE(presenter->syncErrors[0].message.find(platform::u16(platform::processName()) + u"'s settings"),
              std::u16string::npos);
    coordinator->enqueueFolderSyncPathOperationRequest(root);
    coordinator->beginFullSync();   // says it is not linked, as before
    runUntilIdle();
    // Once shown, the message is not repeated by later requests. The full sync adds its own alert
    // about the missing link, counted separately.
    EXPECT_EQ(presenter->syncErrors.size(), 1u);
    EXPECT_EQ(presenter->cancelAlerts.size(), 1u);

    std::ifstream notes(root + "/notes.txt"), inner(root + "/Sub/inner.txt");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(notes), {}), "- kept, edited\n");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(inner), {}), "- kept too\n");
}

// Unlinking in the settings is the user's own doing: nothing to tell.
TEST_F(SyncCoordinatorTest, AnUnlinkByTheUserIsNotToldAsALostLink) {
    write("notes.txt", "- here\n");
    link();
    coordinator->enqueueFolderSyncPathOperationRequest(root);
    // Unlinks while a folder sync is still queued, so that sync has to end without its stop being
    // taken for a refused link.
    coordinator->unlink(true);
    runSyncsToTheEnd();
    // Would deliver a pending message if there were one, since telling comes before the link
    // check.
    coordinator->enqueueFolderSyncPathOperationRequest(root);
    runUntilIdle();
    EXPECT_TRUE(presenter->syncErrors.empty());
}

// Each case prepares a store file that cannot be used as it is, then checks what is told, whether
// syncing goes on and whether a damaged copy was set aside. The one link() serves every
// coordinator made here, because the Dropbox client is shared.
TEST_F(SyncCoordinatorTest, SyncRecordsThatCannotBeUsedAreToldOnceAtTheFirstSyncAWindowCanShow) {
    link();
    struct Case {
        const char* what;
        std::function<void(const std::string& store)> prepare;
        bool syncs;
        std::u16string title;
    } cases[] = {
        {"not a database: nothing syncs",
         [](const std::string& store) { std::ofstream(store) << "someone's notes, not sync records"; }, false,
         u"Syncing is off"},
        {"damaged: set aside and started afresh",
         [this](const std::string& store) {
             {
                 // The inner scope closes the store before the file is opened directly through
                 // SQLite.
                 auto records = ShadowStore::open(store);
                 ASSERT_TRUE(records.ok());
                 (*records)->shadowMetadataForNormalizedPath(u"/a/b.txt", true);
                 ASSERT_TRUE((*records)->save());
             }
             sqlite3* db = nullptr;
             ASSERT_EQ(sqlite3_open(store.c_str(), &db), SQLITE_OK);
             // Makes the record named a its own parent, a loop that no tree of paths can contain,
             // while the file stays a valid database.
             EXPECT_EQ(sqlite3_exec(db, "UPDATE shadow_metadata SET parent_id = id WHERE normalized_name = 'a'", nullptr,
                                    nullptr, nullptr),
                       SQLITE_OK);
             sqlite3_close(db);
         },
         true, u"Sync records rebuilt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string store = containerRoot() + "/Other.sqlite";
        // Both cases use the same file names, so what the previous one left is removed first.
        ShadowStore::removeFiles(store);
        ShadowStore::removeFiles(store + ".damaged");
        c.prepare(store);
        auto other = PathController::create(root, u"/Rellumo", store);
        ASSERT_TRUE(other);
        EXPECT_EQ(other->shadowStore() != nullptr, c.syncs);
        ASSERT_TRUE(other->shadowStoreError());
        auto shown = std::make_shared<FakePresenter>();
        auto otherCoordinator = SyncCoordinator::create(other, shown, {std::make_unique<platform::FakeReachability>(),
                                                                       std::make_unique<platform::FakeReachability>()});
        runUntilIdle();
        shown->windowShown = false;   // no window yet: told at the next chance
        otherCoordinator->enqueueSyncOperationsForVisiblePaths();
        // With a usable store this already queues the root. The requests after it only find that
        // operation again, as the loop does not run in between.
        otherCoordinator->enqueueFolderSyncPathOperationRequest(root);
        EXPECT_TRUE(shown->syncErrors.empty());
        shown->windowShown = true;
        otherCoordinator->enqueueFolderSyncPathOperationRequest(root);
        otherCoordinator->beginFullSync();
        // Both calls above come past the error; the second stays silent because the text has been
        // shown.
        ASSERT_EQ(shown->syncErrors.size(), 1u);
        EXPECT_EQ(shown->syncErrors[0].title, c.title);
        EXPECT_EQ(shown->syncErrors[0].message, other->shadowStoreError()->localizedDescription);
        // Either the one root sync shared by all the requests, or none when there is no store.
        EXPECT_EQ(other->syncQueues().folderSyncPathOperationOperationQueue.count(), c.syncs ? 1u : 0u);
        EXPECT_EQ(shown->presented, c.syncs ? 1 : 0);   // no progress alert for a sync that cannot run
        EXPECT_EQ(fs::exists(store + ".damaged"), c.syncs);
        // Cancelled and drained before the controller and its store go out of scope.
        other->syncQueues().cancelAll();
        runUntilIdle();
    }
}

TEST_F(SyncCoordinatorTest, ADownloadInFlightAtUnlinkWritesNothingWhenItsAnswerArrives) {
    link();
    // Placed on the server only, so the sync of the root has to download it.
    server.putFile("/Rellumo/late.txt", "late");
    // Shared and atomic, because the server's hook uses them from another thread and holds its own
    // references.
    auto downloading = std::make_shared<std::atomic<bool>>(false);
    auto answer = std::make_shared<std::atomic<bool>>(false);
    struct Answer {
        std::shared_ptr<std::atomic<bool>> flag;
        // Releases the waiting hook even when a failed ASSERT leaves the test early; otherwise it
        // would wait for ever and stopping the server in the teardown could hang.
        ~Answer() { *flag = true; }
    } answerOnExit{answer};
    server.setBeforeRequestHook([downloading, answer](const std::string& route) {
        if (route != "files/download") return;
        *downloading = true;
        platform::RunLoop::main().postFromAnyThread([] {});   // wakes the waiting test
        while (!*answer) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    });
    coordinator->beginFullSyncWithoutAlert();
    // Once this holds, the request has reached the server and its answer is held back, so the
    // unlink falls in the middle of the download.
    ASSERT_TRUE(loop().runUntil([&] { return downloading->load(); }, 30));

    coordinator->unlink(false);   // the client stays linked, so the answer does arrive
    EXPECT_FALSE(fs::exists(root + "/late.txt"));   // the empty placeholder went with the unlink
    *answer = true;
    // The get queue is checked separately, because isSyncInProgress() looks at the folder queue
    // only.
    ASSERT_TRUE(loop().runUntil(
        [&] { return controller->syncQueues().getOperationQueue.operations().empty() && !coordinator->isSyncInProgress(); },
        30));
    runUntilIdle();
    server.setBeforeRequestHook(nullptr);

    EXPECT_FALSE(fs::exists(root + "/late.txt"));
    ASSERT_TRUE(controller->shadowStore());
    EXPECT_TRUE(controller->shadowStore()->normalizedPathsToShadowMetadatas().empty());
    // The late answer must not leave even an unsaved change in the fresh store.
    EXPECT_FALSE(controller->shadowStore()->hasChanges());
}

}  // namespace
}  // namespace syncing
