// Two devices (two path controllers with their own local roots and stores)
// reconcile one Dropbox folder on the local server, which also plays a third
// device and injects failures.

#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>

#include <gtest/gtest.h>

#include "platform/foundation/file_manager.hpp"
#include "platform/foundation/path.hpp"
#include "platform/foundation/run_loop.hpp"
#include "platform/foundation/text.hpp"
#include "platform/services/dropbox/dropbox_client.hpp"
#include "platform/services/keychain/in_memory_keychain.hpp"
#include "platform/testing/test_context.hpp"
#include "sync/conflict_names.hpp"
#include "sync/folder_sync_path_operation.hpp"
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
    TwoDeviceSyncTest() : TestContext(platform::DispatchMode::Threads) {
        platform::Keychain::install(std::make_unique<platform::InMemoryKeychain>());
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
    EXPECT_TRUE(server.entry("/Rellumo/Sub/photo.jpg"));
    EXPECT_TRUE(server.entry("/Rellumo/Sub/a.txt"));
    EXPECT_TRUE(fs::is_directory(a.root + "/Sub"));   // made again, for its own sync to fill
    expectSyncs(a, "Sub");
    EXPECT_EQ(readAll(a.root + "/Sub/a.txt"), "a\n");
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
    EXPECT_EQ(server.entry("/Rellumo/a.txt")->content, "edited elsewhere\n");

    // Two names that differ only in case: neither goes up, the folder shows why.
    writeAll(b.root + "/Notes.txt", "upper\n");
    writeAll(b.root + "/notes.txt", "lower\n");
    auto error = sync(b);
    ASSERT_TRUE(error);
    EXPECT_NE(platform::utf8(error->localizedDescription).find("notes.txt"), std::string::npos);
    EXPECT_FALSE(server.entry("/Rellumo/notes.txt"));
    EXPECT_EQ(readAll(b.root + "/Notes.txt"), "upper\n");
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

// Random edits, renames and deletions on both devices with failures injected:
// every text not deliberately deleted survives, and the devices converge.
TEST_F(TwoDeviceSyncTest, RandomChangesOnBothDevicesLoseNoText) {
    std::mt19937 random(20260315);
    std::set<std::string> written, deleted;
    int counter = 0;
    auto token = [&] {
        std::string t = "token" + std::to_string(++counter);
        written.insert(t);
        return t + "\n";
    };
    auto tokensOf = [](const std::string& content) {
        std::set<std::string> tokens;
        std::istringstream lines(content);
        for (std::string line; std::getline(lines, line);)
            if (line.rfind("token", 0) == 0) tokens.insert(line);
        return tokens;
    };
    auto filesOf = [](const Device& d) {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(d.root))
            if (e.is_regular_file()) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    };
    writeAll(a.root + "/keep.txt", token());   // an empty server folder is never taken as deletions
    expectSyncs(a);
    expectSyncs(b);

    for (int round = 0; round < 25; ++round) {
        Device& d = random() % 2 ? a : b;
        auto names = filesOf(d);
        const int op = random() % 6;
        if (op <= 1 || names.empty()) {
            writeAll(d.root + "/n" + std::to_string(counter) + ".txt", token());
        } else {
            const std::string name = names[random() % names.size()];
            const std::string path = d.root + "/" + name;
            if (op <= 3 || name == "keep.txt") {
                std::string content = readAll(path);
                writeAll(path, random() % 2 ? content + token() : token() + content);
            } else if (op == 4) {
                for (const auto& t : tokensOf(readAll(path))) deleted.insert(t);
                fs::remove(path);
            } else {
                fs::rename(path, d.root + "/r" + std::to_string(counter++) + ".txt");
            }
        }
        if (random() % 4 == 0) server.injectFault("files/upload", tools::Fault{tools::Fault::ServerError, 1, 1, ""});
        if (random() % 5 == 0) server.injectFault("files/list_folder", tools::Fault{tools::Fault::DropConnection, 1, 1, ""});
        if (random() % 2) sync(d);
    }
    for (int i = 0; i < 3; ++i) {
        expectSyncs(a);
        expectSyncs(b);
    }
    const auto treeA = tree(a.root), treeB = tree(b.root);
    EXPECT_EQ(treeA, treeB);
    std::set<std::string> present;
    for (const auto& [name, content] : treeA)
        for (const auto& t : tokensOf(content)) present.insert(t);
    for (const auto& t : written)
        if (!deleted.count(t)) {
            EXPECT_TRUE(present.count(t)) << t << " was lost";
        }
}

}  // namespace
}  // namespace syncing
