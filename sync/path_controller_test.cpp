/*
 * Exercises PathController on real files in a test container, with keychain, sync services and
 * user interface replaced by fakes. Most tests build a controller through make(), act on it, run
 * the main loop and then compare the recorded notifications and folder sync requests with the
 * expected ones. Changes are posted on a later loop turn, so a test must turn the loop before it
 * looks at them. The last fixture instead joins a controller to a real coordinator and a local
 * Dropbox server, to show that a request made during a sync of the same folder is carried out
 * afterwards.
 */
#include "sync/path_controller.hpp"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>
#include <sstream>

#include "platform/foundation/file_manager.hpp"
#include "platform/foundation/identity.hpp"
#include "platform/foundation/notification_center.hpp"
#include "platform/foundation/path.hpp"
#include "platform/foundation/system_log.hpp"
#include "platform/foundation/text.hpp"
#include "platform/foundation/user_defaults.hpp"
#include "platform/services/dropbox/dropbox_client.hpp"
#include "platform/services/keychain/in_memory_keychain.hpp"
#include "platform/testing/test_context.hpp"
#include "platform/testing/services/fake_reachability.hpp"
#include "sync/shadow_store.hpp"
#include "sync/sync_coordinator.hpp"
#include "tools/dropbox-server/dropbox_server.hpp"
#include "tools/dropbox-server/testing/local_sign_in.hpp"

namespace syncing {
namespace {

namespace path = platform::path;
using platform::u16;
using platform::utf8;

// Runs no sync: it keeps each requested folder in call order, repeats included, so that a test can
// check exactly which requests an operation made.
class FakeSyncServices : public SyncServices {
public:
    std::vector<std::string> folderSyncs;
    bool isServerReachable() const override { return true; }
    void enqueueFolderSyncPathOperationRequest(const std::string& folder) override { folderSyncs.push_back(folder); }
};

// Plays the device and its window. Tests change the fields after the controller is made, and the
// next call sees the new values.
class FakeUI : public PathControllerUI {
public:
    Idiom deviceIdiom = Idiom::Pad;
    bool fullScreen = true;
    // Only "LOCALDOC" counts as the local document mode; another value, or none, does not.
    std::optional<std::string> mode;
    int endedEditing = 0;
    Idiom idiom() const override { return deviceIdiom; }
    bool windowIsFullScreen() const override { return fullScreen; }
    bool windowIsInLocalDocMode() const override { return mode == "LOCALDOC"; }
    void endTextEditing() override { ++endedEditing; }
};

// One posted "PathsChangedNotification": change key to its paths (moves as "from>to").
using Changes = std::map<std::string, std::vector<std::string>>;

// Installs an empty in-memory keychain before any controller exists, because the class set-up
// reads the keychain when the first one is created.
class PathControllerTest : public platform::TestContext {
protected:
    PathControllerTest()
        : keychain(static_cast<platform::InMemoryKeychain&>(
              platform::Keychain::install(std::make_unique<platform::InMemoryKeychain>()))) {}

    // Builds a controller with the default roots and store, wired to the fakes. Null when creation
    // fails. It replaces the observer, so one controller is followed at a time.
    std::shared_ptr<PathController> make() {
        auto controller = PathController::create();
        if (!controller) return nullptr;
        controller->setSyncServices(services);
        controller->setUserInterface(ui);
        // Filtered by sender: notifications from another controller are not recorded.
        observer = platform::NotificationCenter::defaultCenter().observe(
            std::string(PathsChangedNotification), controller.get(), [this](const platform::Notification& n) {
                Changes changes;
                for (const auto& [key, value] : n.userInfo)
                    for (const auto& item : *value.asArray())
                        changes[key].push_back(item.asString() ? utf8(*item.asString())
                                                               : utf8(*item.find(FromPathKey)->asString()) + ">" +
                                                                     utf8(*item.find(ToPathKey)->asString()));
                // A notification without changes is recorded too, as an empty map, so the size of
                // the list is the number of posts.
                posted.push_back(changes);
            });
        return controller;
    }

    std::string documents() { return platform::FileManager::shared().documents(); }
    std::string doc(std::string_view relative) { return path::append(documents(), relative); }
    // Replaces any earlier content. The temporary stream is closed at the end of the statement, so
    // the file is complete when the caller goes on. The parent folder must exist.
    static void write(const std::string& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }
    // A missing file reads as empty text, like an empty one; use exists() to tell them apart.
    static std::string read(const std::string& file) {
        std::stringstream s;
        s << std::ifstream(file, std::ios::binary).rdbuf();
        return s.str();
    }
    static bool exists(const std::string& file) { return platform::FileManager::shared().stat(file).exists; }
    // Reads under the process name, where the controller files its settings.
    std::optional<std::u16string> keychainValue(std::string_view key) {
        return keychain.get(platform::processName(), key);
    }

