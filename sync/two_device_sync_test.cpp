// Two devices (two path controllers with their own local roots and stores)
// reconcile one Dropbox folder on the local server, which also plays a third
// device and injects failures.

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include "platform/foundation/file_manager.hpp"
#include "platform/foundation/notification_center.hpp"
#include "platform/foundation/path.hpp"
#include "platform/foundation/run_loop.hpp"
#include "platform/foundation/text.hpp"
#include "platform/services/dropbox/dropbox_client.hpp"
#include "platform/services/keychain/in_memory_keychain.hpp"
#include "platform/testing/test_context.hpp"
#include "support/shared_string_flags.hpp"
#include "sync/conflict_names.hpp"
#include "sync/folder_sync_path_operation.hpp"
#include "sync/get_path_operation.hpp"
#include "sync/path_controller.hpp"
#include "sync/shadow_store.hpp"
#include "sync/sync_services.hpp"
#include "tools/dropbox-server/dropbox_server.hpp"
#include "tools/dropbox-server/testing/local_sign_in.hpp"

namespace syncing {
namespace {

namespace fs = std::filesystem;

// Dropbox always reachable; the folder syncs the controller asks for are noted, not run.
class TestSyncServices final : public SyncServices {
public:
    bool isServerReachable() const override { return true; }
    void enqueueFolderSyncPathOperationRequest(const std::string& folder) override { requested.push_back(folder); }
    std::vector<std::string> requested;
};

struct Device {
    std::string root;
    std::shared_ptr<PathController> controller;
    std::shared_ptr<TestSyncServices> services;
};

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}
void writeAll(const std::string& path, const std::string& content) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
}

// Relative path → content of every file below root.
std::map<std::string, std::string> tree(const std::string& root) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file()) files[fs::relative(entry.path(), root).string()] = readAll(entry.path().string());
    return files;
}

class TwoDeviceSyncTest : public platform::TestContext {
protected:
    // Mirrored on disk, a test can read the whole server tree; in memory only, the server
    // takes names the local file system cannot.
    explicit TwoDeviceSyncTest(bool serverOnDisk = true) : TestContext(platform::DispatchMode::Threads) {
        platform::Keychain::install(std::make_unique<platform::InMemoryKeychain>());
        if (serverOnDisk) {
            fs::create_directories(serverFolder());
            EXPECT_TRUE(server.serveFolder(serverFolder()));
        }
        EXPECT_TRUE(server.start());
        a = makeDevice("A");
        b = makeDevice("B");
        // After the path controllers' class set-up, which sets up the client for the real service.
        platform::DropboxClient::setup(signIn.config());
        EXPECT_TRUE(signIn.link());
    }
    ~TwoDeviceSyncTest() override {
        a.controller->syncQueues().cancelAll();
        b.controller->syncQueues().cancelAll();
        platform::DropboxClient::shutdown();
        signIn.waitForBrowser();
        server.stop();
    }

    Device makeDevice(const std::string& name) {
        Device device;
        device.root = containerRoot() + "/" + name;
        fs::create_directories(device.root);
        device.controller = PathController::create(device.root, u"/Rellumo", containerRoot() + "/" + name + ".sqlite");
        EXPECT_TRUE(device.controller && device.controller->shadowStore());
        device.services = std::make_shared<TestSyncServices>();
        device.controller->setSyncServices(device.services);
        return device;
    }

    // One folder sync, run to its end; its error, if any.
    std::optional<platform::Error> sync(Device& device, const std::string& relative = "") {
        const std::string folder = relative.empty() ? device.root : device.root + "/" + relative;
        auto op = FolderSyncPathOperation::make(folder, device.controller);
        device.controller->syncQueues().folderSyncPathOperationOperationQueue.add(op);
        EXPECT_TRUE(loop().runUntil([&] { return op->isFinished(); }, 300)) << "sync of " << folder << " hangs";
        runUntilIdle();
        auto record = device.controller->shadowMetadataForLocalPath(folder, false);
        if (record && record->pathState() == PathStateError) return record->pathError();
        return std::nullopt;
    }
    void expectSyncs(Device& device, const std::string& relative = "") {
        auto error = sync(device, relative);
        EXPECT_FALSE(error) << (error ? platform::utf8(error->localizedDescription) : "");
    }

    std::string serverFolder() const { return containerRoot() + "/Server"; }
    // The content of a server file, or "(missing)".
    std::string serverContent(const std::string& path) const {
        auto entry = server.entry(path);
        return entry ? entry->content : "(missing)";
    }

    tools::DropboxServer server;
    tools::LocalSignIn signIn{server, "RellumoSyncTest"};
    Device a, b;
};

TEST_F(TwoDeviceSyncTest, EditsOnBothDevicesMergeAndConverge) {
    writeAll(a.root + "/notes.txt", "one\ntwo\nthree\n");
    expectSyncs(a);
    expectSyncs(b);
    ASSERT_EQ(readAll(b.root + "/notes.txt"), "one\ntwo\nthree\n");

    writeAll(a.root + "/notes.txt", "one\ntwo\nTHREE\n");
    writeAll(b.root + "/notes.txt", "ONE\ntwo\nthree\n");
    expectSyncs(a);
    expectSyncs(b);   // merges and uploads the merged text in its clean-up pass
    expectSyncs(a);
    EXPECT_EQ(readAll(a.root + "/notes.txt"), "ONE\ntwo\nTHREE\n");
    EXPECT_EQ(tree(a.root), tree(b.root));
    EXPECT_EQ(server.entry("/Rellumo/notes.txt")->content, "ONE\ntwo\nTHREE\n");

    // Nothing changed: a further pass sends no upload or download.
    server.clearRequestLog();
    expectSyncs(a);
    EXPECT_EQ(server.requestCount("files/upload") + server.requestCount("files/download"), 0);

    // The same line changed on both: the later device keeps its text as a conflicted copy.
    writeAll(a.root + "/notes.txt", "ONE\ntwo\nTHREE from a\n");
    writeAll(b.root + "/notes.txt", "ONE\ntwo\nTHREE from b\n");
    expectSyncs(a);
    expectSyncs(b);
    expectSyncs(a);
    const std::string copy = platform::utf8(conflictNameForNameInNormalizedSet({}, u"notes.txt", ConflictMessage::now()));
    EXPECT_EQ(readAll(b.root + "/notes.txt"), "ONE\ntwo\nTHREE from a\n");
    EXPECT_EQ(readAll(b.root + "/" + copy), "ONE\ntwo\nTHREE from b\n");
    EXPECT_EQ(tree(a.root), tree(b.root));
}

