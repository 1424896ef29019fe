/*
 * Drives a small concrete step through real queues, a real shadow store and a simulated clock,
 * with a fake host and a fake Dropbox client around it. The fixture builds the host on a fresh
 * store, makeStep() binds a step to it, and a queue starts the step once the loop runs. Each test
 * then scripts the client's answers or holds them, advances the loop, and reads the outcome from
 * the records, activities, change notifications and sent requests. The last test swaps the fake
 * host for the real path controller.
 */
#include "sync/path_operation.hpp"

#include <deque>
#include <map>
#include <set>

#include <gtest/gtest.h>

#include "platform/foundation/file_manager.hpp"
#include "platform/foundation/run_loop.hpp"
#include "platform/foundation/text.hpp"
#include "platform/testing/test_context.hpp"
#include "support/string_helpers.hpp"
#include "sync/path_change_keys.hpp"
#include "sync/path_controller.hpp"
#include "sync/shadow_store.hpp"
#include "sync/sync_client.hpp"
#include "sync/sync_queues.hpp"

namespace syncing {
namespace {

using platform::DbxError;
using platform::DbxResult;
using platform::DropboxMetadata;

// Answers get_metadata from a script (in a later turn, as the real client does)
// or holds the completion until the test answers it.
class FakeSyncClient final : public SyncClient {
public:
    // The time is the loop's clock when the request was made, which lets a test measure the pauses
    // between attempts.
    struct Sent {
        std::u16string path;
        double time;
    };
    std::vector<Sent> sent;
    // Answers are used up from the front, one for each request. A test that expects four requests
    // has to queue four answers, or the remaining requests end up in held.
    std::deque<DbxResult<DropboxMetadata>> script;
    // Completions wait here in the order of their requests. A test calls one directly, so the step
    // reacts within that call and not in a later turn.
    std::vector<platform::DropboxCompletion<DropboxMetadata>> held;

    // Whether a request is answered or held depends only on the script being empty at this moment.
    // The answer is copied into the posted closure, so a test may refill or clear the script
    // before it is delivered.
    platform::DropboxRequest getMetadata(std::u16string path,
                                         platform::DropboxCompletion<DropboxMetadata> done) override {
        sent.push_back({path, platform::RunLoop::main().now()});
        if (script.empty()) {
            held.push_back(std::move(done));
        } else {
            auto answer = script.front();
            script.pop_front();
            platform::RunLoop::main().post([done = std::move(done), answer] { done(answer); });
        }
        return {};
    }
    // This and the overrides below fail the test when called, because the step under test sends
    // nothing but getMetadata. Their completions are dropped, so a step that came here would not
    // finish.
    platform::DropboxRequest listFolder(std::u16string, platform::DropboxCompletion<platform::DropboxListResult>) override {
        ADD_FAILURE() << "unexpected request";
        return {};
    }
    platform::DropboxRequest createFolder(std::u16string, platform::DropboxCompletion<DropboxMetadata>) override {
        ADD_FAILURE() << "unexpected request";
        return {};
    }
    platform::DropboxRequest deletePath(std::u16string, std::optional<std::string>,
                                        platform::DropboxCompletion<DropboxMetadata>) override {
        ADD_FAILURE() << "unexpected request";
        return {};
    }
    platform::DropboxRequest download(std::u16string, std::string, platform::DropboxCompletion<DropboxMetadata>) override {
        ADD_FAILURE() << "unexpected request";
        return {};
    }
    platform::DropboxRequest upload(std::string, std::u16string, platform::DropboxWriteMode,
                                    platform::DropboxCompletion<DropboxMetadata>) override {
        ADD_FAILURE() << "unexpected request";
        return {};
    }
};

// Stands in for the path controller with plain members that a test can change between two turns of
// the loop. It keeps what steps report, so the tests can check both what was reported and what was
// not.
class FakeHost final : public PathOperationHost {
public:
    FakeHost(std::string localRoot, std::unique_ptr<ShadowStore> store)
        : localRoot_(std::move(localRoot)), store_(std::move(store)) {}