    platform::InMemoryKeychain& keychain;
    // The controller holds the services only weakly, so the fixture has to keep them alive.
    std::shared_ptr<FakeSyncServices> services = std::make_shared<FakeSyncServices>();
    std::shared_ptr<FakeUI> ui = std::make_shared<FakeUI>();
    platform::ObserverToken observer;
    std::vector<Changes> posted;
};

TEST_F(PathControllerTest, ClassSetUpRegistersSettingsAndCopiesThemToTheKeychain) {
    auto controller = make();
    ASSERT_TRUE(controller);
    auto& defaults = platform::UserDefaults::standard();
    // With nothing stored, the server root is a folder named after the process.
    const std::u16string serverRoot = u"/" + u16(platform::processName());
    EXPECT_TRUE(defaults.boolean(SyncAutomaticallyDefaultsKey));
    EXPECT_EQ(defaults.string(TextFileDefaultExtensionDefaultsKey), u"txt");
    EXPECT_EQ(defaults.string(ServerRootDefaultsKey), serverRoot);
    EXPECT_EQ(keychainValue(ServerRootDefaultsKey), serverRoot);
    EXPECT_EQ(keychainValue(TextFileExtensionsDefaultsKey), u"ft,nodewick,txt");
    EXPECT_EQ(controller->serverRoot(), serverRoot);
    EXPECT_EQ(controller->localRoot(), documents());
    EXPECT_TRUE(controller->shadowStore());
}

TEST_F(PathControllerTest, ClassSetUpConfiguresTheDropboxClientFromSettings) {
    auto& defaults = platform::UserDefaults::standard();
    // Set before the class set-up, which reads them when it configures the client.
    defaults.set(DropboxAppKeyDefaultsKey, platform::Value(u"app-key"));
    defaults.set(DropboxAPIBaseDefaultsKey, platform::Value(u"http://127.0.0.1:9"));
    // Called directly, since no controller is made here.
    PathController::classSetUp();
    ASSERT_TRUE(platform::DropboxClient::shared());
    const auto& config = platform::DropboxClient::shared()->config();
    EXPECT_EQ(config.appKey, "app-key");
    EXPECT_EQ(config.apiBase, "http://127.0.0.1:9");
    EXPECT_EQ(config.contentBase, platform::DropboxConfig().contentBase);   // unset: the service's own
    // Configuring the client does not sign anyone in.
    EXPECT_FALSE(platform::DropboxClient::authorized());
}

TEST_F(PathControllerTest, StoredKeychainValuesWin) {
    // Stored before make(), because the class set-up that copies keychain values into the settings
    // runs once per context.
    ASSERT_TRUE(keychain.set(platform::processName(), ServerRootDefaultsKey, u"/Elsewhere"));
    ASSERT_TRUE(keychain.set(platform::processName(), TextFileExtensionsDefaultsKey, u"md,txt"));
    auto controller = make();
    // The stored value reaches the settings as well as the controller.
    EXPECT_EQ(platform::UserDefaults::standard().string(ServerRootDefaultsKey), u"/Elsewhere");
    EXPECT_EQ(controller->serverRoot(), u"/Elsewhere");
    EXPECT_EQ(PathController::textFileTypes(), (std::set<std::u16string>{u"md", u"txt"}));
}

TEST_F(PathControllerTest, KeychainFailuresLeaveTheDefaultsInForce) {
    // Both directions fail, so the class set-up can neither read a stored root nor save one; the
    // controller must still come up.
    keychain.failReads(true);
    keychain.failWrites(platform::Error{"KeychainErrorDomain", 1, u"locked", {}});
    auto controller = make();
    ASSERT_TRUE(controller);
    EXPECT_EQ(controller->serverRoot(), u"/");   // nothing stored: the root folder
    // The new list takes effect in the settings although its keychain copy is refused.
    PathController::setTextFileTypes(u"md");
    EXPECT_EQ(platform::UserDefaults::standard().string(TextFileExtensionsDefaultsKey), u"md,txt");
    // Reads must work again here: only then does a missing value show that the write was lost.
    keychain.failReads(false);
    EXPECT_FALSE(keychainValue(TextFileExtensionsDefaultsKey));
}

TEST_F(PathControllerTest, SetTextFileTypes) {
    // The first input splits into "txt", "md", "txt", "" and "md". As a sorted set that is "",
    // "md", "txt", stored as ",md,txt". An empty input is one empty piece, which gives ",txt" once
    // the default extension is added.
    struct Case {
        std::u16string input, stored;
    } cases[] = {
        {u" TXT, md,txt,,Md ", u",md,txt"},   // trimmed, lower-cased, empty piece kept, no repeats, sorted
        {u"md", u"md,txt"},                  // the default extension is always there
        {u"Nodewick\n,ft", u"ft,nodewick,txt"},
        {u"", u",txt"},
    };
    for (const auto& c : cases) {
        PathController::setTextFileTypes(c.input);
        EXPECT_EQ(platform::UserDefaults::standard().string(TextFileExtensionsDefaultsKey), c.stored) << utf8(c.input);
        EXPECT_EQ(keychainValue(TextFileExtensionsDefaultsKey), c.stored);
    }
    // With an empty entry, files without an extension are text documents.
    PathController::setTextFileTypes(u",md");
    // "README" has the empty extension, which the list now holds. "MD" matches "md" because case
    // is ignored.
    EXPECT_FALSE(PathController::isPermanentPlaceholder("/a/README"));
    EXPECT_FALSE(PathController::isPermanentPlaceholder("/a/b.MD"));
    EXPECT_TRUE(PathController::isPermanentPlaceholder("/a/b.pdf"));
}

TEST_F(PathControllerTest, SetDefaultTextFileTypeAddsItToTheListAndIgnoresInvalidOnes) {
    // Works without a controller, since the class set-up runs first in each entry point.
    PathController::setDefaultTextFileType(u"md");
    EXPECT_EQ(PathController::defaultTextFileType(), u"md");
    // The new default joins the list in sorted place and the former one, "txt", stays in it.
    EXPECT_EQ(platform::UserDefaults::standard().string(TextFileExtensionsDefaultsKey), u"ft,md,nodewick,txt");
    // A settings field calls this on each keystroke: nothing half-typed or unusable is kept.
    for (std::u16string_view invalid : {u"", u"a,b", u"x y", u"t.gz", u"a/b", u"\n"}) {
        // Each value is refused for its own reason: empty, a comma, a space, a dot, a slash, a
        // line break. The last good extension stays in force.
        PathController::setDefaultTextFileType(invalid);
        EXPECT_EQ(PathController::defaultTextFileType(), u"md") << utf8(invalid);
    }
    EXPECT_EQ(platform::UserDefaults::standard().string(TextFileExtensionsDefaultsKey), u"ft,md,nodewick,txt");
}

TEST_F(PathControllerTest, PathTranslation) {
    auto controller = make();
    // Allowed because no account is linked; changing a set root while linked is a programming
    // error.
    controller->setServerRoot(u"/Notes");
    const std::string root = documents();
    // Each row gives a local path, whether it lies inside the root, its path key and its server
    // path. Outside the root the key is empty and the server path is the input, precomposed.
    struct Case {
        std::string local;
        bool inside;
        std::u16string normalized, server;
    } cases[] = {
        {root, true, u"/", u"/Notes"},
        {root + "/", true, u"/", u"/Notes"},
        // The key precomposes; the server path keeps the name as it is on disk.
        {root + "/Sub/A\xcc\x88.TXT", true, u"/sub/\u00e4.txt", u"/Notes/Sub/A\u0308.TXT"},
        {root + "2/a.txt", false, u"", u16(root + "2/a.txt")},          // a sibling sharing the prefix
        {root + "/../Documents2", false, u"", u16(root + "/../Documents2")},
        {"/elsewhere/A\xcc\x88", false, u"", u"/elsewhere/\u00c4"},     // unchanged but precomposed
    };
    for (const auto& c : cases) {
        EXPECT_EQ(controller->isInsideLocalRoot(c.local, true), c.inside) << c.local;
        EXPECT_EQ(controller->localPathToNormalized(c.local), c.normalized) << c.local;
        EXPECT_EQ(controller->localPathToServer(c.local), c.server) << c.local;
    }
    // The root itself counts as inside only when the caller allows it.
    EXPECT_FALSE(controller->isInsideLocalRoot(root, false));
    // The server root is matched without regard to case, "/notes" against "/Notes", while the rest
    // of the path keeps its case and its decomposed letter.
    EXPECT_EQ(controller->serverPathToLocal(u"/notes/Sub/A\u0308.txt"), root + "/Sub/A\xcc\x88.txt");
    // The server root alone gives the local root, with no slash at the end.
    EXPECT_EQ(controller->serverPathToLocal(u"/Notes"), root);
}

TEST_F(PathControllerTest, SetServerRootCleansTheName) {
    auto controller = make();
    // In the first input the backslash and the semicolon go, a leading slash is added and the
    // trailing one is dropped. An empty name becomes "/", and a decomposed letter is stored
    // precomposed.
    for (auto [input, stored] : {std::pair{u"Apps\\;/Notes/", u"/Apps/Notes"}, {u"", u"/"}, {u"/A\u0308", u"/\u00c4"}}) {
        controller->setServerRoot(input);
        EXPECT_EQ(controller->serverRoot(), stored);
    }
}

TEST_F(PathControllerTest, CreateItemFindsFreeNamesAndNeverReplaces) {
    auto controller = make();
    // The cases build on each other: each created item stays, so the second file and the second
    // folder must take the number 1.
    struct Case {
        bool folder;
        std::string expected;
    } cases[] = {{false, "Untitled.txt"}, {false, "Untitled 1.txt"}, {true, "Untitled Folder"}, {true, "Untitled Folder 1"}};
    for (const auto& c : cases) {
        auto made = controller->createItemAtPath(std::nullopt, c.folder);
        ASSERT_TRUE(made);
        EXPECT_EQ(*made, doc(c.expected));
        EXPECT_EQ(platform::FileManager::shared().stat(*made).isDirectory, c.folder);
    }
    EXPECT_EQ(read(doc("Untitled.txt")), "");
    // One call for each of the four creations so far.
    EXPECT_EQ(ui->endedEditing, 4);

    // With an open folder the new item goes there, and since that folder is empty the name is free
    // again without a number.
    controller->setOpenFolderPath(doc("Untitled Folder"));
    EXPECT_EQ(*controller->createItemAtPath(std::nullopt, false), doc("Untitled Folder/Untitled.txt"));

    write(doc("kept.txt"), "precious");
    // An existing file blocks both kinds, so asking for a folder cannot replace a document either.
    for (bool folder : {false, true}) {
        auto refused = controller->createItemAtPath(doc("kept.txt"), folder);
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.error().code, EEXIST);
    }
    // An existing folder is refused as well, not reported as made.
    EXPECT_FALSE(controller->createItemAtPath(doc("Untitled Folder"), true));
    EXPECT_EQ(read(doc("kept.txt")), "precious");

