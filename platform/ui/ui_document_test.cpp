/*
 * Checks how a document moves its contents between file and memory: opening, autosaving, closing,
 * and what is kept when a step fails. The test document counts how often its contents are asked
 * for, which shows whether a save was tried even where the file would look the same. Most tests
 * ask for an operation, run the loop until idle and then read the result; those about the autosave
 * advance the clock instead. The last test repeats the basic path with worker threads and waits
 * for each completion.
 */
#include "platform/ui/ui_document.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/foundation/file_manager.hpp"
#include "platform/foundation/path.hpp"
#include "platform/testing/test_context.hpp"

namespace platform {
namespace {

// Holds the file's bytes as they are; a refusal can be set for each direction.
class BytesDocument : public UIDocument {
public:
    using UIDocument::UIDocument;

    // Counts before it can refuse, so a save that fails here is still seen as tried.
    Result<Bytes> contentsForType(std::string_view) override {
        ++contentsAsked;
        if (refuseContents) return Error{"Test", 1, u"cannot encode", {}};
        return bytes;
    }
    Result<void> loadFromContents(BytesView contents, std::string_view) override {
        if (refuseLoad) return Error{"Test", 2, u"cannot decode", {}};
        bytes.assign(contents.begin(), contents.end());
        return {};
    }

    // Replaces the whole contents, then reports the change. Without the report the document would
    // count as clean, and neither the autosave nor a close would write it.
    void edit(std::string text) {
        bytes.assign(text.begin(), text.end());
        updateChangeCount(DocumentChangeKind::Done);
    }