    const std::string& localRoot() const override { return localRoot_; }
    std::u16string localPathToNormalized(std::string_view localPath) const override {
        // The min keeps a path shorter than the root from throwing in substr; such a path gives an
        // empty rest and so "/". The root itself gives "/" too, and "/Sub/Notes.txt" below the
        // root becomes "/sub/notes.txt".
        auto rest = platform::u16(localPath.substr(std::min(localPath.size(), localRoot_.size())));
        return rest.empty() ? u"/" : shell::normalizedDropboxPath(rest);
    }
    std::u16string localPathToServer(std::string_view localPath) const override {
        // Needs a path at least as long as the root, since substr throws beyond the end. Steps
        // with an invalid path end before they ask for it.
        return u"/Rellumo" + platform::u16(localPath.substr(localRoot_.size()));
    }
    ShadowStore* shadowStore() override { return store_.get(); }
    // Keeps the latest activity of each path, so PathActivityNone after a run means the reset came
    // last. An absent key means that nothing was reported.
    void setPathActivity(PathActivity activity, std::string_view localPath) override {
        activities[std::string(localPath)] = activity;
    }
    void enqueuePathChangedNotification(std::string_view localPath, std::string_view changeType) override {
        changes.emplace_back(std::string(changeType), std::string(localPath));
    }
    bool isServerReachable() const override { return reachable; }
    SyncClient* syncClient() override { return &client; }
    std::uint64_t linkGeneration() const override { return generation; }

    // Makes shadowStore() return null, as it does for a controller whose store could not be
    // opened. Records must not be looked up through the fixture afterwards.
    void dropStore() { store_.reset(); }

    FakeSyncClient client;
    bool reachable = true;
    // Raising this stands for an unlink: steps that were given the host before then count as
    // coming from an earlier link.
    std::uint64_t generation = 0;
    std::map<std::string, PathActivity> activities;
    std::vector<std::pair<std::string, std::string>> changes;

private:
    std::string localRoot_;
    std::unique_ptr<ShadowStore> store_;
};

// A step that asks for its path's metadata, with a temporary file per attempt.
class MetadataStep : public PathOperation {
public:
    using PathOperation::PathOperation;
    // Gains one path for each run of main(), retries included, so its size is the number of
    // attempts.
    std::vector<std::string> attemptFiles;
    std::set<std::string> standingTags;

protected:
    const char* className() const override { return "MetadataStep"; }
    // Lets a test choose which route errors the step accepts. With "path/conflict" in the set, the
    // answer "path/conflict/folder" counts as a standing result.
    bool failureLeavesResultStanding(const DbxError& error) const override {
        for (const auto& tag : standingTags)
            if (error.isRouteError(tag)) return true;
        return false;
    }
    void main() override {
        // Comes first, so an unreachable server leaves no activity, temporary file or request
        // behind.
        if (!checkServerReachable()) return;
        updatePathActivity(PathActivityDownloading);
        // The file is really created, so that the tests can tell a cleanup that removed it from
        // one that had nothing to do.
        std::string temporary = newTemporaryPath();
        (void)platform::FileManager::shared().createFile(temporary, {}, true);
        attemptFiles.push_back(temporary);
        // A held completion does not keep the step alive; if the step is gone by then, the answer
        // is dropped.
        std::weak_ptr<platform::Operation> weakSelf = weak_from_this();
        client()->getMetadata(pathController()->localPathToServer(localPath()), [weakSelf](DbxResult<DropboxMetadata> r) {
            auto self = std::static_pointer_cast<MetadataStep>(weakSelf.lock());
            if (!self) return;
            if (r.ok()) {
                self->setFilesMetaData(r.value());
                self->finish();
            } else {
                self->retryWithDBError(r.error());
            }
        });
    }
};

class RecordingScheduler final : public PathOperationScheduler {
public:
    // The pointers are compared by address. A vector rather than a flag shows a step that reports
    // twice.
    std::vector<PathOperation*> finished;
    void pathOperationFinished(PathOperation& step) override { finished.push_back(&step); }
    void setNeedsCleanupSync(bool) override {}
};

DbxError transport() { return DbxError{DbxError::Transport, 0, std::nullopt, "", "connection refused"}; }
DbxError http(int status, std::optional<double> retryAfter = std::nullopt) {
    return DbxError{DbxError::Http, status, retryAfter, "", "status"};
}
DbxError route(std::string tag) { return DbxError{DbxError::Route, 409, std::nullopt, std::move(tag), "route"}; }

// The same answer serves steps on other paths as well, since the record's name comes from the
// local path. The two dates lie 400 seconds apart, so a mix-up of the server's and the client's
// time would show.
DropboxMetadata fileMetadata() {
    DropboxMetadata m;
    m.tag = DropboxMetadata::Tag::File;
    m.name = u"Notes.txt";
    m.pathDisplay = u"/Rellumo/Sub/Notes.txt";
    m.pathLower = u"/rellumo/sub/notes.txt";
    m.id = "id:file";
    m.rev = "0123abcd";
    m.contentHash = "hash1";
    m.serverModified = platform::Date{1614938400};
    m.clientModified = platform::Date{1614938000};
    return m;
}

class PathOperationTest : public platform::TestContext {
protected:
    void SetUp() override {
        root_ = platform::FileManager::shared().documents();
        // The store is a real database in the test's own container, so saving is exercised too.
        auto store = ShadowStore::open(containerRoot() + "/ShadowMetadata.sqlite");
        ASSERT_TRUE(store.ok());
        host_ = std::make_shared<FakeHost>(root_, std::move(*store));
    }