    // The last creation is still waiting; this turn of the loop posts it.
    runUntilIdle();
    std::vector<std::string> created;   // each creation flushes the one before
    for (auto& changes : posted)
        for (const auto& p : changes[std::string(CreatedPathsKey)]) created.push_back(p);
    EXPECT_EQ(created, (std::vector<std::string>{doc("Untitled.txt"), doc("Untitled 1.txt"), doc("Untitled Folder"),
                                                 doc("Untitled Folder 1"), doc("Untitled Folder/Untitled.txt")}));
    EXPECT_TRUE(services->folderSyncs.empty());   // creating queues no sync
}

TEST_F(PathControllerTest, ChangesOfOneTurnArriveTogether) {
    auto controller = make();
    // Three equal changes collapse into one entry. The state change of the same path on the next
    // line has another key and is kept.
    for (int i = 0; i < 3; ++i) controller->enqueuePathChangedNotification(doc("a.txt"), ModifiedPathsKey);
    controller->enqueuePathChangedNotification(doc("a.txt"), StateChangedPathsKey);
    controller->enqueueMovedPathNotification(doc("b.txt"), doc("c.txt"));
    // An equal move is dropped too, since both of its paths make up the entry.
    controller->enqueueMovedPathNotification(doc("b.txt"), doc("c.txt"));
    EXPECT_TRUE(posted.empty());   // not before the next turn
    runOneTurn();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0], (Changes{{std::string(ModifiedPathsKey), {doc("a.txt")}},
                                  {std::string(StateChangedPathsKey), {doc("a.txt")}},
                                  {std::string(MovedPathsKey), {doc("b.txt") + ">" + doc("c.txt")}}}));
    controller->enqueuePathChangedNotification(doc("a.txt"), ModifiedPathsKey);
    runOneTurn();
    EXPECT_EQ(posted.size(), 2u);   // a later turn opens a new batch
    // No further post is left scheduled once the second batch is out.
    expectNoPending();
}