TEST_F(TwoDeviceSyncTest, AnEditMadeElsewhereDuringTheUploadIsMergedNotOverwritten) {
    writeAll(a.root + "/list.txt", "milk\nbread\neggs\n");
    expectSyncs(a);
    writeAll(a.root + "/list.txt", "milk\nbread\neggs\ntea\n");
    bool played = false;
    server.setBeforeRequestHook([&](const std::string& route) {
        if (route == "files/upload" && !played) {
            played = true;
            server.putFile("/Rellumo/list.txt", "oat milk\nbread\neggs\n");
        }
    });
    expectSyncs(a);
    server.setBeforeRequestHook(nullptr);
    EXPECT_EQ(server.entry("/Rellumo/list.txt")->content, "oat milk\nbread\neggs\ntea\n");
    EXPECT_EQ(readAll(a.root + "/list.txt"), "oat milk\nbread\neggs\ntea\n");
}

TEST_F(TwoDeviceSyncTest, DeletionsKeepWhatTheRecordsDoNotKnow) {
    fs::create_directories(a.root + "/Sub");
    writeAll(a.root + "/Sub/a.txt", "a\n");
    writeAll(a.root + "/gone.txt", "gone\n");
    expectSyncs(a);
    expectSyncs(a, "Sub");

    // Gone on the server already when the deletion arrives: that is success.
    fs::remove(a.root + "/gone.txt");
    server.removePath("/Rellumo/gone.txt");
    // Another device adds a file of a type this app does not sync; then this device removes the folder.
    server.putFile("/Rellumo/Sub/photo.jpg", "jpeg");
    fs::remove_all(a.root + "/Sub");
    expectSyncs(a);
    EXPECT_FALSE(server.entry("/Rellumo/gone.txt"));
    // What this device knew goes; what it never saw stays, with its folder.
    EXPECT_TRUE(server.entry("/Rellumo/Sub/photo.jpg"));
    EXPECT_FALSE(server.entry("/Rellumo/Sub/a.txt"));
    EXPECT_TRUE(fs::is_directory(a.root + "/Sub"));   // made again, for its own sync to fill
    expectSyncs(a, "Sub");
    EXPECT_FALSE(fs::exists(a.root + "/Sub/a.txt"));
}

TEST_F(TwoDeviceSyncTest, ListingsOfManyPagesAndMissingSubfolders) {
    server.setDefaultPageLimit(2);
    for (int i = 0; i < 5; ++i) writeAll(a.root + "/f" + std::to_string(i) + ".txt", std::to_string(i) + "\n");
    expectSyncs(a);
    expectSyncs(b);
    EXPECT_EQ(tree(b.root).size(), 5u);
    expectSyncs(b);
    EXPECT_EQ(tree(b.root).size(), 5u);
    EXPECT_TRUE(server.entry("/Rellumo/f4.txt"));

    // A local folder that cannot be read is an error, not a deletion of everything.
    fs::remove_all(b.root);
    EXPECT_TRUE(sync(b));
    EXPECT_TRUE(server.entry("/Rellumo/f0.txt"));
    fs::create_directories(b.root);

    // A subfolder gone on the server: the sync of its parent is asked for, nothing else moves.
    fs::create_directories(b.root + "/Old");
    EXPECT_FALSE(sync(b, "Old"));
    EXPECT_EQ(b.services->requested, std::vector<std::string>{b.root});
}

TEST_F(TwoDeviceSyncTest, AFailedPlaceholderDownloadIsFetchedAfterARelaunchNotUploadedEmpty) {
    writeAll(a.root + "/plan.txt", "the plan\n");
    expectSyncs(a);
    // Every attempt of B's download fails: the empty placeholder stays behind.
    server.injectFault("files/download", tools::Fault{tools::Fault::ServerError, 4, 1, ""});
    EXPECT_TRUE(sync(b));
    ASSERT_TRUE(fs::exists(b.root + "/plan.txt"));
    EXPECT_EQ(fs::file_size(b.root + "/plan.txt"), 0u);

    b.controller->syncQueues().cancelAll();
    b = Device{};   // relaunch: states start afresh, the records stay
    b = makeDevice("B");
    expectSyncs(b);
    EXPECT_EQ(readAll(b.root + "/plan.txt"), "the plan\n");
    EXPECT_EQ(server.entry("/Rellumo/plan.txt")->content, "the plan\n");
}

TEST_F(TwoDeviceSyncTest, AnEmptiedLocalFolderIsRefilledNotMirroredAsDeletions) {
    for (const char* name : {"a.txt", "b.txt", "c.txt"}) writeAll(a.root + "/" + name, std::string(name) + "\n");
    expectSyncs(a);
    for (const char* name : {"a.txt", "b.txt", "c.txt"}) fs::remove(a.root + "/" + name);
    expectSyncs(a);
    EXPECT_TRUE(server.entry("/Rellumo/a.txt") && server.entry("/Rellumo/b.txt") && server.entry("/Rellumo/c.txt"));
    EXPECT_EQ(readAll(a.root + "/b.txt"), "b.txt\n");
}

TEST_F(TwoDeviceSyncTest, AFolderEmptiedThroughTheAppIsEmptiedOnTheServer) {
    fs::create_directories(a.root + "/F");
    for (const char* name : {"a.txt", "b.txt", "c.txt", "d.txt"}) writeAll(a.root + "/F/" + name, std::string(name) + "\n");
    expectSyncs(a);
    expectSyncs(a, "F");
    for (const char* name : {"a.txt", "b.txt"}) ASSERT_TRUE(a.controller->removeItemAtPath(a.root + "/F/" + name));
    expectSyncs(a, "F");
    // The rest is removed in the app too, but the app quits before it syncs: the removal is remembered.
    for (const char* name : {"c.txt", "d.txt"}) ASSERT_TRUE(a.controller->removeItemAtPath(a.root + "/F/" + name));
    a.controller->syncQueues().cancelAll();
    a = Device{};
    a = makeDevice("A");
    expectSyncs(a, "F");
    for (const char* name : {"a.txt", "b.txt", "c.txt", "d.txt"}) {
        EXPECT_FALSE(server.entry(std::string("/Rellumo/F/") + name)) << name;
        EXPECT_FALSE(fs::exists(a.root + "/F/" + name)) << name;
    }
}

TEST_F(TwoDeviceSyncTest, AFolderTheServerEmptiedStillTakesWhatChangedHere) {
    fs::create_directories(a.root + "/F");
    writeAll(a.root + "/F/edited.txt", "one\n");
    writeAll(a.root + "/F/unchanged.txt", "two\n");
    expectSyncs(a);
    expectSyncs(a, "F");
    expectSyncs(b);
    expectSyncs(b, "F");
    // A removes both, so the server folder is left empty.
    for (const char* name : {"edited.txt", "unchanged.txt"}) ASSERT_TRUE(a.controller->removeItemAtPath(a.root + "/F/" + name));
    expectSyncs(a, "F");
    ASSERT_TRUE(fs::is_empty(serverFolder() + "/Rellumo/F"));

    writeAll(b.root + "/F/edited.txt", "one\nedited on B\n");
    // A new document whose first upload fails, every retry too.
    writeAll(b.root + "/F/new.txt", "new on B\n");
    server.injectFault("files/upload", tools::Fault{tools::Fault::ServerError, 8, 1, ""});
    EXPECT_TRUE(sync(b, "F"));
    server.injectFault("files/upload", tools::Fault{tools::Fault::ServerError, 0, 1, ""});
    ASSERT_FALSE(server.entry("/Rellumo/F/new.txt"));

    expectSyncs(b, "F");
    EXPECT_EQ(serverContent("/Rellumo/F/edited.txt"), "one\nedited on B\n");
    EXPECT_EQ(serverContent("/Rellumo/F/new.txt"), "new on B\n");
    // Kept as it is: an unchanged file the server folder no longer holds stays here.
    EXPECT_EQ(readAll(b.root + "/F/unchanged.txt"), "two\n");
    EXPECT_FALSE(server.entry("/Rellumo/F/unchanged.txt"));
}

