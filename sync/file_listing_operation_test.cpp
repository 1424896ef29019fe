/*
 * Tests FileListingOperation against real files in a temporary tree, and the naming, equality and
 * dates of the PathModel entries it returns. Most listing tests use a manual dispatcher: start
 * only queues the listing job, runAllJobs runs it, and runUntilIdle then delivers the completion
 * to a RecordingDelegate. That split lets a test act between two stages, for example to cancel or
 * to change the synced extensions. One fixture uses real threads instead and polls the main loop.
 */
#include "sync/file_listing_operation.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <chrono>
#include <thread>
#include <unordered_set>

#include "platform/foundation/file_manager.hpp"
#include "platform/foundation/path.hpp"
#include "platform/foundation/text.hpp"
#include "platform/services/keychain/in_memory_keychain.hpp"
#include "platform/testing/test_context.hpp"
#include "sync/path_controller.hpp"

namespace syncing {
namespace {

namespace path = platform::path;

// Counts the calls and copies the results during the completion call, so they can be checked after
// the listing itself is gone.
class RecordingDelegate : public FileListingOperationDelegate {
public:
    int started = 0, completed = 0;
    std::optional<std::vector<PathModel>> results;
    bool finishedWhenCompleted = false;
    void fileListingOperationStarted(FileListingOperation&) override { ++started; }
    void fileListingOperationCompleted(FileListingOperation& listing) override {
        ++completed;
        // Sampled inside the callback, because the flags must already be settled when the delegate
        // is told, not just some time later.
        finishedWhenCompleted = listing.isFinished() && !listing.isExecuting();
        results = listing.results();
    }
};

// Gives each test an empty "tree" folder and the synced extensions txt and ft. Nothing runs on
// another thread here, so the order of events is the one the test spells out.
class FileListingOperationTest : public platform::TestContext {
protected:
    FileListingOperationTest() : platform::TestContext(platform::DispatchMode::Manual) {
        platform::Keychain::install(std::make_unique<platform::InMemoryKeychain>());
        PathController::setTextFileTypes(u"txt,ft");
        root = path::append(containerRoot(), "tree");
        mkdir(root);
    }