// Items a folder's reconciliation left alone are in error, a record's own state notwithstanding,
// until the next reconciliation of that folder (and only of that folder) or an unlink.
TEST_F(PathControllerTest, UnsyncedItemsAreInErrorUntilTheirFolderIsReconciledAgain) {
    auto controller = make();
    // Gives "a.txt" a healthy record, so the test can tell the error laid over it from the
    // record's own state.
    auto synced = controller->shadowMetadataForLocalPath(doc("a.txt"), true);
    synced->setPathState(PathStateSynced);
    const platform::Error clash{"FolderSyncPathOperation", 2, u"clash", {}};
    const platform::Error collision{"FolderSyncPathOperation", 1, u"collision", {}};
    // "N.txt" and "n.txt" share the key "/n.txt", so this list of three makes two entries.
    controller->setUnsyncedItems(documents(),
                                 {{doc("a.txt"), clash}, {doc("N.txt"), collision}, {doc("n.txt"), collision}});
    // A second folder's list, which must survive the clearing of the first.
    controller->setUnsyncedItems(doc("Sub"), {{doc("Sub/b.txt"), clash}});
    runOneTurn();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0], (Changes{{std::string(StateChangedPathsKey),
                                   {doc("a.txt"), doc("N.txt"), doc("n.txt"), doc("Sub/b.txt")}}}));
    // "A.TXT" was never listed but is in error too, because the lookup goes by the lower-cased
    // key.
    for (const char* item : {"a.txt", "A.TXT", "N.txt", "n.txt", "Sub/b.txt"}) {
        EXPECT_EQ(controller->stateForPath(doc(item)), PathStateError) << item;
        EXPECT_TRUE(controller->errorForPath(doc(item))) << item;
    }
    EXPECT_EQ(controller->errorForPath(doc("a.txt"))->localizedDescription, u"clash");
    EXPECT_EQ(controller->errorForPath(doc("n.txt"))->localizedDescription, u"collision");

    // An empty list stands for a reconciliation that left nothing alone.
    controller->setUnsyncedItems(documents(), {});
    runOneTurn();
    ASSERT_EQ(posted.size(), 2u);
    const std::vector<std::string>& cleared = posted[1][std::string(StateChangedPathsKey)];
    // Compared as a set because the entries come out of an unordered map; the size check below
    // then rules out repeats.
    EXPECT_EQ(std::set<std::string>(cleared.begin(), cleared.end()),
              (std::set<std::string>{doc("a.txt"), doc("N.txt"), doc("n.txt")}));
    EXPECT_EQ(cleared.size(), 3u);
    // The record's state was covered, not changed, so it shows again. "n.txt" never had a record
    // and falls back to unsynced.
    EXPECT_EQ(controller->stateForPath(doc("a.txt")), PathStateSynced);
    EXPECT_FALSE(controller->errorForPath(doc("a.txt")));
    EXPECT_EQ(controller->stateForPath(doc("n.txt")), PathStateUnsynced);
    EXPECT_EQ(controller->stateForPath(doc("Sub/b.txt")), PathStateError) << "another folder's stay";

    // Unlinking forgets the unsynced items of all folders, "Sub" included.
    controller->resetShadowStore();
    EXPECT_EQ(controller->stateForPath(doc("Sub/b.txt")), PathStateUnsynced);
}