TEST_F(TwoDeviceSyncTest, ASubfolderDeletedOnTheServerInAnEmptiedFolderStillTakesANewDocument) {
    fs::create_directories(a.root + "/F/G");
    writeAll(a.root + "/F/G/old.txt", "old\n");
    expectSyncs(a);
    expectSyncs(a, "F");
    expectSyncs(a, "F/G");
    expectSyncs(b);
    expectSyncs(b, "F");
    expectSyncs(b, "F/G");
    writeAll(b.root + "/F/G/new.txt", "written on B\n");
    server.removePath("/Rellumo/F/G");   // F is empty on the server now

    // G is gone on the server: its sync asks for F's.
    EXPECT_FALSE(sync(b, "F/G"));
    EXPECT_EQ(b.services->requested, std::vector<std::string>{b.root + "/F"});
    expectSyncs(b, "F");
    expectSyncs(b, "F/G");
    EXPECT_EQ(serverContent("/Rellumo/F/G/new.txt"), "written on B\n");
    EXPECT_FALSE(fs::exists(b.root + "/F/G/old.txt"));   // deleted elsewhere, unchanged here
    EXPECT_FALSE(server.entry("/Rellumo/F/G/old.txt"));
}

TEST_F(TwoDeviceSyncTest, AFolderRenamedOrDeletedHereDoesNotComeBack) {
    for (const char* folder : {"Renamed", "Deleted"}) {
        fs::create_directories(a.root + "/" + folder + "/Inner");
        writeAll(a.root + "/" + folder + "/one.txt", "one\n");
        writeAll(a.root + "/" + folder + "/Inner/two.txt", "two\n");
    }
    expectSyncs(a);
    for (const char* folder : {"Renamed", "Deleted"}) {
        expectSyncs(a, folder);
        expectSyncs(a, std::string(folder) + "/Inner");
    }
    // Another device adds a document to Deleted/Inner that this one has not seen.
    server.putFile("/Rellumo/Deleted/Inner/theirs.txt", "theirs\n");

    fs::rename(a.root + "/Renamed", a.root + "/Moved");   // outside the app, which refuses it
    ASSERT_TRUE(a.controller->removeItemAtPath(a.root + "/Deleted"));
    expectSyncs(a);
    expectSyncs(a, "Moved");
    expectSyncs(a, "Moved/Inner");
    expectSyncs(a);   // the folder kept for what this device had not seen comes down
    expectSyncs(a, "Deleted");
    expectSyncs(a, "Deleted/Inner");

    EXPECT_FALSE(server.entry("/Rellumo/Renamed"));
    EXPECT_FALSE(fs::exists(a.root + "/Renamed"));
    EXPECT_EQ(serverContent("/Rellumo/Moved/Inner/two.txt"), "two\n");
    // What this device knew it deleted stays deleted; what it had not seen stays, with its folders.
    EXPECT_FALSE(server.entry("/Rellumo/Deleted/one.txt"));
    EXPECT_FALSE(server.entry("/Rellumo/Deleted/Inner/two.txt"));
    EXPECT_EQ(serverContent("/Rellumo/Deleted/Inner/theirs.txt"), "theirs\n");
    EXPECT_EQ(tree(a.root), (std::map<std::string, std::string>{{"Deleted/Inner/theirs.txt", "theirs\n"},
                                                                 {"Moved/Inner/two.txt", "two\n"},
                                                                 {"Moved/one.txt", "one\n"}}));
}

TEST_F(TwoDeviceSyncTest, AFolderTheSyncMadeIsRenamedOnTheServerWithWhatItHolds) {
    fs::create_directories(a.root + "/Made here/Inner");
    writeAll(a.root + "/Made here/Inner/deep.txt", "deep\n");
    expectSyncs(a);   // "Made here" is created on the server
    expectSyncs(a, "Made here");
    expectSyncs(a, "Made here/Inner");
    server.makeFolder("/Rellumo/From elsewhere");
    server.putFile("/Rellumo/From elsewhere/theirs.txt", "theirs\n");
    expectSyncs(a);
    expectSyncs(a, "From elsewhere");
    ASSERT_EQ(serverContent("/Rellumo/Made here/Inner/deep.txt"), "deep\n");

    a.services->requested.clear();
    ASSERT_TRUE(a.controller->moveItemAtPath(a.root + "/Made here", a.root + "/Renamed here"));
    ASSERT_TRUE(a.controller->moveItemAtPath(a.root + "/From elsewhere", a.root + "/Renamed elsewhere"));
    expectSyncs(a);   // the old names go, the new folders are made and ask for their own syncs
    std::sort(a.services->requested.begin(), a.services->requested.end());
    EXPECT_EQ(a.services->requested,
              (std::vector<std::string>{a.root, a.root, a.root + "/Renamed elsewhere", a.root + "/Renamed here"}));
    expectSyncs(a, "Renamed elsewhere");
    a.services->requested.clear();
    expectSyncs(a, "Renamed here");   // makes Inner, which brings what it holds in turn
    EXPECT_EQ(a.services->requested, std::vector<std::string>{a.root + "/Renamed here/Inner"});
    expectSyncs(a, "Renamed here/Inner");

    for (const char* gone : {"/Rellumo/Made here", "/Rellumo/From elsewhere"}) EXPECT_FALSE(server.entry(gone)) << gone;
    EXPECT_EQ(serverContent("/Rellumo/Renamed here/Inner/deep.txt"), "deep\n");
    EXPECT_EQ(serverContent("/Rellumo/Renamed elsewhere/theirs.txt"), "theirs\n");
    expectSyncs(b);
    expectSyncs(b, "Renamed here");
    expectSyncs(b, "Renamed here/Inner");
    expectSyncs(b, "Renamed elsewhere");
    EXPECT_EQ(tree(b.root), tree(a.root));
}