    // Expects a relative path that starts with a slash. Setting the controller here validates the
    // path and fixes the link generation at this moment, before the step is queued.
    std::shared_ptr<MetadataStep> makeStep(const std::string& relative) {
        auto step = PathOperation::pathOperationWithPath<MetadataStep>(root_ + relative, std::nullopt);
        step->setPathController(host_);
        return step;
    }
    // Passes false so that looking for a record does not create it; null then means that no step
    // made one.
    std::shared_ptr<ShadowMetadata> record(const std::u16string& normalized) {
        return host_->shadowStore()->shadowMetadataForNormalizedPath(normalized, false);
    }
    // Searches all changes since the list was last cleared, so a test that reuses a path has to
    // clear it first.
    bool stateChanged(const std::string& path) const {
        for (const auto& [key, changed] : host_->changes)
            if (key == StateChangedPathsKey && changed == path) return true;
        return false;
    }

    std::string root_;
    std::shared_ptr<FakeHost> host_;
    SyncQueues queues_;
};

TEST_F(PathOperationTest, ATransientFailureIsSentFourTimesWithGrowingPausesThenEndsInError) {
    struct Case {
        const char* what;
        DbxError error;
    } cases[] = {{"transport", transport()}, {"server error", http(500)}, {"unavailable", http(503)},
                 {"rate limited", http(429)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        host_->client.sent.clear();
        // One answer for the first request and three for the retries. A fifth request would find
        // the script empty and be held, but it would still count in sent.
        for (int i = 0; i < 4; ++i) host_->client.script.push_back(c.error);
        auto step = makeStep("/Sub/Notes.txt");
        double begin = loop().now();
        queues_.getOperationQueue.add(step);
        // Ten seconds reach well past the last retry at 3.0, so a further attempt would have been
        // sent by now.
        advanceBy(10);

        ASSERT_EQ(host_->client.sent.size(), 4u);
        // The pauses of 0.5, 1.0 and 1.5 seconds add up to these start times: 0, then 0.5, then
        // 1.5, then 3.0.
        const double offsets[] = {0, 0.5, 1.5, 3.0};
        for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(host_->client.sent[i].time - begin, offsets[i], 1e-9) << i;
        EXPECT_TRUE(step->isFinished());
        auto failed = record(u"/sub/notes.txt");
        ASSERT_TRUE(failed);
        EXPECT_EQ(failed->pathState(), PathStateError);
        ASSERT_TRUE(failed->pathError());
        EXPECT_EQ(failed->pathError()->domain, DropboxSyncErrorDomain);
        EXPECT_TRUE(stateChanged(root_ + "/Sub/Notes.txt"));
        EXPECT_EQ(host_->activities[root_ + "/Sub/Notes.txt"], PathActivityNone);
        // Every attempt's temporary file is gone, not only the last one's.
        ASSERT_EQ(step->attemptFiles.size(), 4u);
        for (const auto& file : step->attemptFiles) EXPECT_FALSE(platform::FileManager::shared().stat(file).exists);
    }
}

TEST_F(PathOperationTest, RetryAfterIsHonoured) {
    host_->client.script = {http(429, 7.0), fileMetadata()};
    auto step = makeStep("/Sub/Notes.txt");
    queues_.getOperationQueue.add(step);
    // The first request goes out at once and the next is due after 7 seconds, so 6.9 still shows
    // one and 7.1 shows two. The ordinary first pause of 0.5 seconds would already have sent the
    // second.
    advanceBy(6.9);
    EXPECT_EQ(host_->client.sent.size(), 1u);
    advanceBy(0.2);
    ASSERT_EQ(host_->client.sent.size(), 2u);
    // The second answer is posted to a later turn, so the loop has to run once more before the
    // step can finish.
    runUntilIdle();
    EXPECT_TRUE(step->isFinished());
    EXPECT_EQ(record(u"/sub/notes.txt")->pathState(), PathStateSynced);
}

TEST_F(PathOperationTest, FailuresThatCannotSucceedAreNotRetried) {
    struct Case {
        const char* what;
        DbxError error;
    } cases[] = {
        {"bad request", http(400)},
        {"not found", route("path/not_found")},
        {"conflict", route("path/conflict/folder")},
        {"unlinked", DbxError{DbxError::Unlinked, 401, std::nullopt, "", "refresh failed"}},
        {"cancelled", DbxError{DbxError::Cancelled, 0, std::nullopt, "", "cancelled"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        host_->client.sent.clear();
        host_->client.script = {c.error};
        auto step = makeStep("/a.txt");
        queues_.getOperationQueue.add(step);
        // Leaves time for a wrongly scheduled retry, which would show as a second request.
        advanceBy(10);
        EXPECT_EQ(host_->client.sent.size(), 1u);
        EXPECT_TRUE(step->isFinished());
        EXPECT_EQ(record(u"/a.txt")->pathState(), PathStateError);
        EXPECT_FALSE(record(u"/a.txt")->pathError()->localizedDescription.empty());
    }
}

TEST_F(PathOperationTest, AFailureAfterWhichTheResultStandsFinishesWithoutError) {
    DropboxMetadata folder;
    folder.tag = DropboxMetadata::Tag::Folder;
    folder.name = u"Sub";
    folder.id = "id:sub";
    // The folder's metadata is given at creation because the refused request brings none. finish()
    // without an error then records it like a fresh answer: name, id and the directory flag.
    auto step = PathOperation::pathOperationWithPath<MetadataStep>(root_ + "/Sub", folder);
    step->standingTags = {"path/conflict"};
    step->setPathController(host_);
    host_->client.script = {route("path/conflict/folder")};
    queues_.putOperationQueue.add(step);
    advanceBy(10);
    EXPECT_EQ(host_->client.sent.size(), 1u);
    auto sub = record(u"/sub");
    ASSERT_TRUE(sub);
    EXPECT_EQ(sub->pathState(), PathStateSynced);
    EXPECT_FALSE(sub->pathError());
    EXPECT_TRUE(sub->lastSyncIsDirectory());
    EXPECT_EQ(sub->lastSyncID(), "id:sub");
    EXPECT_EQ(sub->lastSyncName(), u"Sub");
}

TEST_F(PathOperationTest, ASuccessfulFinishRecordsTheServerVersionAndSaves) {
    // The record exists beforehand with a placeholder mark, so that the check at the end can see
    // the mark being removed.
    host_->shadowStore()->shadowMetadataForNormalizedPath(u"/sub/notes.txt", true)
        ->setPlaceholderMark(PlaceholderMark::Temporary);
    host_->client.script = {fileMetadata()};
    auto scheduler = std::make_shared<RecordingScheduler>();
    auto step = makeStep("/Sub/Notes.txt");
    step->setFolderSyncPathOperation(scheduler);
    queues_.getOperationQueue.add(step);
    runUntilIdle();

    ASSERT_TRUE(step->isFinished());
    EXPECT_EQ(scheduler->finished, std::vector<PathOperation*>{step.get()});
    EXPECT_EQ(step->folderSyncPathOperation(), nullptr);
    EXPECT_EQ(queues_.getOperationQueue.count(), 0u);
    EXPECT_EQ(host_->activities[root_ + "/Sub/Notes.txt"], PathActivityNone);
    EXPECT_TRUE(stateChanged(root_ + "/Sub/Notes.txt"));
    // Shows that finish() saved the store and did not leave the new values only in memory.
    EXPECT_FALSE(host_->shadowStore()->hasChanges());

    auto file = record(u"/sub/notes.txt");
    ASSERT_TRUE(file);
    // Nobody asked for the parent folder's record; it was created along with the file's.
    EXPECT_TRUE(record(u"/sub"));
    EXPECT_EQ(file->pathState(), PathStateSynced);
    EXPECT_EQ(file->lastSyncName(), u"Notes.txt");
    EXPECT_EQ(file->lastSyncHash(), "hash1");
    EXPECT_EQ(file->lastSyncRev(), "0123abcd");
    // Seconds become nanoseconds: 1614938400 times 1000000000.
    EXPECT_EQ(file->lastSyncDate(), 1614938400000000000);
    EXPECT_EQ(file->clientMTime(), 1614938000000000000);
    EXPECT_FALSE(file->lastSyncIsDirectory());
    EXPECT_EQ(file->placeholderMark(), PlaceholderMark::None);
}

TEST_F(PathOperationTest, AStepFromBeforeAnUnlinkOnlyEnds) {
    // An answer arriving after the unlink records nothing; a retry pause spanning it sends nothing more.
    for (const bool answered : {true, false}) {
        SCOPED_TRACE(answered ? "answer" : "retry");
        host_->client.sent.clear();
        // Drops the completion of the round before, so that held[0] belongs to this step.
        host_->client.held.clear();
        host_->changes.clear();
        auto scheduler = std::make_shared<RecordingScheduler>();
        auto step = makeStep(answered ? "/Answered.txt" : "/Retried.txt");
        step->setFolderSyncPathOperation(scheduler);
        queues_.getOperationQueue.add(step);
        runUntilIdle();
        ASSERT_EQ(host_->client.held.size(), 1u);

        // The unlink falls between the request and its answer, while the step is executing.
        ++host_->generation;
        // main() had already reported a download. With the map emptied, any later report by the
        // old step would show, even the reset to PathActivityNone.
        host_->activities.clear();
        // The success goes straight to finish(), which leaves the records alone. The transport
        // error first schedules a retry in 0.5 seconds, and it is the timer that then notices the
        // new generation and ends the step.
        host_->client.held[0](answered ? DbxResult<DropboxMetadata>(fileMetadata()) : DbxResult<DropboxMetadata>(transport()));
        advanceBy(10);

        EXPECT_EQ(host_->client.sent.size(), 1u);
        EXPECT_TRUE(step->isFinished());
        // The scheduler is still told, although records, changes and activities stay untouched.
        EXPECT_EQ(scheduler->finished, std::vector<PathOperation*>{step.get()});
        EXPECT_TRUE(host_->shadowStore()->normalizedPathsToShadowMetadatas().empty());
        EXPECT_FALSE(host_->shadowStore()->hasChanges());
        EXPECT_FALSE(stateChanged(step->localPath()));
        EXPECT_TRUE(host_->activities.empty());
        for (const auto& file : step->attemptFiles) EXPECT_FALSE(platform::FileManager::shared().stat(file).exists);
    }
}

TEST_F(PathOperationTest, DeletedOrMissingMetadataLeavesTheRecordAsItIs) {
    auto existing = host_->shadowStore()->shadowMetadataForNormalizedPath(u"/gone.txt", true);
    existing->setLastSyncName(u"Gone.txt");
    DropboxMetadata deleted;
    // A deleted entry counts as a success without a version to record, so the state and the name
    // set above must survive the finish.
    deleted.tag = DropboxMetadata::Tag::Deleted;
    deleted.name = u"gone.txt";
    host_->client.script = {deleted};
    auto step = makeStep("/gone.txt");
    queues_.deleteOperationQueue.add(step);
    runUntilIdle();
    EXPECT_TRUE(step->isFinished());
    EXPECT_EQ(existing->pathState(), PathStateNew);
    EXPECT_EQ(existing->lastSyncName(), u"Gone.txt");
}

TEST_F(PathOperationTest, CancellingAQueuedPlaceholderDownloadRemovesTheEmptyPlaceholder) {
    auto& files = platform::FileManager::shared();
    struct Case {
        const char* what;
        std::string contents;
        bool removed;
    } cases[] = {{"empty placeholder", "", true}, {"written into since", "typed by the user", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string path = root_ + "/new.txt";
        ASSERT_TRUE(files.createFile(path, platform::BytesView(reinterpret_cast<const std::uint8_t*>(c.contents.data()),
                                                               c.contents.size()),
                                     true));
        auto placeholder = host_->shadowStore()->shadowMetadataForNormalizedPath(u"/new.txt", true);
        placeholder->setPathState(PathStateTemporaryPlaceholder);
        host_->changes.clear();
        auto step = makeStep("/new.txt");
        queues_.getOperationQueue.add(step);
        // The loop has not run since the step was queued, so the step is still waiting; once it
        // executes, cancel() is ignored.
        step->cancel();
        EXPECT_EQ(files.stat(path).exists, !c.removed);
        // The queue now starts the cancelled step, which ends in start() without reaching main().
        runUntilIdle();
        EXPECT_TRUE(step->isFinished());
        EXPECT_TRUE(host_->client.sent.empty());
        // A cancelled finish skips the record, so the state set above remains and no error is
        // added.
        EXPECT_EQ(placeholder->pathState(), PathStateTemporaryPlaceholder);
        EXPECT_FALSE(placeholder->pathError());
        EXPECT_FALSE(stateChanged(path));
        EXPECT_EQ(queues_.getOperationQueue.count(), 0u);
        (void)files.remove(path);
    }
}

TEST_F(PathOperationTest, ARunningStepIgnoresCancel) {
    auto step = makeStep("/a.txt");
    queues_.getOperationQueue.add(step);
    // The script is empty, so the answer is held and the step stays in the middle of its request.
    runUntilIdle();
    ASSERT_TRUE(step->isExecuting());
    ASSERT_EQ(host_->client.held.size(), 1u);
    step->cancel();
    EXPECT_FALSE(step->isCancelled());
    EXPECT_TRUE(step->isExecuting());
    // The completion runs within this call, so the step is finished without another turn of the
    // loop.
    host_->client.held[0](fileMetadata());
    EXPECT_TRUE(step->isFinished());
    EXPECT_EQ(record(u"/a.txt")->pathState(), PathStateSynced);
}

TEST_F(PathOperationTest, AnInvalidPathSendsNothingAndTouchesNoRecord) {
    // In order: outside the root, the root itself, a longer folder name that begins like the root,
    // a ".." component, a "." component, an empty component, and nothing after the slash.
    const std::string cases[] = {"/elsewhere/a.txt", root_, root_ + "2/a.txt", root_ + "/../a.txt",
                                 root_ + "/sub/./a.txt", root_ + "//a.txt", root_ + "/"};
    for (const auto& path : cases) {
        SCOPED_TRACE(path);
        auto step = PathOperation::pathOperationWithPath<MetadataStep>(path, std::nullopt);
        step->setPathController(host_);
        EXPECT_FALSE(step->validateLocalPath());
        queues_.getOperationQueue.add(step);
        runUntilIdle();
        EXPECT_TRUE(step->isFinished());
        EXPECT_TRUE(host_->client.sent.empty());
        // The validation error ends the step but must not create a record for a path outside the
        // synced folder.
        EXPECT_TRUE(host_->shadowStore()->normalizedPathsToShadowMetadatas().empty());
        EXPECT_TRUE(host_->changes.empty());
    }
    EXPECT_TRUE(makeStep("/sub/a.txt")->validateLocalPath());
    EXPECT_EQ(PathOperation::pathValidationError().domain, "DeletePathOperation");
    EXPECT_EQ(PathOperation::pathValidationError().code, 1);
}

TEST_F(PathOperationTest, UnreachableGivesTheNetworkErrorWithoutARequest) {
    host_->reachable = false;
    auto step = makeStep("/a.txt");
    queues_.getOperationQueue.add(step);
    runUntilIdle();
    EXPECT_TRUE(step->isFinished());
    EXPECT_TRUE(host_->client.sent.empty());
    auto failed = record(u"/a.txt");
    // The record did not exist before; finish() creates it to hold the error, as
    // createShadowMetadataOnFinish is on by default.
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->pathState(), PathStateError);
    EXPECT_EQ(failed->pathError()->domain, NetworkErrorDomain);
    EXPECT_EQ(failed->pathError()->code, -1005);
    EXPECT_EQ(failed->pathError()->localizedDescription, u"The network connection was lost.");
}

TEST_F(PathOperationTest, WithoutAStoreNothingIsSynced) {
    host_->dropStore();
    auto step = makeStep("/a.txt");
    queues_.getOperationQueue.add(step);
    runUntilIdle();
    // With no store there is no record to check, so the end of the step and the absence of
    // requests are what can be seen.
    EXPECT_TRUE(step->isFinished());
    EXPECT_TRUE(host_->client.sent.empty());
}

TEST_F(PathOperationTest, QueuesBoundHowManyStepsRunAtOnce) {
    struct Case {
        const char* what;
        platform::OperationQueue& queue;
        size_t width;
    } cases[] = {{"get", queues_.getOperationQueue, 6},
                 {"put", queues_.putOperationQueue, 3},
                 {"delete", queues_.deleteOperationQueue, 3},
                 {"folder sync", queues_.folderSyncPathOperationOperationQueue, 1}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        host_->client.held.clear();
        std::vector<std::shared_ptr<MetadataStep>> steps;
        // Eight steps are more than the widest queue runs at once, so some have to wait in each
        // case.
        for (int i = 0; i < 8; ++i) {
            steps.push_back(makeStep("/" + std::to_string(i) + ".txt"));
            c.queue.add(steps.back());
        }
        runUntilIdle();
        // Each running step holds one completion, so their number is the number of steps started
        // so far.
        EXPECT_EQ(host_->client.held.size(), c.width);
        // A finish lets the next waiting step start.
        host_->client.held[0](fileMetadata());
        runUntilIdle();
        // One finish makes room for exactly one more: the first queue goes from 6 to 7 and the
        // folder sync queue from 1 to 2.
        EXPECT_EQ(host_->client.held.size(), c.width + 1);
        // Starts at 1 because held[0] was answered above.
        for (size_t i = 1; i < host_->client.held.size(); ++i) host_->client.held[i](fileMetadata());
        // Each round answers what started since the last one. The queue of width 1 has six steps
        // left here and needs six rounds; the limit of 20 keeps a stuck queue from looping
        // forever.
        for (int rounds = 0; c.queue.count() > 0 && rounds < 20; ++rounds) {
            size_t answered = host_->client.held.size();
            runUntilIdle();
            for (size_t i = answered; i < host_->client.held.size(); ++i) host_->client.held[i](fileMetadata());
        }
    }
}

TEST_F(PathOperationTest, AStepOfTheRealPathControllerRecordsItsFailureThere) {
    auto controller = PathController::create(root_, u"/Rellumo", containerRoot() + "/Controller.sqlite");
    ASSERT_TRUE(controller);
    ASSERT_TRUE(controller->shadowStore());
    std::string path = root_ + "/Sub/Notes.txt";
    auto step = PathOperation::pathOperationWithPath<MetadataStep>(path, std::nullopt);
    step->setPathController(controller);
    // Without the link and reachability services the service counts as unreachable.
    controller->syncQueues().getOperationQueue.add(step);
    runUntilIdle();
    EXPECT_TRUE(step->isFinished());
    EXPECT_EQ(controller->stateForPath(path), PathStateError);
    // Another spelling of the same path finds the same record, because the lookup goes by the
    // normalized path.
    EXPECT_EQ(controller->stateForPath(root_ + "/SUB/notes.TXT"), PathStateError);
    EXPECT_EQ(controller->errorForPath(path)->code, NetworkConnectionLostErrorCode);
    EXPECT_EQ(controller->pathActivityForPath(path), PathActivityNone);
    // The folder's record was created as the file's ancestor and keeps its initial state; the
    // failure belongs to the file alone.
    EXPECT_EQ(controller->stateForPath(root_ + "/Sub"), PathStateNew);
}

}  // namespace
}  // namespace syncing