TEST_F(PathControllerTest, FolderSyncBroadcastsComeFromTheController) {
    auto controller = make();
    std::vector<std::string> seen;
    auto token = platform::NotificationCenter::defaultCenter().observe(
        std::string(BeginingFolderSyncNotification), controller.get(),
        [&](const platform::Notification& n) { seen.push_back(utf8(*n.userInfo.at(std::string(PathKey)).asString())); });
    controller->postFolderSyncNotification(BeginingFolderSyncNotification, doc("Sub"));
    // The observer listens for the beginning only, so this second notification must not reach it.
    controller->postFolderSyncNotification(EndingFolderSyncNotification, doc("Sub"));
    // No loop turn is needed: these notifications are posted at once, unlike the path changes.
    EXPECT_EQ(seen, std::vector<std::string>{doc("Sub")});
}

TEST_F(PathControllerTest, CreatingPostsPendingChangesFirst) {
    auto controller = make();
    controller->enqueuePathChangedNotification(doc("a.txt"), ModifiedPathsKey);
    // Creating posts the waiting batch before it queues its own change, so observers hear of the
    // edit before the new file.
    auto made = controller->createItemAtPath(std::nullopt, false);
    // Already there although the loop has not turned.
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0], (Changes{{std::string(ModifiedPathsKey), {doc("a.txt")}}}));
    runUntilIdle();
    // Two batches were opened, so two posts were scheduled on top of the immediate one. The first
    // to run takes the creation and the other sends an empty notification.
    ASSERT_EQ(posted.size(), 3u);
    EXPECT_EQ(posted[1], (Changes{{std::string(CreatedPathsKey), {*made}}}));
    EXPECT_TRUE(posted[2].empty());   // the earlier scheduled post finds nothing left
}

TEST_F(PathControllerTest, ReleasingCancelsTheScheduledPost) {
    auto controller = make();
    controller->enqueuePathChangedNotification(doc("a.txt"), ModifiedPathsKey);
    // Drops the last owner while a post is waiting; running the loop afterwards must reach neither
    // the controller nor the observer.
    controller.reset();
    runUntilIdle();
    EXPECT_TRUE(posted.empty());
}

TEST_F(PathControllerTest, MoveRenamesAndFollowsTheOpenItems) {
    auto controller = make();
    ASSERT_TRUE(platform::FileManager::shared().createDirectory(doc("Sub"), true));
    write(doc("notes.txt"), "n");
    controller->setOpenFilePath(doc("notes.txt"));
    // Both names have the same path key, yet this must pass as a rename and not be refused as an
    // existing target.
    ASSERT_TRUE(controller->moveItemAtPath(doc("notes.txt"), doc("Notes.txt")));   // case only
    EXPECT_EQ(read(doc("Notes.txt")), "n");
    EXPECT_FALSE(exists(doc("notes.txt")));
    // The remembered document follows the rename.
    EXPECT_EQ(controller->openFilePath(), doc("Notes.txt"));
    EXPECT_EQ(services->folderSyncs, std::vector<std::string>{documents()});   // one folder for both sides

    // Now the remembered folder itself is moved.
    controller->setOpenFolderPath(doc("Sub"));
    ASSERT_TRUE(controller->moveItemAtPath(doc("Sub"), doc("Other")));
    EXPECT_EQ(controller->openFolderPath(), doc("Other"));
    // Crossing folders asks for two syncs, the source's folder and then the target's. With one
    // request from each of the two earlier moves that makes four.
    ASSERT_TRUE(controller->moveItemAtPath(doc("Notes.txt"), doc("Other/Notes.txt")));
    EXPECT_EQ(services->folderSyncs, (std::vector<std::string>{documents(), documents(), documents(), doc("Other")}));
    runUntilIdle();
    // All three moves were queued before the loop turned, so they arrive in one batch, in the
    // order they were made.
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0][std::string(MovedPathsKey)],
              (std::vector<std::string>{doc("notes.txt") + ">" + doc("Notes.txt"), doc("Sub") + ">" + doc("Other"),
                                        doc("Notes.txt") + ">" + doc("Other/Notes.txt")}));

    // With automatic sync off the move itself still works, but the count of requests stays at
    // four.
    PathController::setSyncAutomatically(false);
    ASSERT_TRUE(controller->moveItemAtPath(doc("Other/Notes.txt"), doc("Notes.txt")));
    EXPECT_EQ(services->folderSyncs.size(), 4u);
}