TEST_F(TwoDeviceSyncTest, DamagedSyncRecordsAreRebuiltKeepingEveryLocalFile) {
    fs::create_directories(a.root + "/Sub");
    writeAll(a.root + "/same.txt", "same\n");
    writeAll(a.root + "/edited.txt", "base\n");
    writeAll(a.root + "/Sub/inner.txt", "inner\n");
    expectSyncs(a);
    expectSyncs(a, "Sub");
    expectSyncs(b);
    expectSyncs(b, "Sub");
    writeAll(b.root + "/edited.txt", "base\nedited on B\n");
    writeAll(b.root + "/new.txt", "only on B\n");

    // A record whose parent link points at itself: the store cannot be read whole.
    const std::string store = containerRoot() + "/B.sqlite";
    b.controller->syncQueues().cancelAll();
    b = Device{};
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(store.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "UPDATE shadow_metadata SET parent_id = id WHERE normalized_name = 'sub'", nullptr, nullptr,
                           nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    b = makeDevice("B");
    ASSERT_TRUE(b.controller->shadowStoreError());
    EXPECT_EQ(b.controller->shadowStoreError()->code, ShadowStoreDamagedErrorCode);
    EXPECT_TRUE(b.controller->shadowStore()->normalizedPathsToShadowMetadatas().empty());
    EXPECT_TRUE(fs::exists(store + ".damaged"));

    expectSyncs(b);
    expectSyncs(b, "Sub");
    const std::string copy = platform::utf8(conflictNameForNameInNormalizedSet({}, u"edited.txt", ConflictMessage::now()));
    EXPECT_EQ(tree(b.root), (std::map<std::string, std::string>{{"Sub/inner.txt", "inner\n"},
                                                                 {"edited.txt", "base\n"},
                                                                 {copy, "base\nedited on B\n"},
                                                                 {"new.txt", "only on B\n"},
                                                                 {"same.txt", "same\n"}}));
    EXPECT_EQ(serverContent("/Rellumo/new.txt"), "only on B\n");
    EXPECT_EQ(serverContent("/Rellumo/" + copy), "base\nedited on B\n");
}

TEST_F(TwoDeviceSyncTest, ADocumentWrittenIntoAFolderWhileItIsDeletedStays) {
    fs::create_directories(a.root + "/F");
    writeAll(a.root + "/F/known.txt", "known\n");
    expectSyncs(a);
    expectSyncs(a, "F");
    ASSERT_TRUE(a.controller->removeItemAtPath(a.root + "/F"));
    // Another device writes into the folder after the deletion looked at it.
    bool played = false;
    server.setBeforeRequestHook([&](const std::string& route) {
        if (route == "files/delete_v2" && !played) {
            played = true;
            server.putFile("/Rellumo/F/late.txt", "written meanwhile\n");
        }
    });
    expectSyncs(a);
    server.setBeforeRequestHook(nullptr);
    ASSERT_TRUE(played);
    EXPECT_FALSE(server.entry("/Rellumo/F/known.txt"));
    EXPECT_EQ(serverContent("/Rellumo/F/late.txt"), "written meanwhile\n");
}

TEST_F(TwoDeviceSyncTest, AFolderMadeElsewhereMeanwhileStopsTheSpinnersNotTheSync) {
    expectSyncs(a);   // the Dropbox folder itself is made
    fs::create_directories(a.root + "/Both");
    writeAll(a.root + "/Both/mine.txt", "mine\n");
    // Another device makes the same folder after the listing, before this one's creation.
    server.setBeforeRequestHook([&](const std::string& route) {
        if (route == "files/create_folder_v2" && !server.entry("/Rellumo/Both")) server.makeFolder("/Rellumo/Both");
    });
    expectSyncs(a);
    server.setBeforeRequestHook(nullptr);
    EXPECT_EQ(shell::sharedStringFlags().BringSyncSpinnerView, "DoNotSyncSpinnerView");
    expectSyncs(a);
    expectSyncs(a, "Both");
    EXPECT_EQ(serverContent("/Rellumo/Both/mine.txt"), "mine\n");
    EXPECT_EQ(a.controller->stateForPath(a.root + "/Both"), PathStateSynced);
}

TEST_F(TwoDeviceSyncTest, ADeletionOfWhatIsAlreadyGoneSucceedsAtOnce) {
    writeAll(a.root + "/gone.txt", "gone\n");
    writeAll(a.root + "/kept.txt", "kept\n");
    expectSyncs(a);
    ASSERT_TRUE(a.controller->removeItemAtPath(a.root + "/gone.txt"));
    // Another device deletes it after the listing showed it.
    server.setBeforeRequestHook([&](const std::string& route) {
        if (route == "files/delete_v2") server.removePath("/Rellumo/gone.txt");
    });
    server.clearRequestLog();
    expectSyncs(a);
    server.setBeforeRequestHook(nullptr);
    EXPECT_EQ(server.requestCount("files/delete_v2"), 1);
    EXPECT_FALSE(a.controller->shadowMetadataForLocalPath(a.root + "/gone.txt", false));
}

TEST_F(TwoDeviceSyncTest, ASubfolderThatCannotBeReachedIsAnErrorNotASyncOfItsParent) {
    fs::create_directories(a.root + "/Sub");
    expectSyncs(a);
    server.injectFault("files/get_metadata", tools::Fault{tools::Fault::DropConnection, 4, 1, ""});
    EXPECT_TRUE(sync(a, "Sub"));
    EXPECT_TRUE(a.services->requested.empty());
}

TEST_F(TwoDeviceSyncTest, ADownloadNeverReplacesAFolderAndTakesAServerFolderForNoFile) {
    writeAll(a.root + "/plan.txt", "the plan\n");
    fs::create_directories(a.root + "/Notes.txt");
    expectSyncs(a);   // a file on one side, a folder on the other: neither is touched
    auto run = [&](const std::string& relative, const std::u16string& serverName) {
        platform::DropboxMetadata file;
        file.tag = platform::DropboxMetadata::Tag::File;
        file.name = serverName;
        file.pathDisplay = u"/Rellumo/" + serverName;
        auto step = PathOperation::pathOperationWithPath<GetPathOperation>(b.root + "/" + relative, file);
        step->setPathController(b.controller);
        b.controller->syncQueues().getOperationQueue.add(step);
        EXPECT_TRUE(loop().runUntil([&] { return step->isFinished(); }, 60));
        runUntilIdle();
        return b.controller->shadowMetadataForLocalPath(b.root + "/" + relative, false);
    };
    // A folder where the server has a file: left as it is, with an error that says why.
    fs::create_directories(b.root + "/plan.txt");
    writeAll(b.root + "/plan.txt/inside.txt", "mine\n");
    auto inTheWay = run("plan.txt", u"plan.txt");
    ASSERT_TRUE(inTheWay && inTheWay->pathError());
    EXPECT_EQ(inTheWay->pathError()->domain, "GetPathOperation");
    EXPECT_EQ(tree(b.root), (std::map<std::string, std::string>{{"plan.txt/inside.txt", "mine\n"}}));

    // The server has a folder where a file was expected: no error, nothing written, no folder recorded.
    server.clearRequestLog();
    auto folder = run("Notes.txt", u"Notes.txt");
    EXPECT_EQ(server.requestCount("files/download"), 1);
    ASSERT_TRUE(folder);
    EXPECT_NE(folder->pathState(), PathStateError);
    EXPECT_FALSE(folder->lastSyncIsDirectory());
    EXPECT_FALSE(fs::exists(b.root + "/Notes.txt"));
}

class TwoDeviceSyncInMemoryTest : public TwoDeviceSyncTest {
protected:
    TwoDeviceSyncInMemoryTest() : TwoDeviceSyncTest(false) {}
};

TEST_F(TwoDeviceSyncInMemoryTest, AServerItemThatCannotBeMadeHereLeavesNoRecordBehind) {
    // A name longer than the local file system allows.
    const std::string name = std::string(300, 'x') + ".txt";
    server.putFile("/Rellumo/" + name, "long\n");
    server.putFile("/Rellumo/other.txt", "other\n");
    // What an earlier attempt left: a record that never completed a sync.
    b.controller->shadowMetadataForLocalPath(b.root + "/" + name, true)->setPlaceholderMark(PlaceholderMark::Temporary);
    auto error = sync(b);
    ASSERT_TRUE(error);
    EXPECT_FALSE(b.controller->shadowMetadataForLocalPath(b.root + "/" + name, false));
    EXPECT_EQ(readAll(b.root + "/other.txt"), "other\n");
    EXPECT_TRUE(sync(b));   // tried again, and nothing is deleted on the server
    EXPECT_EQ(serverContent("/Rellumo/" + name), "long\n");
}

TEST_F(TwoDeviceSyncTest, ClashesAndCollisionsAreErrorsThatLoseNothing) {
    writeAll(a.root + "/a.txt", "a\n");
    expectSyncs(a);
    // A folder replaces the file here while another device edits it: neither replaces the other.
    fs::remove(a.root + "/a.txt");
    fs::create_directories(a.root + "/a.txt");
    writeAll(a.root + "/a.txt/inside.txt", "inside\n");
    server.putFile("/Rellumo/a.txt", "edited elsewhere\n");
    EXPECT_TRUE(sync(a));
    EXPECT_TRUE(fs::is_directory(a.root + "/a.txt"));
    EXPECT_EQ(serverContent("/Rellumo/a.txt"), "edited elsewhere\n");

    // Two names that differ only in case: neither goes up, the folder shows why.
    writeAll(b.root + "/Notes.txt", "upper\n");
    writeAll(b.root + "/notes.txt", "lower\n");
    auto error = sync(b);
    ASSERT_TRUE(error);
    const std::string said = platform::utf8(error->localizedDescription);
    EXPECT_TRUE(said.find("“Notes.txt”") != std::string::npos || said.find("“notes.txt”") != std::string::npos)
        << said;
    EXPECT_FALSE(server.entry("/Rellumo/notes.txt"));
    EXPECT_EQ(readAll(b.root + "/Notes.txt"), "upper\n");
}

// What the sync leaves alone in the root, which has no row, shows on the items' own rows
// until the next pass finds the names free again; the root keeps the first error.
TEST_F(TwoDeviceSyncTest, ItemsLeftAloneInTheRootAreInErrorUntilTheirNamesAreFree) {
    fs::create_directories(a.root + "/a.txt");
    writeAll(a.root + "/a.txt/inside.txt", "inside\n");
    server.putFile("/Rellumo/a.txt", "a file on the server\n");
    writeAll(a.root + "/Notes.txt", "upper\n");
    writeAll(a.root + "/NOTES.txt", "lower\n");
    writeAll(a.root + "/other.txt", "other\n");
    std::set<std::string> stateChanged;
    auto token = platform::NotificationCenter::defaultCenter().observe(
        std::string(PathsChangedNotification), a.controller.get(), [&](const platform::Notification& n) {
            if (auto found = n.userInfo.find(std::string(StateChangedPathsKey)); found != n.userInfo.end())
                for (const auto& path : *found->second.asArray()) stateChanged.insert(platform::utf8(*path.asString()));
        });

    auto rootError = sync(a);
    ASSERT_TRUE(rootError);
    EXPECT_EQ(rootError->code, 1) << "the first error, of the colliding names";
    // Each row names its item as spelled on disk, never as the names are folded to compare them
    // ("notes.txt"); the two that collide share one row state, so either of their spellings.
    struct Expected {
        std::string name;
        int code;
        std::vector<std::string> named;
    };
    for (const Expected& item : {Expected{"a.txt", 2, {"a.txt"}}, Expected{"Notes.txt", 1, {"Notes.txt", "NOTES.txt"}},
                                 Expected{"NOTES.txt", 1, {"Notes.txt", "NOTES.txt"}}}) {
        const std::string path = a.root + "/" + item.name;
        EXPECT_EQ(a.controller->stateForPath(path), PathStateError) << item.name;
        auto error = a.controller->errorForPath(path);
        ASSERT_TRUE(error) << item.name;
        EXPECT_EQ(error->domain, FolderSyncErrorDomain);
        EXPECT_EQ(error->code, item.code) << item.name;
        const std::string said = platform::utf8(error->localizedDescription);
        EXPECT_TRUE(std::any_of(item.named.begin(), item.named.end(),
                                [&](const std::string& name) { return said.find("“" + name + "”") != std::string::npos; }))
            << item.name << ": " << said;
        EXPECT_EQ(stateChanged.count(path), 1u) << item.name << "'s row is told to show it";
    }
    EXPECT_EQ(a.controller->stateForPath(a.root + "/other.txt"), PathStateSynced);

    fs::rename(a.root + "/a.txt", a.root + "/Folder");
    fs::remove(a.root + "/NOTES.txt");
    stateChanged.clear();
    expectSyncs(a);
    for (const char* name : {"a.txt", "Notes.txt", "NOTES.txt"}) {
        const std::string path = a.root + "/" + name;
        EXPECT_NE(a.controller->stateForPath(path), PathStateError) << name;
        EXPECT_FALSE(a.controller->errorForPath(path)) << name;
        EXPECT_EQ(stateChanged.count(path), 1u) << name << "'s row is told it is clear";
    }
    EXPECT_EQ(readAll(a.root + "/a.txt"), "a file on the server\n");
    EXPECT_EQ(serverContent("/Rellumo/Notes.txt"), "upper\n");
}

// Names keep their spelling: a name another client wrote decomposed is downloaded and
// written back under that name, a decomposed folder made here goes up as it is spelled,
// and a twin of a synced name, a name that is not UTF-8 or a named pipe is left alone.
TEST_F(TwoDeviceSyncTest, NamesKeepTheirSpellingOnDiskAndOnTheServer) {
    const std::string cafe = "Cafe\xCC\x81.txt", resume = "Re\xCC\x81sume\xCC\x81", naive = "Nai\xCC\x88ve";
    server.putFile("/Rellumo/" + cafe, "from elsewhere\n");
    server.putFile("/Rellumo/" + resume + "/cv.txt", "cv\n");
    expectSyncs(a);
    expectSyncs(a, resume);
    EXPECT_EQ(tree(a.root), (std::map<std::string, std::string>{{cafe, "from elsewhere\n"}, {resume + "/cv.txt", "cv\n"}}));

    writeAll(a.root + "/" + cafe, "from elsewhere\nedited here\n");
    fs::create_directories(a.root + "/" + naive);
    writeAll(a.root + "/" + naive + "/inner.txt", "inner\n");
    expectSyncs(a);
    expectSyncs(a, naive);
    EXPECT_EQ(serverContent("/Rellumo/" + cafe), "from elsewhere\nedited here\n");
    EXPECT_FALSE(server.entry("/Rellumo/Caf\xC3\xA9.txt"));
    EXPECT_EQ(serverContent("/Rellumo/" + naive + "/inner.txt"), "inner\n");

    // A precomposed twin copied in, a name that is not UTF-8 and a pipe: none of them goes up or
    // stops the sync, and removing the twin here leaves the synced name on both sides.
    writeAll(a.root + "/Caf\xC3\xA9.txt", "twin\n");
    writeAll(a.root + "/odd\xFF.txt", "odd\n");
    ASSERT_EQ(::mkfifo((a.root + "/pipe.txt").c_str(), 0600), 0);
    sync(a);
    EXPECT_FALSE(server.entry("/Rellumo/Caf\xC3\xA9.txt"));
    EXPECT_FALSE(server.entry("/Rellumo/pipe.txt"));
    ASSERT_TRUE(a.controller->removeItemAtPath(a.root + "/Caf\xC3\xA9.txt"));
    expectSyncs(a);
    EXPECT_EQ(readAll(a.root + "/" + cafe), "from elsewhere\nedited here\n");
    EXPECT_EQ(serverContent("/Rellumo/" + cafe), "from elsewhere\nedited here\n");
    EXPECT_TRUE(fs::exists(a.root + "/odd\xFF.txt"));

    // A file the server spells precomposed, edited here under a decomposed spelling (a copy from
    // another system): the edit replaces the server's file, and makes no twin of it there.
    server.putFile("/Rellumo/Ren\xC3\xA9.txt", "one\n");
    expectSyncs(a);
    fs::remove(a.root + "/Ren\xC3\xA9.txt");
    writeAll(a.root + "/Rene\xCC\x81.txt", "one\ntwo\n");
    expectSyncs(a);
    EXPECT_EQ(serverContent("/Rellumo/Ren\xC3\xA9.txt"), "one\ntwo\n");
    EXPECT_FALSE(server.entry("/Rellumo/Rene\xCC\x81.txt"));

    // Deleted here, the name the server spells decomposed is deleted there by that spelling.
    ASSERT_TRUE(a.controller->removeItemAtPath(a.root + "/" + cafe));
    expectSyncs(a);
    expectSyncs(a);
    EXPECT_FALSE(server.entry("/Rellumo/" + cafe));
    EXPECT_FALSE(fs::exists(a.root + "/" + cafe));
}

TEST_F(TwoDeviceSyncTest, ADocumentInAnotherEncodingKeepsItsMergeBase) {
    std::string latin1;
    for (int i = 0; i < 8; ++i) latin1 += "Caf\xE9 cr\xE8" "me br\xFB" "l\xE9" "e, na\xEF" "ve fa\xE7" "ade, r\xE9" "sum\xE9 \xE0 la carte.\n";
    writeAll(a.root + "/menu.txt", latin1);
    expectSyncs(a);
    auto record = a.controller->shadowMetadataForLocalPath(a.root + "/menu.txt", false);
    ASSERT_TRUE(record);
    ASSERT_TRUE(record->lastSyncText());
    EXPECT_EQ(record->lastSyncText()->substr(0, 4), u"Caf\u00E9");
}

// Random runs of both devices and the server, which plays a third device:
// documents and folders made, edited, renamed and deleted on every side,
// folders emptied, first uploads that fail, dropped answers and server errors,
// syncs of single folders and whole trees in between. Afterwards, with every
// folder synced a few times on both devices:
// - no text is lost: every line ever written that nobody deleted is somewhere;
// - the devices and the server hold the same tree, apart from the one case
//   kept on purpose: an unchanged synced file whose server folder was emptied
//   stays on a device;
// - nothing deleted or moved away comes back where it was, unless another
//   party edited it meanwhile.
// RELLUMO_SYNC_RUNS sets how many runs (seeds) to play; CI plays a few.
class TwoDeviceRandomSyncTest : public TwoDeviceSyncTest, public ::testing::WithParamInterface<unsigned> {
protected:
    enum Party { PartyA, PartyB, PartyServer };

    struct Withdrawal {
        Party party;
        std::string relative;   // the file or folder, below the root
        std::set<std::string> tokens;   // what the party had there
        std::set<std::string> files;    // the files it had there, relative
    };

    void play(unsigned seed, int events) {
        random_.seed(seed);
        for (int event = 0; event < events; ++event) step();
        settle();
        check();
    }

private:
    std::string serverRoot() const { return serverFolder() + "/Rellumo"; }
    std::string rootOf(Party party) { return party == PartyA ? a.root : party == PartyB ? b.root : serverRoot(); }
    static const char* nameOf(Party party) { return party == PartyA ? "A" : party == PartyB ? "B" : "server"; }
    std::string local(Party party, const std::string& relative) {
        return relative.empty() ? rootOf(party) : rootOf(party) + "/" + relative;
    }
    std::string onServer(const std::string& relative) { return "/Rellumo/" + relative; }

    std::string token(Party party) {
        const std::string t = std::string("t") + "ABS"[party] + std::to_string(++counter_);
        author_[t] = party;
        return t + "\n";
    }
    static std::set<std::string> tokensOf(const std::string& content) {
        std::set<std::string> tokens;
        std::istringstream lines(content);
        for (std::string line; std::getline(lines, line);)
            if (line.size() > 1 && line[0] == 't' && (line[1] == 'A' || line[1] == 'B' || line[1] == 'S')) tokens.insert(line);
        return tokens;
    }

    // Folders below a root ("" for the root itself) and files, relative, sorted.
    static std::vector<std::string> foldersBelow(const std::string& root) {
        std::vector<std::string> folders{""};
        if (!fs::is_directory(root)) return {};
        for (const auto& entry : fs::recursive_directory_iterator(root))
            if (entry.is_directory()) folders.push_back(fs::relative(entry.path(), root).string());
        std::sort(folders.begin(), folders.end());
        return folders;
    }
    static std::vector<std::string> filesIn(const std::string& root, const std::string& folder) {
        std::vector<std::string> files;
        const fs::path dir = folder.empty() ? fs::path(root) : fs::path(root) / folder;
        if (!fs::is_directory(dir)) return files;
        for (const auto& entry : fs::directory_iterator(dir))
            if (entry.is_regular_file()) files.push_back(fs::relative(entry.path(), root).string());
        std::sort(files.begin(), files.end());
        return files;
    }
    std::set<std::string> tokensAt(const std::string& root, const std::string& relative) {
        std::set<std::string> tokens;
        const fs::path path = relative.empty() ? fs::path(root) : fs::path(root) / relative;
        if (fs::is_regular_file(path)) return tokensOf(readAll(path.string()));
        if (!fs::is_directory(path)) return tokens;
        for (const auto& entry : fs::recursive_directory_iterator(path))
            if (entry.is_regular_file()) tokens.merge(tokensOf(readAll(entry.path().string())));
        return tokens;
    }
    template <typename T>
    const T& pick(const std::vector<T>& items) {
        return items[random_() % items.size()];
    }
    static int depth(const std::string& relative) {
        return relative.empty() ? 0 : 1 + static_cast<int>(std::count(relative.begin(), relative.end(), '/'));
    }
    std::vector<std::string> shallowFolders(Party party) {
        std::vector<std::string> folders;
        for (const auto& f : foldersBelow(rootOf(party)))
            if (depth(f) < 2) folders.push_back(f);
        return folders;
    }
    std::vector<std::string> allFiles(Party party) {
        std::vector<std::string> files;
        for (const auto& f : foldersBelow(rootOf(party))) {
            auto inside = filesIn(rootOf(party), f);
            files.insert(files.end(), inside.begin(), inside.end());
        }
        return files;
    }
    std::string joined(const std::string& folder, const std::string& name) {
        return folder.empty() ? name : folder + "/" + name;
    }
    void withdraw(Party party, const std::string& relative) {
        std::set<std::string> files;
        const fs::path at = fs::path(rootOf(party)) / relative;
        if (fs::is_regular_file(at)) files.insert(relative);
        if (fs::is_directory(at))
            for (const auto& entry : fs::recursive_directory_iterator(at))
                if (entry.is_regular_file()) files.insert(fs::relative(entry.path(), rootOf(party)).string());
        withdrawn_.push_back({party, relative, tokensAt(rootOf(party), relative), files});
    }
    void note(const std::string& what) { log_.push_back(what); }
    Device& device(Party party) { return party == PartyA ? a : b; }

    void step() {
        const Party party = static_cast<Party>(random_() % 3);
        const int what = static_cast<int>(random_() % 100);
        if (party == PartyServer) return serverStep(what);
        Device& d = device(party);
        const std::string root = rootOf(party);
        auto files = allFiles(party);
        auto folders = foldersBelow(root);
        std::vector<std::string> subfolders(folders.begin() + 1, folders.end());
        if (what < 16 || files.empty()) {
            const std::string file = joined(pick(shallowFolders(party)), "n" + std::to_string(++counter_) + ".txt");
            note(std::string(nameOf(party)) + " makes " + file);
            writeAll(local(party, file), token(party));
        } else if (what < 34) {
            const std::string file = pick(files);
            note(std::string(nameOf(party)) + " edits " + file);
            const std::string content = readAll(local(party, file));
            writeAll(local(party, file), random_() % 2 ? content + token(party) : token(party) + content);
        } else if (what < 40) {
            const std::string file = pick(files);
            note(std::string(nameOf(party)) + " deletes " + file);
            withdraw(party, file);
            EXPECT_TRUE(d.controller->removeItemAtPath(local(party, file)));
        } else if (what < 45) {
            const std::string file = pick(files);
            const std::string to = joined(fs::path(file).parent_path().string(), "r" + std::to_string(++counter_) + ".txt");
            note(std::string(nameOf(party)) + " renames " + file + " to " + to);
            withdraw(party, file);
            EXPECT_TRUE(d.controller->moveItemAtPath(local(party, file), local(party, to)));
        } else if (what < 51) {
            const std::string folder = joined(pick(shallowFolders(party)), "d" + std::to_string(++counter_));
            note(std::string(nameOf(party)) + " makes folder " + folder);
            fs::create_directories(local(party, folder));
            if (random_() % 3) writeAll(local(party, joined(folder, "f" + std::to_string(++counter_) + ".txt")), token(party));
        } else if (what < 55 && !subfolders.empty()) {
            const std::string folder = pick(subfolders);
            note(std::string(nameOf(party)) + " deletes folder " + folder);
            withdraw(party, folder);
            EXPECT_TRUE(d.controller->removeItemAtPath(local(party, folder)));
        } else if (what < 59 && !subfolders.empty()) {
            // Outside the app: the app refuses to rename a synced folder.
            const std::string folder = pick(subfolders);
            const std::string to = joined(fs::path(folder).parent_path().string(), "m" + std::to_string(++counter_));
            note(std::string(nameOf(party)) + " renames folder " + folder + " to " + to);
            withdraw(party, folder);
            fs::rename(local(party, folder), local(party, to));
        } else if (what < 63) {
            const std::string folder = pick(folders);
            note(std::string(nameOf(party)) + " empties " + (folder.empty() ? "the root" : folder));
            for (const auto& file : filesIn(root, folder)) {
                withdraw(party, file);
                EXPECT_TRUE(d.controller->removeItemAtPath(local(party, file)));
            }
        } else if (what < 67) {
            const std::string folder = pick(shallowFolders(party));
            const std::string file = joined(folder, "u" + std::to_string(++counter_) + ".txt");
            note(std::string(nameOf(party)) + " makes " + file + " and its upload fails");
            writeAll(local(party, file), token(party));
            server.injectFault("files/upload", tools::Fault{tools::Fault::ServerError, 4, 1, ""});
            (void)sync(d, folder);
            server.injectFault("files/upload", tools::Fault{tools::Fault::ServerError, 0, 1, ""});
        } else if (what < 85) {
            const std::string folder = pick(folders);
            injectSomeFaults();
            note(std::string(nameOf(party)) + " syncs " + (folder.empty() ? "the root" : folder));
            (void)sync(d, folder);
        } else {
            injectSomeFaults();
            note(std::string(nameOf(party)) + " syncs every folder");
            (void)syncEverything(d);
        }
    }

    void serverStep(int what) {
        const std::string root = serverRoot();
        auto files = allFiles(PartyServer);
        auto folders = foldersBelow(root);
        if (folders.empty()) folders = {""};
        std::vector<std::string> subfolders(folders.begin() + 1, folders.end());
        if (what < 30 || files.empty()) {
            const std::string file = joined(pick(folders), "s" + std::to_string(++counter_) + ".txt");
            note("server makes " + file);
            server.putFile(onServer(file), token(PartyServer));
        } else if (what < 60) {
            const std::string file = pick(files);
            note("server edits " + file);
            server.putFile(onServer(file), readAll(local(PartyServer, file)) + token(PartyServer));
        } else if (what < 72) {
            const std::string file = pick(files);
            note("server deletes " + file);
            withdraw(PartyServer, file);
            server.removePath(onServer(file));
        } else if (what < 80 && !subfolders.empty()) {
            const std::string folder = pick(subfolders);
            note("server deletes folder " + folder);
            withdraw(PartyServer, folder);
            server.removePath(onServer(folder));
        } else if (what < 88 && !subfolders.empty()) {
            const std::string folder = pick(subfolders);
            const std::string to = joined(fs::path(folder).parent_path().string(), "m" + std::to_string(++counter_));
            note("server renames folder " + folder + " to " + to);
            withdraw(PartyServer, folder);
            server.makeFolder(onServer(to));
            for (const auto& entry : fs::recursive_directory_iterator(local(PartyServer, folder))) {
                const std::string inside = fs::relative(entry.path(), local(PartyServer, folder)).string();
                if (entry.is_directory()) server.makeFolder(onServer(to + "/" + inside));
                if (entry.is_regular_file()) server.putFile(onServer(to + "/" + inside), readAll(entry.path().string()));
            }
            server.removePath(onServer(folder));
        } else {
            const std::string folder = pick(folders);
            note("server empties " + (folder.empty() ? std::string("the root") : folder));
            for (const auto& file : filesIn(root, folder)) {
                withdraw(PartyServer, file);
                server.removePath(onServer(file));
            }
        }
    }

    void injectSomeFaults() {
        if (random_() % 5 == 0) server.injectFault("files/upload", tools::Fault{tools::Fault::ServerError, 1, 1, ""});
        if (random_() % 6 == 0) server.injectFault("files/list_folder", tools::Fault{tools::Fault::DropConnection, 1, 1, ""});
        if (random_() % 8 == 0) server.injectFault("files/download", tools::Fault{tools::Fault::ServerError, 1, 1, ""});
        if (random_() % 8 == 0) server.injectFault("files/delete_v2", tools::Fault{tools::Fault::DropConnection, 1, 1, ""});
    }

    // The root, then every folder below it level by level, as the full sync walks; a folder
    // whose sync asks for its parent gets the parent synced once more. The errors met.
    std::vector<std::string> syncEverything(Device& d) {
        std::vector<std::string> errors;
        std::deque<std::string> queue{""};
        std::map<std::string, int> synced;
        while (!queue.empty()) {
            const std::string folder = queue.front();
            queue.pop_front();
            const std::string path = folder.empty() ? d.root : d.root + "/" + folder;
            if (!fs::is_directory(path) || ++synced[folder] > 2) continue;
            d.services->requested.clear();
            if (auto error = sync(d, folder)) errors.push_back(folder + ": " + platform::utf8(error->localizedDescription));
            for (const auto& requested : d.services->requested) {
                const std::string relative = requested == d.root ? "" : fs::relative(requested, d.root).string();
                queue.push_front(relative);
            }
            if (!fs::is_directory(path)) continue;
            for (const auto& entry : fs::directory_iterator(path))
                if (entry.is_directory()) queue.push_back(fs::relative(entry.path(), d.root).string());
        }
        return errors;
    }

    void settle() {
        for (int round = 0; round < 4; ++round) {
            auto errorsA = syncEverything(a);
            auto errorsB = syncEverything(b);
            if (round == 3) {
                for (const auto& e : errorsA) ADD_FAILURE() << "A: " << e << history();
                for (const auto& e : errorsB) ADD_FAILURE() << "B: " << e << history();
            }
        }
    }

    // A file the device keeps on purpose though the server lacks it: synced, unchanged since,
    // and its server folder emptied.
    bool keptOnPurpose(Device& d, const std::string& relative) {
        const std::string parent = fs::path(relative).parent_path().string();
        const fs::path serverParent = parent.empty() ? fs::path(serverRoot()) : fs::path(serverRoot()) / parent;
        if (!fs::is_directory(serverParent) || !fs::is_empty(serverParent)) return false;
        auto record = d.controller->shadowMetadataForLocalPath(d.root + "/" + relative, false);
        return record && record->lastSyncDate() &&
               *record->lastSyncDate() == platform::FileManager::shared().stat(d.root + "/" + relative).mtimeNs;
    }

    std::string history() const {
        std::string text = "\nevents:";
        for (const auto& line : log_) text += "\n  " + line;
        return text;
    }

    void check() {
        const auto onServer = tree(serverRoot());
        std::set<std::string> present;
        for (const std::string& root : {a.root, b.root, serverRoot()})
            for (const auto& [name, content] : tree(root)) present.merge(tokensOf(content));

        std::set<std::string> withdrawnTokens;
        for (const auto& w : withdrawn_) withdrawnTokens.insert(w.tokens.begin(), w.tokens.end());
        for (const auto& [t, party] : author_)
            if (!present.count(t) && !withdrawnTokens.count(t)) ADD_FAILURE() << t << " was lost" << history();

        for (Device* d : {&a, &b}) {
            auto files = tree(d->root);
            for (auto it = files.begin(); it != files.end();)
                it = !onServer.count(it->first) && keptOnPurpose(*d, it->first) ? files.erase(it) : std::next(it);
            EXPECT_EQ(files, onServer) << (d == &a ? "A" : "B") << " differs from the server" << history();
            EXPECT_EQ(foldersBelow(d->root), foldersBelow(serverRoot()))
                << (d == &a ? "A" : "B") << "'s folders differ from the server's" << history();
        }

        // The files a party removed, or moved away, must not be back where they were, unless
        // another party's edit that the party had not seen brought them back.
        for (const auto& w : withdrawn_) {
            for (const std::string& root : {rootOf(w.party), serverRoot()}) {
                for (const auto& file : w.files) {
                    if (!fs::is_regular_file(fs::path(root) / file)) continue;
                    const std::string content = readAll((fs::path(root) / file).string());
                    const auto tokens = tokensOf(content);
                    bool back = false, editedElsewhere = false;
                    for (const auto& t : tokens) {
                        if (w.tokens.count(t)) back = true;
                        else if (author_.at(t) != w.party) editedElsewhere = true;   // not seen there
                    }
                    if (back && !editedElsewhere)
                        ADD_FAILURE() << "what " << nameOf(w.party) << " removed from " << w.relative << " is back in "
                                      << root << ", in " << file << ":\n" << content << history();
                }
            }
        }
    }

    std::mt19937 random_;
    int counter_ = 0;
    std::map<std::string, Party> author_;
    std::vector<Withdrawal> withdrawn_;
    std::vector<std::string> log_;
};

TEST_P(TwoDeviceRandomSyncTest, RandomChangesOnEverySideLoseNothingAndConverge) { play(GetParam(), 60); }

std::vector<unsigned> randomSyncSeeds() {
    const char* runs = std::getenv("RELLUMO_SYNC_RUNS");
    const char* first = std::getenv("RELLUMO_SYNC_SEED");
    const unsigned count = runs ? static_cast<unsigned>(std::strtoul(runs, nullptr, 10)) : 3;
    const unsigned seed = first ? static_cast<unsigned>(std::strtoul(first, nullptr, 10)) : 20260315;
    std::vector<unsigned> seeds;
    for (unsigned i = 0; i < count; ++i) seeds.push_back(seed + i);
    return seeds;
}

INSTANTIATE_TEST_SUITE_P(Seeds, TwoDeviceRandomSyncTest, ::testing::ValuesIn(randomSyncSeeds()));

}  // namespace
}  // namespace syncing