    Bytes bytes;
    // Read on each call, so a test can make one save fail and let the next succeed on the same
    // document.
    bool refuseContents = false, refuseLoad = false;
    int contentsAsked = 0;
};

std::string text(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

class UIDocumentTest : public TestContext {
protected:
    // Also used to overwrite a file behind an open document's back, as another program would. A
    // folder in the name must exist already.
    std::string file(const std::string& name, const std::string& contents) {
        std::string p = path::append(containerRoot(), name);
        EXPECT_TRUE(FileManager().createFile(p, Bytes(contents.begin(), contents.end()), true));
        return p;
    }
    // A file that cannot be read gives a marker text, so one comparison covers both contents and
    // absence.
    std::string onDisk(const std::string& p) {
        auto bytes = FileManager().read(p);
        return bytes ? text(*bytes) : std::string("<missing>");
    }
    std::shared_ptr<BytesDocument> document(const std::string& p) { return std::make_shared<BytesDocument>(Url::file(p)); }

    // Runs the call and the loop; the outcome its completion got.
    std::optional<bool> outcome(const std::function<void(std::function<void(bool)>)>& call) {
        // Stays empty if the completion never ran, and an empty value equals neither true nor
        // false, so a lost completion fails either expectation. The completion writes to this
        // local, so it must come before the loop goes idle.
        std::optional<bool> result;
        call([&](bool ok) { result = ok; });
        runUntilIdle();
        return result;
    }
    bool opened(BytesDocument& doc) {
        return outcome([&](auto done) { doc.open(done); }) == true;
    }
};

TEST_F(UIDocumentTest, OpenCompletesOnALaterTurnWithTheFileRead) {
    auto doc = document(file("a.txt", "one\n"));
    // The type is known before the file has been opened.
    EXPECT_EQ("public.plain-text", doc->fileType());
    std::optional<bool> result;
    doc->open([&](bool ok) { result = ok; });
    EXPECT_FALSE(result) << "never inside the call";
    runUntilIdle();
    EXPECT_EQ(true, result);
    EXPECT_EQ(DocumentState::Normal, doc->state());
    EXPECT_EQ("one\n", text(doc->bytes));
    EXPECT_FALSE(doc->hasUnsavedChanges());
}

TEST_F(UIDocumentTest, ADocumentThatDidNotOpenIsNeverWritten) {
    struct Case {
        const char* name;
        bool exists, refuseLoad;
    } cases[] = {{"missing file", false, false}, {"contents refused", true, true}};
    for (const Case& c : cases) {
        std::string p = path::append(containerRoot(), std::string(c.name) + ".txt");
        if (c.exists) file(std::string(c.name) + ".txt", "kept");
        auto doc = document(p);
        doc->refuseLoad = c.refuseLoad;
        EXPECT_EQ(false, outcome([&](auto done) { doc->open(done); })) << c.name;
        EXPECT_EQ(DocumentState::Closed, doc->state()) << c.name;
        EXPECT_TRUE(doc->lastError()) << c.name;

        // The document never opened, so this change has no read contents behind it; writing it
        // would replace a file whose contents were never loaded.
        doc->edit("overwritten");
        advanceBy(UIDocument::kAutosaveDelay + 1);
        EXPECT_EQ(false, outcome([&](auto done) { doc->close(done); })) << c.name;
        // Stronger than the check of the file: neither the autosave nor the close even asked for
        // the contents.
        EXPECT_EQ(0, doc->contentsAsked) << c.name;
        EXPECT_EQ(c.exists ? "kept" : "<missing>", onDisk(p)) << c.name;
    }
}

TEST_F(UIDocumentTest, ChangesAreSavedFiveSecondsAfterTheLastAndOnClose) {
    std::string p = file("a.txt", "old");
    auto doc = document(p);
    ASSERT_TRUE(opened(*doc));

    doc->edit("first");
    advanceBy(3);
    // Edits come at 0 and 3 seconds, so the save moves from 5 to 8. At 7 the file is still old,
    // which shows the first edit's save was dropped; at 8.5 it holds the second.
    doc->edit("second");   // re-arms the autosave
    advanceBy(4);
    EXPECT_EQ("old", onDisk(p));
    advanceBy(1.5);
    EXPECT_EQ("second", onDisk(p));
    EXPECT_FALSE(doc->hasUnsavedChanges());

    doc->edit("third");
    EXPECT_EQ(true, outcome([&](auto done) { doc->close(done); }));
    EXPECT_EQ("third", onDisk(p));
    EXPECT_EQ(DocumentState::Closed, doc->state());
    // Nothing is left scheduled for a closed document.
    advanceBy(UIDocument::kAutosaveDelay + 1);
    // One save by the autosave and one by the close; the save due for the third edit did not run
    // as well.
    EXPECT_EQ(2, doc->contentsAsked);
}

TEST_F(UIDocumentTest, ClosingACleanDocumentWritesNothing) {
    std::string p = file("a.txt", "as read");
    auto doc = document(p);
    ASSERT_TRUE(opened(*doc));
    EXPECT_EQ(true, outcome([&](auto done) { doc->close(done); }));
    // The file would read the same after a needless save, so the count is what shows that none was
    // made.
    EXPECT_EQ(0, doc->contentsAsked);
}

TEST_F(UIDocumentTest, AFailedSaveLeavesTheFileAsItWasAndKeepsTheChanges) {
    // Each case blocks the save at a different point: the document gives no contents, or it gives
    // them and the file does not accept them.
    struct Case {
        const char* name;
        std::function<void(const std::string& path, BytesDocument&)> arrange;
    } cases[] = {
        {"contents refused", [](const std::string&, BytesDocument& doc) { doc.refuseContents = true; }},
        {"read-only file", [](const std::string& p, BytesDocument&) { ASSERT_EQ(0, ::chmod(p.c_str(), 0444)); }},
    };
    for (const Case& c : cases) {
        std::string p = file(std::string(c.name) + ".txt", "before");
        auto doc = document(p);
        ASSERT_TRUE(opened(*doc)) << c.name;
        // Must follow the open, so that only the save meets the obstacle. An ASSERT that fails
        // inside the lambda leaves only the lambda, not the test.
        c.arrange(p, *doc);
        doc->edit("after");
        EXPECT_EQ(false, outcome([&](auto done) { doc->close(done); })) << c.name;
        EXPECT_EQ("before", onDisk(p)) << c.name;
        EXPECT_TRUE(doc->lastError()) << c.name;
        EXPECT_TRUE(doc->hasUnsavedChanges()) << c.name;
    }
}

TEST_F(UIDocumentTest, ASaveErrorIsTheDocumentsStateUntilASaveSucceeds) {
    std::string p = file("a.txt", "before");
    auto doc = document(p);
    ASSERT_TRUE(opened(*doc));
    doc->refuseContents = true;
    doc->edit("after");
    doc->autosaveNow();
    runUntilIdle();
    EXPECT_EQ(DocumentState::SavingError, doc->state());
    doc->refuseContents = false;
    // No new edit is needed for the second try: the failed save left the change unsaved, so there
    // is still something to write.
    doc->autosaveNow();
    runUntilIdle();
    EXPECT_EQ(DocumentState::Normal, doc->state());
    EXPECT_FALSE(doc->lastError());
    EXPECT_EQ("after", onDisk(p));
}

TEST_F(UIDocumentTest, AFileRemovedWhileOpenIsWrittenBackUnlessItsFolderWentToo) {
    std::string folder = path::append(containerRoot(), "folder");
    ASSERT_TRUE(FileManager().createDirectory(folder, false));
    std::string p = file("folder/a.txt", "before");
    auto doc = document(p);
    ASSERT_TRUE(opened(*doc));

    // Only the file goes; its folder remains, so the save can create the file anew.
    ASSERT_TRUE(FileManager().remove(p));
    doc->edit("typed meanwhile");
    doc->autosaveNow();
    runUntilIdle();
    EXPECT_EQ("typed meanwhile", onDisk(p));

    ASSERT_TRUE(FileManager().remove(folder));
    doc->edit("typed later");
    EXPECT_EQ(false, outcome([&](auto done) { doc->close(done); }));
    // The close reports failure, yet the document still ends up closed. The error is what tells
    // the caller that the last edit did not reach the disk.
    EXPECT_EQ(DocumentState::Closed, doc->state());
    EXPECT_TRUE(doc->lastError());
}

TEST_F(UIDocumentTest, SavingThroughALinkWritesTheFileItNames) {
    std::string target = file("target.txt", "before");
    std::string link = path::append(containerRoot(), "link.txt");
    ASSERT_EQ(0, ::symlink(target.c_str(), link.c_str()));
    auto doc = document(link);
    ASSERT_TRUE(opened(*doc));
    doc->edit("after");
    EXPECT_EQ(true, outcome([&](auto done) { doc->close(done); }));
    // A save that put a new file in place of the path would turn the link into a plain file and
    // leave the target with its old contents.
    EXPECT_TRUE(FileManager().stat(link).isSymlink);
    EXPECT_EQ("after", onDisk(target));
}

TEST_F(UIDocumentTest, OpeningAnOpenDocumentReadsAgainOnlyWhenNothingIsUnsaved) {
    std::string p = file("a.txt", "one");
    auto doc = document(p);
    ASSERT_TRUE(opened(*doc));

    file("a.txt", "changed outside");
    ASSERT_TRUE(opened(*doc));
    EXPECT_EQ("changed outside", text(doc->bytes));

    doc->edit("typed");
    file("a.txt", "changed again");
    // Opening still reports success, but the unsaved text wins over the newer file.
    ASSERT_TRUE(opened(*doc));
    EXPECT_EQ("typed", text(doc->bytes));
    EXPECT_TRUE(doc->hasUnsavedChanges());

    // A change made while the file is being read again is kept too, and the close writes it.
    doc->close();
    runUntilIdle();
    ASSERT_TRUE(opened(*doc));
    std::optional<bool> reread;
    doc->open([&](bool ok) { reread = ok; });
    // Comes after the open was asked for and before the loop runs, so the read has not completed
    // yet. Its result must not replace these bytes, though the open still answers true.
    doc->edit("typed while it read");
    runUntilIdle();
    EXPECT_EQ(reread, true);
    EXPECT_EQ("typed while it read", text(doc->bytes));
    doc->close();
    runUntilIdle();
    EXPECT_EQ("typed while it read", onDisk(p));
}

// What the end of the program waits for: a save asked for now, and the documents still at work.
TEST_F(UIDocumentTest, ASaveAskedForNowSaysWhenTheFileHoldsTheContents) {
    std::string p = file("a.txt", "one");
    auto doc = document(p);
    ASSERT_TRUE(opened(*doc));
    // The count is static, shared by all documents, so an open document with nothing running must
    // not add to it.
    EXPECT_EQ(UIDocument::documentsAtWork(), 0);
    doc->edit("two");
    std::optional<bool> saved;
    doc->autosaveNow([&](bool ok) { saved = ok; });
    // Work counts from the call itself, before the loop has taken a turn, so a program about to
    // end would already see it.
    EXPECT_EQ(UIDocument::documentsAtWork(), 1);
    runUntilIdle();
    EXPECT_EQ(saved, true);
    EXPECT_EQ("two", onDisk(p));
    EXPECT_EQ(UIDocument::documentsAtWork(), 0);
    // Nothing left to save: the file holds it already.
    EXPECT_EQ(outcome([&](auto done) { doc->autosaveNow(done); }), true);
    // A document that never opened holds nothing the file lacks, and writes nothing.
    auto closed = document(file("b.txt", "b"));
    closed->edit("never written");
    EXPECT_EQ(outcome([&](auto done) { closed->autosaveNow(done); }), false);
    EXPECT_EQ("b", onDisk(path::append(containerRoot(), "b.txt")));
}

TEST_F(UIDocumentTest, OperationsRunInTheOrderAskedFor) {
    std::string p = file("a.txt", "one");
    auto doc = document(p);
    std::vector<std::string> log;
    // All three are asked for before the loop runs. The close would meet a document not yet open
    // if it did not wait its turn, and the second open would meet one not yet closed.
    doc->open([&](bool ok) { log.push_back(ok ? "opened" : "open failed"); });
    doc->close([&](bool ok) { log.push_back(ok ? "closed" : "close failed"); });
    doc->open([&](bool ok) { log.push_back(ok ? "opened" : "open failed"); });
    runUntilIdle();
    EXPECT_EQ((std::vector<std::string>{"opened", "closed", "opened"}), log);
    EXPECT_EQ(DocumentState::Normal, doc->state());
}

// As on the desktop: the file work on worker threads, the completions on the main loop.
class UIDocumentThreadsTest : public TestContext {
protected:
    UIDocumentThreadsTest() : TestContext(DispatchMode::Threads) {}
};

TEST_F(UIDocumentThreadsTest, OpenEditAndCloseAcrossThreads) {
    std::string p = path::append(containerRoot(), "a.txt");
    ASSERT_TRUE(FileManager().createFile(p, Bytes{'o', 'l', 'd'}, true));
    auto doc = std::make_shared<BytesDocument>(Url::file(p));
    // Plain locals need no lock, since the completions run on the main loop, the thread that reads
    // them.
    std::optional<bool> opened, closed;
    doc->open([&](bool ok) { opened = ok; });
    // Waits for the completion itself, as the reading happens on another thread. The limit makes a
    // lost completion fail the test rather than hang it.
    ASSERT_TRUE(loop().runUntil([&] { return opened.has_value(); }, 10));
    ASSERT_EQ(true, opened);
    // Made only after the open has completed, so the edit does not touch the bytes while they are
    // being loaded.
    doc->edit("new");
    doc->close([&](bool ok) { closed = ok; });
    ASSERT_TRUE(loop().runUntil([&] { return closed.has_value(); }, 10));
    EXPECT_EQ(true, closed);
    auto bytes = FileManager().read(p);
    ASSERT_TRUE(bytes);
    EXPECT_EQ("new", text(*bytes));
}

}  // namespace
}  // namespace platform