TEST_F(PathControllerTest, MoveRefusals) {
    auto controller = make();
    // (Renaming folders the sync made is tested through a sync, in two_device_sync_test.cpp.)
    ASSERT_TRUE(platform::FileManager::shared().createDirectory(doc("Synced"), true));
    // A folder whose record still holds the content hash of the file it was synced as.
    ASSERT_TRUE(platform::FileManager::shared().createDirectory(doc("Was a file"), true));
    // The record says folder but still carries a file's content hash, the combination that blocks
    // a rename.
    auto wasAFile = controller->shadowMetadataForLocalPath(doc("Was a file"), true);
    wasAFile->setLastSyncIsDirectory(true);
    wasAFile->setLastSyncHash("0123abcd");
    const auto documentsError = PathController::documentsFolderCannotBeRenamedError();
    const auto syncedError = PathController::syncedFoldersCannotBeRenamedError();
    // The third row ends in "/.", which standardises to the root: the target is compared after
    // cleaning, not as typed.
    struct Case {
        std::string from, to;
        std::u16string description;
    } cases[] = {
        {documents(), doc("Renamed"), documentsError.localizedDescription},
        {doc("Synced"), documents(), documentsError.localizedDescription},
        {doc("Synced"), documents() + "/.", documentsError.localizedDescription},
        {doc("Was a file"), doc("Renamed"), syncedError.localizedDescription},
    };
    for (const auto& c : cases) {
        auto refused = controller->moveItemAtPath(c.from, c.to);
        ASSERT_FALSE(refused) << c.from << " -> " << c.to;
        // Refusals by the controller's own rules have code 1 and an empty domain, which sets them
        // apart from file system errors.
        EXPECT_EQ(refused.error().code, 1);
        EXPECT_EQ(refused.error().domain, "");
        EXPECT_EQ(refused.error().localizedDescription, c.description);
    }
    // No rule forbids this move; it fails in the file system, whose error is passed on.
    auto missing = controller->moveItemAtPath(doc("missing.txt"), doc("b.txt"));
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().domain, "NSPOSIXErrorDomain");
    EXPECT_TRUE(exists(doc("Synced")));
    EXPECT_TRUE(exists(doc("Was a file")));
    // A refused or failed move leaves no trace: no notification and no sync request.
    runUntilIdle();
    EXPECT_TRUE(posted.empty());
    EXPECT_TRUE(services->folderSyncs.empty());
}

TEST_F(PathControllerTest, RemoveQueuesTheParentsSync) {
    auto controller = make();
    ASSERT_TRUE(platform::FileManager::shared().createDirectory(doc("Sub"), true));
    write(doc("Sub/a.txt"), "a");
    ASSERT_TRUE(controller->removeItemAtPath(doc("Sub/a.txt")));
    EXPECT_FALSE(exists(doc("Sub/a.txt")));
    // The request names the folder that held the file, not the removed path.
    EXPECT_EQ(services->folderSyncs, std::vector<std::string>{doc("Sub")});
    // A second removal fails and adds neither a request nor a notification, which the single entry
    // below confirms.
    EXPECT_FALSE(controller->removeItemAtPath(doc("Sub/a.txt")));
    runUntilIdle();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0], (Changes{{std::string(RemovedPathsKey), {doc("Sub/a.txt")}}}));
}

TEST_F(PathControllerTest, WithoutAStoreNoFolderSyncIsQueued) {
    // A plain file where the store's folder should be, so the store can be neither opened nor
    // made.
    write(path::append(containerRoot(), "blocker"), "");
    auto controller = PathController::create(std::nullopt, std::nullopt, path::append(containerRoot(), "blocker/store.sqlite"));
    // A missing store does not stop the controller from being created; it is reported through
    // shadowStoreError().
    ASSERT_TRUE(controller);
    // Set by hand because make() would use the default store path.
    controller->setSyncServices(services);
    EXPECT_FALSE(controller->shadowStore());
    EXPECT_TRUE(controller->shadowStoreError());
    write(doc("a.txt"), "a");
    // Local file work goes on without records, but no sync is asked for.
    ASSERT_TRUE(controller->removeItemAtPath(doc("a.txt")));
    EXPECT_TRUE(services->folderSyncs.empty());
}