    void mkdir(const std::string& folder) { ASSERT_TRUE(platform::FileManager::shared().createDirectory(folder, true)); }
    void write(const std::string& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

    // Starts a listing, runs its thread and the main loop, and answers the delegate.
    RecordingDelegate list(const std::string& folder, bool recursive, std::optional<std::u16string> filter) {
        RecordingDelegate delegate;
        auto listing = FileListingOperation::create(folder, recursive, std::move(filter), &delegate);
        listing->start();
        // Told by start itself, before any job has run.
        EXPECT_EQ(delegate.started, 1);
        // Runs the listing job, which posts the completion; the next line runs the loop that
        // delivers it.
        platformContext().dispatcher().runAllJobs();
        runUntilIdle();
        EXPECT_EQ(delegate.completed, 1);
        EXPECT_TRUE(delegate.finishedWhenCompleted);
        return delegate;
    }

    // Paths below the root of the listed entries, in result order.
    std::vector<std::string> relative(const std::optional<std::vector<PathModel>>& results) {
        std::vector<std::string> paths;
        // The extra 1 drops the slash: with a root of "/x/tree", "/x/tree/sub/a.txt" becomes
        // "sub/a.txt". value() throws on nullopt, so a folder that failed to open cannot pass for
        // an empty one.
        for (const PathModel& model : results.value()) paths.push_back(model.path().substr(root.size() + 1));
        return paths;
    }
    // Directory order is not fixed, so tests that do not care about order compare sorted lists.
    // Capitals sort before small letters by byte value, hence "B.TXT" ahead of "a.txt".
    static std::vector<std::string> sorted(std::vector<std::string> v) {
        std::sort(v.begin(), v.end());
        return v;
    }

    std::string root;
};

// The extension is compared without case, and files with another extension or none are left out.
// The listing is asked to be recursive, yet sub/inner.txt must not appear, since only a search
// goes down into folders.
TEST_F(FileListingOperationTest, ListsOwnSyncedEntriesOnlyWithoutFilter) {
    write(root + "/a.txt", "x");
    write(root + "/B.TXT", "x");
    write(root + "/c.md", "x");
    write(root + "/noext", "x");
    mkdir(root + "/sub");
    write(root + "/sub/inner.txt", "x");
    // A missing filter and an empty one must behave alike.
    for (const auto& filter : {std::optional<std::u16string>(), std::optional<std::u16string>(u"")}) {
        RecordingDelegate delegate = list(root, true, filter);
        EXPECT_EQ(sorted(relative(delegate.results)), (std::vector<std::string>{"B.TXT", "a.txt", "sub"}));
    }
}

// The filter and the searched text are both folded, so each may carry accents, capitals or wide
// letters that the other lacks.
TEST_F(FileListingOperationTest, FilterIgnoresCaseDiacriticsAndWidthInNamesAndText) {
    write(root + "/resume.txt", "nothing here");
    write(root + "/menu.txt", "Un Café noir");
    write(root + "/plain.txt", "milk");
    write(root + "/cafe.md", "Café");   // not synced: not matched by name or content
    mkdir(root + "/Écoles");
    struct Case {
        std::u16string filter;
        std::vector<std::string> expected;
    };
    // "É" folds to "e" and so finds menu.txt and resume.txt by name as well as the folder, but not
    // plain.txt, which has no "e" in its name or its text "milk". "CAFE" finds menu.txt through
    // its text alone.
    const Case cases[] = {
        {u"É", {"menu.txt", "resume.txt", "Écoles"}},
        {u"CAFE", {"menu.txt"}},
        {u"ｃａｆé", {"menu.txt"}},   // full-width letters
        {u"RÉSUMÉ", {"resume.txt"}},
        {u"ecole", {"Écoles"}},
        {u"coffee", {}},
    };
    for (const Case& c : cases) {
        RecordingDelegate delegate = list(root, false, c.filter);
        EXPECT_EQ(sorted(relative(delegate.results)), c.expected) << platform::utf8(c.filter);
    }
}

// The folders "other" and "deeper" do not match "plan" themselves, yet the matching files inside
// them must be found.
TEST_F(FileListingOperationTest, RecursiveSearchPutsMatchesOfAFolderRightAfterIt) {
    mkdir(root + "/plan/deeper");
    write(root + "/plan/one.txt", "plan text");
    write(root + "/plan/deeper/two.txt", "the plan");
    write(root + "/plan/deeper/skip.txt", "nothing");
    mkdir(root + "/other");
    write(root + "/other/three.txt", "Plan B");

    RecordingDelegate delegate = list(root, true, u"plan");
    std::vector<std::string> found = relative(delegate.results);
    EXPECT_EQ(sorted(found), (std::vector<std::string>{"other/three.txt", "plan", "plan/deeper/two.txt", "plan/one.txt"}));
    // Depth first: the folder, then what was found inside it.
    auto at = [&](const std::string& p) { return std::find(found.begin(), found.end(), p) - found.begin(); };
    EXPECT_LT(at("plan"), at("plan/one.txt"));
    EXPECT_LT(at("plan"), at("plan/deeper/two.txt"));
    // Either of the two may come first, depending on directory order, but nothing else may stand
    // between them: skip.txt does not match and neither does "deeper".
    EXPECT_EQ(std::abs(at("plan/one.txt") - at("plan/deeper/two.txt")), 1);

    // Without recursion only the top level is tried, so "plan" is found by its name and the files
    // below it are not.
    RecordingDelegate flat = list(root, false, u"plan");
    EXPECT_EQ(relative(flat.results), (std::vector<std::string>{"plan"}));
}

TEST_F(FileListingOperationTest, SearchesByTheNameOnDiskAndShowsItPrecomposed) {
    mkdir(root + "/Cafe\xCC\x81");   // "Café" decomposed
    write(root + "/Cafe\xCC\x81/note\xCC\x81.txt", "latte");
    RecordingDelegate delegate = list(root, true, u"latte");
    ASSERT_EQ(delegate.results->size(), 1u);
    // The path keeps the decomposed bytes of the disk, which are needed to open the file again,
    // while name() joins the letter and its accent into one character.
    EXPECT_EQ((*delegate.results)[0].path(), root + "/Cafe\xCC\x81/note\xCC\x81.txt");
    EXPECT_EQ((*delegate.results)[0].name(), "not\xC3\xA9.txt");
}

// Each name on disk is a row of its own with its own path: a decomposed name beside its
// precomposed twin, and names that are not UTF-8 (both shown with U+FFFD). Named pipes, and
// links to one, are not listed, so a content search never waits on one.
TEST_F(FileListingOperationTest, EveryNameOnDiskIsAnEntryOfItsOwnAndPipesAreNone) {
    struct Entry {
        const char* diskName;
        const char* shown;
    };
    const Entry names[] = {
        {"Ren\xC3\xA9.txt", "Ren\xC3\xA9.txt"},
        {"Rene\xCC\x81.txt", "Ren\xC3\xA9.txt"},
        {"x\xFF.txt", "x\xEF\xBF\xBD.txt"},
        {"x\xFE.txt", "x\xEF\xBF\xBD.txt"},
    };
    // The text repeats the raw bytes of the name, so two of the files hold text that is not valid
    // UTF-8 and must still be found by "word".
    for (const Entry& e : names) write(root + "/" + e.diskName, std::string("word ") + e.diskName);
    ASSERT_EQ(::mkfifo((root + "/pipe.txt").c_str(), 0600), 0);
    ASSERT_EQ(::symlink((root + "/pipe.txt").c_str(), (root + "/to pipe.txt").c_str()), 0);

    for (const std::optional<std::u16string>& filter : {std::optional<std::u16string>(), std::optional<std::u16string>(u"word")}) {
        RecordingDelegate delegate = list(root, true, filter);
        ASSERT_TRUE(delegate.results);
        // Keyed by path, because the shown names repeat: four files share two of them. Keyed by
        // name, two entries would be lost.
        std::map<std::string, std::string> shownByPath;
        for (const PathModel& entry : *delegate.results) shownByPath[entry.path()] = entry.name();
        std::map<std::string, std::string> expected;
        for (const Entry& e : names) expected[root + "/" + e.diskName] = e.shown;
        EXPECT_EQ(shownByPath, expected);
    }
}

// An empty list means the folder was read and held nothing that matches; nullopt means it could
// not be opened. The last case shows that a path to a regular file counts as the second.
TEST_F(FileListingOperationTest, MissingFolderGivesNoResultAndEmptyFolderAnEmptyList) {
    mkdir(root + "/empty");
    write(root + "/file.txt", "x");
    EXPECT_EQ(list(root + "/empty", false, std::nullopt).results, std::vector<PathModel>{});
    EXPECT_EQ(list(root + "/empty", true, u"x").results, std::vector<PathModel>{});
    EXPECT_EQ(list(root + "/gone", false, std::nullopt).results, std::nullopt);
    EXPECT_EQ(list(root + "/gone", true, u"x").results, std::nullopt);
    EXPECT_EQ(list(root + "/file.txt", false, std::nullopt).results, std::nullopt);
}

// A subfolder that cannot be opened is skipped without spoiling the rest of the search, whereas
// the listing's own folder gives nullopt in the same state.
TEST_F(FileListingOperationTest, UnreadableSubfolderContributesNothing) {
    if (geteuid() == 0) GTEST_SKIP() << "permissions do not apply to root";
    mkdir(root + "/locked");
    write(root + "/locked/match.txt", "x");
    write(root + "/match.txt", "x");
    ::chmod((root + "/locked").c_str(), 0);
    // The permissions are restored before the results are checked, so a failed check does not
    // leave a folder that cannot be cleaned up.
    RecordingDelegate delegate = list(root, true, u"match");
    ::chmod((root + "/locked").c_str(), 0700);
    EXPECT_EQ(relative(delegate.results), (std::vector<std::string>{"match.txt"}));
    ::chmod(root.c_str(), 0);
    RecordingDelegate top = list(root, false, std::nullopt);
    ::chmod(root.c_str(), 0700);
    EXPECT_EQ(top.results, std::nullopt);
}

// A listing whose work throws once it has found one entry.
class ThrowingListing final : public FileListingOperation {
public:
    // Passkey is protected, so a subclass can name it and pass it to the base constructor, which
    // code outside cannot.
    ThrowingListing(std::string path, FileListingOperationDelegate* delegate)
        : FileListingOperation(Passkey{}, std::move(path), false, std::nullopt, delegate, {u"txt"}) {}

protected:
    bool listResultsAtPath(const PathModel* folder) override {
        // The real listing comes first, so that results hold an entry by the time of the throw.
        FileListingOperation::listResultsAtPath(folder);
        throw std::runtime_error("the listing broke");
    }
};

// The exception must end neither the process nor the report: main catches it, keeps the results,
// sets the flags and posts the completion as usual.
TEST_F(FileListingOperationTest, AListingThatThrowsStillCompletesWithWhatItFound) {
    write(root + "/a.txt", "x");
    RecordingDelegate delegate;
    auto listing = std::make_shared<ThrowingListing>(root, &delegate);
    listing->start();
    platformContext().dispatcher().runAllJobs();
    runUntilIdle();
    EXPECT_EQ(delegate.completed, 1);
    EXPECT_TRUE(delegate.finishedWhenCompleted);
    EXPECT_EQ(relative(delegate.results), std::vector<std::string>{"a.txt"});
}

// Covers a cancel after start, when the delegate has heard of the start and must hear nothing
// more, and a cancel before it, when no job may be queued at all.
TEST_F(FileListingOperationTest, CancelledListingNeverCompletes) {
    write(root + "/a.txt", "x");
    RecordingDelegate delegate;
    auto listing = FileListingOperation::create(root, true, u"a", &delegate);
    listing->start();
    // The job is queued but has not run, so main meets the cancelled flag at its first check.
    listing->cancel();
    EXPECT_EQ(listing->delegate(), nullptr);
    platformContext().dispatcher().runAllJobs();
    runUntilIdle();
    EXPECT_EQ(delegate.started, 1);
    EXPECT_EQ(delegate.completed, 0);

    // Cancelled before it starts: finished at once, no thread, nobody told.
    RecordingDelegate unstarted;
    auto early = FileListingOperation::create(root, false, std::nullopt, &unstarted);
    early->cancel();
    early->start();
    EXPECT_TRUE(early->isFinished());
    EXPECT_FALSE(early->isExecuting());
    EXPECT_EQ(platformContext().dispatcher().pendingJobs(), 0u);
    runUntilIdle();
    EXPECT_EQ(unstarted.started + unstarted.completed, 0);
}

// The job runs only after the set has been changed to md, so finding a.txt and not b.md shows that
// the listing uses the copy taken in create.
TEST_F(FileListingOperationTest, UsesTheExtensionsOfWhenItWasMade) {
    write(root + "/a.txt", "x");
    write(root + "/b.md", "x");
    RecordingDelegate delegate;
    auto listing = FileListingOperation::create(root, false, std::nullopt, &delegate);
    listing->start();
    PathController::setTextFileTypes(u"md");
    platformContext().dispatcher().runAllJobs();
    runUntilIdle();
    ASSERT_EQ(delegate.completed, 1);
    EXPECT_EQ(relative(delegate.results), (std::vector<std::string>{"a.txt"}));
}

// Uses real threads, so completion has to cross from the listing thread to the main loop.
class FileListingOnThreadTest : public platform::TestContext {
protected:
    FileListingOnThreadTest() : platform::TestContext(platform::DispatchMode::Threads) {
        platform::Keychain::install(std::make_unique<platform::InMemoryKeychain>());
    }
};

TEST_F(FileListingOnThreadTest, CompletesOnTheMainLoopFromItsOwnThread) {
    const std::string folder = path::append(containerRoot(), "tree");
    ASSERT_TRUE(platform::FileManager::shared().createDirectory(folder + "/sub", true));
    // The files hold "word 0" to "word 49", and "sub" itself does not match, so every hit comes
    // from text read on the listing thread.
    for (int i = 0; i < 50; ++i) std::ofstream(folder + "/sub/f" + std::to_string(i) + ".txt") << "word " << i;
    RecordingDelegate delegate;
    auto listing = FileListingOperation::create(folder, true, u"word 4", &delegate);
    listing->start();
    // Each turn sleeps a millisecond and then drains the main loop, so a listing that never
    // completes fails the test after some five seconds of sleeping instead of hanging it.
    for (int turn = 0; turn < 5000 && delegate.completed == 0; ++turn) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        runUntilIdle();
    }
    ASSERT_EQ(delegate.completed, 1);
    EXPECT_TRUE(delegate.finishedWhenCompleted);
    EXPECT_EQ(delegate.results->size(), 11u);   // "word 4" and "word 40" to "word 49"
}

// Equality and hash must agree on the whole path: a and c are the same entry, b has the same name
// in another folder, so a set of the three keeps two. The name is precomposed here too, with no
// file behind it.
TEST(PathModelTest, EqualByPathSoSearchResultsOfOneNameStayApart) {
    const PathModel a("/docs/one", "list.txt", false), b("/docs/two", "list.txt", false), c("/docs/one", "list.txt", false);
    EXPECT_NE(a, b);
    EXPECT_EQ(a, c);
    std::unordered_set<PathModel, PathModelHash> set{a, b, c};
    EXPECT_EQ(set.size(), 2u);
    EXPECT_EQ(a.path(), "/docs/one/list.txt");
    EXPECT_EQ(PathModel("/d", "Cafe\xCC\x81.txt", false).name(), "Caf\xC3\xA9.txt");
}

class PathModelDatesTest : public platform::TestContext {};

// A model made by hand reads its dates when first asked, while one from contentsOfDirectory can
// bring them along.
TEST_F(PathModelDatesTest, DatesAreWholeSecondsReadOnFirstUse) {
    const std::string file = path::append(containerRoot(), "a.txt");
    std::ofstream(file) << "x";
    // In nanoseconds, 1000.7 seconds after 1970; the model must give 1000, cut off and not rounded
    // to 1001.
    ASSERT_TRUE(platform::FileManager::shared().setModificationTime(file, 1'000'700'000'000LL));
    const PathModel model(containerRoot(), "a.txt", false);
    EXPECT_EQ(model.modified().secondsSince1970, 1000.0);
    EXPECT_GT(model.created().secondsSince1970, 1000.0);
    // Known dates stay when a later read fails.
    EXPECT_FALSE(model.lstat(file + ".gone"));
    EXPECT_EQ(model.modified().secondsSince1970, 1000.0);

    // A file that was never there has no known date to fall back on, so the answer is zero.
    const PathModel missing(containerRoot(), "gone.txt", false);
    EXPECT_EQ(missing.modified().secondsSince1970, 0.0);

    // The true asks for the dates to be read with the listing; FileListingOperation passes false
    // here.
    auto listed = PathModel::contentsOfDirectory(containerRoot(), true, {u"txt"});
    ASSERT_TRUE(listed);
    // Finds the entry through path equality, though model is a separate object.
    auto it = std::find(listed->begin(), listed->end(), model);
    ASSERT_NE(it, listed->end());
    std::filesystem::remove(file);
    EXPECT_EQ(it->modified().secondsSince1970, 1000.0);   // prefetched before the removal
}

}  // namespace
}  // namespace syncing