TEST_F(PathControllerTest, RemoveUnchangedItemsKeepsEditsAndLocalOnlyItems) {
    auto controller = make();
    auto& files = platform::FileManager::shared();
    ASSERT_TRUE(files.createDirectory(doc("Synced/Inner"), true));
    ASSERT_TRUE(files.createDirectory(doc("Local"), true));
    // Each file holds its own name, so none of these counts as an empty placeholder.
    for (const char* name : {"Synced/same.txt", "Synced/edited.txt", "Synced/Inner/same.txt", "Local/x.txt", "unknown.txt"})
        write(doc(name), name);
    // Placeholders still empty, and one whose download failed and which the user then typed into.
    write(doc("Synced/placeholder.pdf"), "");
    write(doc("Synced/pending.txt"), "");
    write(doc("Synced/typed into.txt"), "- typed while the download had failed\n");
    // Gives the file a record whose last-synced date equals its modification time, or differs from
    // it by one nanosecond, which is enough to count as an edit.
    auto synced = [&](const std::string& relative, bool sameTime) {
        auto record = controller->shadowMetadataForLocalPath(doc(relative), true);
        record->setLastSyncDate(files.stat(doc(relative)).mtimeNs + (sameTime ? 0 : 1));
    };
    synced("Synced/same.txt", true);
    synced("Synced/edited.txt", false);
    synced("Synced/Inner/same.txt", true);
    // One placeholder is known by its path state and the next by its mark alone; either is enough
    // while the file is empty.
    controller->shadowMetadataForLocalPath(doc("Synced/placeholder.pdf"), true)->setPathState(PathStatePermanentPlaceholder);
    controller->shadowMetadataForLocalPath(doc("Synced/pending.txt"), true)->setPlaceholderMark(PlaceholderMark::Temporary);
    // Has both the state and the mark of a placeholder, but also content, so it must be kept.
    auto typedInto = controller->shadowMetadataForLocalPath(doc("Synced/typed into.txt"), true);
    typedInto->setPathState(PathStateTemporaryPlaceholder);
    typedInto->setPlaceholderMark(PlaceholderMark::Temporary);
    // The folder id is what marks a folder as synced, so these two may go once they are empty.
    controller->shadowMetadataForLocalPath(doc("Synced"), true)->setLastSyncID("id:1");
    controller->shadowMetadataForLocalPath(doc("Synced/Inner"), true)->setLastSyncID("id:2");
    controller->shadowMetadataForLocalPath(doc("Local"), true);   // a record without folder id

    // The result says whether nothing is left at the path, so a missing item gives true. "Synced"
    // gives false because two files stay, while "Inner" loses its only file and goes.
    struct Case {
        std::string relative;
        bool removedAll;
        std::vector<std::string> gone, kept;
    } cases[] = {
        {"missing.txt", true, {}, {}},
        {"unknown.txt", false, {}, {"unknown.txt"}},
        {"Local", false, {}, {"Local/x.txt"}},
        {"Synced", false, {"Synced/same.txt", "Synced/placeholder.pdf", "Synced/pending.txt", "Synced/Inner"},
         {"Synced/edited.txt", "Synced/typed into.txt"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(controller->removeUnchangedItemsAtPath(doc(c.relative)), c.removedAll) << c.relative;
        for (const auto& gone : c.gone) EXPECT_FALSE(exists(doc(gone))) << gone;
        for (const auto& kept : c.kept) EXPECT_TRUE(exists(doc(kept))) << kept;
    }
    EXPECT_EQ(read(doc("Synced/typed into.txt")), "- typed while the download had failed\n");
    // Removed straight through the file manager, so these two add no notification to the batch
    // checked below.
    ASSERT_TRUE(files.remove(doc("Synced/edited.txt")));
    ASSERT_TRUE(files.remove(doc("Synced/typed into.txt")));
    EXPECT_TRUE(controller->removeUnchangedItemsAtPath(doc("Synced")));   // empty now: the folder goes too
    EXPECT_FALSE(exists(doc("Synced")));
    runUntilIdle();
    ASSERT_EQ(posted.size(), 1u);
    // Three files in "Synced", the file in "Inner", then "Inner" and "Synced" themselves: each
    // removed item is reported, not just the top one.
    EXPECT_EQ(posted[0][std::string(RemovedPathsKey)].size(), 6u);
}

TEST_F(PathControllerTest, RememberedFolderAndDocumentByDevice) {
    auto controller = make();
    using Idiom = PathControllerUI::Idiom;
    // The last two columns say whether the remembered document survives setting the folder, and
    // whether the folder survives setting the document.
    struct Case {
        Idiom idiom;
        bool fullScreen;
        std::optional<std::string> mode;
        bool fileKeptAfterFolder, folderKeptAfterFile;
    } cases[] = {
        {Idiom::Phone, true, "LOCALDOC", false, false},
        {Idiom::Pad, true, "LOCALDOC", true, true},
        {Idiom::Pad, false, "LOCALDOC", false, true},   // split view over the local folder
        {Idiom::Pad, false, "NEWCLOUD", true, true},
        {Idiom::Pad, false, std::nullopt, true, true},
    };
    for (const auto& c : cases) {
        ui->deviceIdiom = c.idiom;
        ui->fullScreen = c.fullScreen;
        ui->mode = c.mode;
        // The document is set first so that setting the folder has something to forget. Then the
        // document is set again, to see what that does to the folder.
        controller->setOpenFilePath(doc("Sub/a.txt"));
        controller->setOpenFolderPath(doc("Sub"));
        EXPECT_EQ(controller->openFolderPath(), doc("Sub"));
        EXPECT_EQ(controller->openFilePath().has_value(), c.fileKeptAfterFolder);
        controller->setOpenFilePath(doc("Sub/a.txt"));
        EXPECT_EQ(controller->openFilePath(), doc("Sub/a.txt"));
        EXPECT_EQ(controller->openFolderPath().has_value(), c.folderKeptAfterFile);
    }
    // Kept relative to the server root, in the shared defaults.
    EXPECT_EQ(platform::UserDefaults::standard().string(OpenFilePathKey), u"/Sub/a.txt");
    // No path forgets the document.
    controller->setOpenFilePath(std::nullopt);
    EXPECT_FALSE(controller->openFilePath());
    controller->setOpenFolderPath("/outside/Sub");   // not the local folder's: not remembered
    // The value from the last case stands: a refused path does not clear what was remembered.
    EXPECT_EQ(controller->openFolderPath(), doc("Sub"));
}

TEST_F(PathControllerTest, LocalRootThatCannotBeMadeFailsWithALogLine) {
    std::vector<std::string> lines;
    // The hook collects the system log's lines. The earlier one is put back before the assertions,
    // so a failed check cannot leave this one installed.
    auto previous = platform::setSystemLogHook([&](std::u16string_view line) { lines.push_back(utf8(line)); });
    // A plain file cannot hold a folder, so the local root below it cannot be made.
    write(path::append(containerRoot(), "file"), "");
    EXPECT_FALSE(PathController::create(path::append(containerRoot(), "file/Documents")));
    platform::setSystemLogHook(previous);
    ASSERT_EQ(lines.size(), 1u);
    // Finding the text at position 0 means that the line starts with it.
    EXPECT_EQ(lines[0].rfind("[ERROR] ", 0), 0u);
    EXPECT_NE(lines[0].find("Failed to create local directory for"), std::string::npos);
}

// Against the local server, with the coordinator that drops a request while a sync of the folder waits or runs.
class PathControllerHeldSyncTest : public platform::TestContext {
protected:
    // The order matters. The controller is created first, with its server root, because that root
    // may not change once an account is linked. Creating it also configures the client from the
    // settings, so the local server's configuration has to be set up afterwards. Linking comes
    // last.
    PathControllerHeldSyncTest() : TestContext(platform::DispatchMode::Threads) {
        platform::Keychain::install(std::make_unique<platform::InMemoryKeychain>());
        root = containerRoot() + "/Docs";
        std::filesystem::create_directories(root);
        controller = PathController::create(root, u"/Rellumo", containerRoot() + "/Shadow.sqlite");
        coordinator = SyncCoordinator::create(controller, std::make_shared<QuietPresenter>(),
                                              {std::make_unique<platform::FakeReachability>(),
                                               std::make_unique<platform::FakeReachability>()});
        runUntilIdle();
        EXPECT_TRUE(server.start());
        platform::DropboxClient::setup(signIn.config());
        EXPECT_TRUE(signIn.link());
    }
    ~PathControllerHeldSyncTest() override {
        // The hook refers to variables of the test body, which are gone by now, so it is removed
        // before the queues are emptied.
        server.setBeforeRequestHook(nullptr);
        // Queued steps are cancelled and the loop drained before the client is shut down, and the
        // server stops last, after everything that talks to it.
        controller->syncQueues().cancelAll();
        runUntilIdle();
        platform::DropboxClient::shutdown();
        signIn.waitForBrowser();
        server.stop();
    }

    // Shows nothing and answers each error with true, so no sync waits for a user.
    class QuietPresenter final : public SyncPresenter {
    public:
        void presentFullSyncAlert(const std::u16string&, const std::u16string&, std::function<void()>) override {}
        void setFullSyncAlertMessage(const std::u16string&) override {}
        void dismissFullSyncAlert() override {}
        void presentCancelAlert(const std::u16string&, const std::u16string&) override {}
        void setNetworkActivityIndicatorVisible(bool) override {}
        bool presentSyncError(const std::u16string&, const std::u16string&) override { return true; }
    };

    // Declared before the sign-in, which refers to it, so that it is built first and destroyed
    // last.
    tools::DropboxServer server;
    tools::LocalSignIn signIn{server, "RellumoHeldSyncTest"};
    std::string root;
    std::shared_ptr<PathController> controller;
    std::shared_ptr<SyncCoordinator> coordinator;
};

TEST_F(PathControllerHeldSyncTest, AFileWrittenWhileItsFolderSyncsGoesUpWithASyncAfterIt) {
    std::ofstream(root + "/First.txt") << "- first\n";
    // The folder is read before its listing is asked for: a file saved now is one that sync has not seen.
    std::atomic<bool> listing{false}, saved{false};
    server.setBeforeRequestHook([&](const std::string& route) {
        // Only the first listing request is held up: the exchange returns false once and true from
        // then on, so the later sync passes freely.
        if (route != "files/list_folder" || listing.exchange(true)) return;
        // An empty task, posted to wake the main loop so that it looks at the flag again.
        platform::RunLoop::main().postFromAnyThread([] {});
        while (!saved) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    });
    // Starts the first sync, which reads the folder while it holds only "First.txt".
    controller->enqueueFolderSyncPathOperationRequest(root);
    ASSERT_TRUE(loop().runUntil([&] { return listing.load(); }, 60));
    // Written while that sync is stopped at its listing, after it has read the folder.
    std::ofstream(root + "/Second.txt") << "- saved during the sync\n";
    // As a save does.
    controller->enqueueFolderSyncPathOperationRequest(root);
    // Lets the stopped listing go on, and with it the first sync.
    saved = true;

    EXPECT_TRUE(loop().runUntil([&] { return server.entry("/Rellumo/Second.txt").has_value(); }, 60))
        << "the file saved during the sync waits for some later sync";
    // The first sync's own file must have gone up as well; the held request adds to that sync and
    // does not replace it.
    EXPECT_TRUE(server.entry("/Rellumo/First.txt").has_value());
    // Nothing is left waiting, and no sync follows without cause.
    ASSERT_TRUE(loop().runUntil([&] { return !coordinator->isSyncInProgress(); }, 60));
    // Drains what is left and looks again, since a request still held would start another sync
    // here.
    runUntilIdle();
    EXPECT_FALSE(coordinator->isSyncInProgress());
}

}  // namespace
}  // namespace syncing
