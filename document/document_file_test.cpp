// The open document's file alone, on the virtual clock: when the outline's
// text reaches the file, what an outside change does to it, and what is
// reported when the file goes, cannot be read or cannot be written.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "document/document_file.hpp"
#include "model/change_batch.hpp"
#include "model/section.hpp"
#include "model/tree.hpp"
#include "model/tree_delegate.hpp"
#include "platform/foundation/file_manager.hpp"
#include "platform/foundation/path.hpp"
#include "platform/foundation/text.hpp"
#include "platform/testing/test_context.hpp"
#include "support/window_modes.hpp"

namespace document {
namespace {

constexpr double kPause = 2;

// The screen's part, as the document screen plays it: the tree asks to save
// at the end of each batch, and the reports are recorded.
class Screen : public DocumentFileDelegate, public model::TreeDelegate {
public:
    explicit Screen(std::string path) : path(std::move(path)) {}

    const std::string& filePath() const override { return path; }
    model::Tree* fileOutline() const override { return tree.get(); }
    bool filePicked() const override { return false; }
    bool userIsTyping() const override { return typing && !file.keyboardHidden(); }
    bool fileShown() const override { return shown; }
    void installFileText(const std::u16string& text, std::optional<model::Tree::ParsedText>,
                         FileTextInstall how) override {
        if (tree) {
            tree->setDelegate(nullptr);
            // Kept alive, as the screen keeps it to the end of the turn: the
            // text may come in from a save at the end of the tree's own batch.
            replaced.push_back(std::move(tree));
        }
        tree = std::make_unique<model::Tree>(std::vector<model::TextContentPatchPtr>{}, text);
        tree->setDelegate(this);
        reports.push_back(how == FileTextInstall::Merge ? "merged" : "installed");
    }
    void fileWritten() override {}
    void fileMoved(const std::string& copy) override {
        path = copy;
        reports.push_back("moved");
    }
    // The screen leaves its pane.
    void fileGone(const std::optional<platform::Error>& why) override {
        reports.push_back(why ? "unreadable" : "gone");
        shown = false;
    }
    void fileFailed(std::optional<std::u16string> title, std::u16string) override {
        reports.push_back("failed" + (title ? " " + platform::utf8(*title) : std::string()));
    }
    void fileLoading(bool) override {}

    void saveToDisk() override {
        if (file.outlineChanged(shell::WindowModeLocalDoc)) file.writeAway();
    }
    std::string windowMode() const override { return std::string(shell::WindowModeLocalDoc); }

    // The line's content becomes `text`, as the end of typing a key does.
    void edit(std::u16string_view from, std::u16string_view to) {
        for (model::Section* section : tree->enumeratorOfSubtreeSections())
            if (section->content() == from) {
                section->setContent(std::u16string(to));
                return;
            }
        ADD_FAILURE() << "no line " << platform::utf8(from);
    }
    std::u16string text() const { return tree ? tree->textContent() : u"<no tree>"; }

    std::string path;
    std::unique_ptr<model::Tree> tree;
    std::vector<std::unique_ptr<model::Tree>> replaced;
    bool typing = false;
    bool shown = true;
    DocumentFile file{*this, kPause};
    std::vector<std::string> reports;
};

class DocumentFileTest : public platform::TestContext {
public:
    explicit DocumentFileTest(platform::DispatchMode mode = platform::DispatchMode::Inline) : TestContext(mode) {}
    std::string at(std::string_view name) const { return platform::path::append(containerRoot(), name); }
    void wait(double seconds) { advanceBy(seconds); }
    void writeBytes(std::string_view name, std::string_view bytes) {
        ASSERT_TRUE(platform::FileManager::shared().writeAtomically(
            at(name), platform::BytesView(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size())));
    }
    std::string readBytes(const std::string& path) const {
        auto bytes = platform::FileManager::shared().read(path);
        return bytes ? std::string(bytes->begin(), bytes->end()) : std::string("<none>");
    }
};

struct FileCase {
    const char* name;
    // The file's bytes when the document opens.
    std::string before;
    // What the user and the world do then.
    std::function<void(Screen&, DocumentFileTest&)> act;
    // The bytes of the file and of a conflicted copy beside it ("" for none) after.
    std::string after, copy;
    // The reports after the first load.
    std::vector<std::string> reports;
    bool unsaved = false;
};

// The user types in the row, the keyboard up.
void typeLine(Screen& screen, std::u16string_view from, std::u16string_view to) {
    screen.typing = true;
    screen.edit(from, to);
}

std::vector<FileCase> fileCases() {
    return {
        {"TheTypingPauseWritesOnceAfterTheLastKey", "a\nb\n",
         [](Screen& s, DocumentFileTest& t) {
             typeLine(s, u"b", u"b1");
             t.wait(kPause - 0.5);
             typeLine(s, u"b1", u"b12");
             t.wait(kPause - 0.5);
             EXPECT_EQ(t.readBytes(t.at("Doc.txt")), "a\nb\n") << "written before the pause after the last key";
             t.wait(1);
         },
         "a\nb12\n", "", {}},
        {"ClosingWritesWhatTheKeyboardLeftUnwritten", "a\n",
         [](Screen& s, DocumentFileTest&) {
             typeLine(s, u"a", u"ab");
             s.file.setWriteWhenKeyboardHides(true);
             if (s.file.keyboardHid(shell::WindowModeLocalDoc)) s.saveToDisk();
         },
         "ab\n", "", {}},
        {"TheEndSignalWritesWhatIsBeingTypedAtOnce", "a\n",
         [](Screen& s, DocumentFileTest&) {
             typeLine(s, u"a", u"ab");
             s.file.saveNow(nullptr);
         },
         "ab\n", "", {}},
        {"AnOutsideChangeOnAnotherLineUnderTypingIsMergedAndWrittenAtThePause", "a\nb\n",
         [](Screen& s, DocumentFileTest& t) {
             typeLine(s, u"b", u"b typed");
             t.writeBytes("Doc.txt", "a outside\nb\n");
             s.file.sync();
             EXPECT_EQ(s.text(), u"a outside\nb typed\n");
             EXPECT_EQ(t.readBytes(t.at("Doc.txt")), "a outside\nb\n") << "written while typing";
             t.wait(kPause);
         },
         "a outside\nb typed\n", "", {"merged"}},
        {"AnOutsideChangeOnTheSameLineUnderTypingSendsTheTypingToAConflictedCopy", "a\nb\n",
         [](Screen& s, DocumentFileTest& t) {
             typeLine(s, u"b", u"b typed");
             t.writeBytes("Doc.txt", "a\nb outside\n");
             s.file.sync();
             t.wait(kPause);
         },
         "a\nb outside\n", "a\nb typed\n", {"moved"}},
        {"AnOutsideDeleteWithNothingUnsavedIsGone", "a\n",
         [](Screen& s, DocumentFileTest& t) {
             ASSERT_TRUE(platform::FileManager::shared().remove(t.at("Doc.txt")));
             s.file.sync();
         },
         "<none>", "", {"gone"}},
        {"AnOutsideDeleteUnderTypingWritesTheFileAnew", "a\n",
         [](Screen& s, DocumentFileTest& t) {
             typeLine(s, u"a", u"ab");
             ASSERT_TRUE(platform::FileManager::shared().remove(t.at("Doc.txt")));
             t.wait(kPause);
         },
         "ab\n", "", {}},
        {"AFileThatBecameUnreadableKeepsTheUnsavedTextAndSaysSo", "a\n",
         [](Screen& s, DocumentFileTest& t) {
             typeLine(s, u"a", u"ab");
             // Not text in any encoding: a lone UTF-16 mark before an odd number of bytes.
             t.writeBytes("Doc.txt", std::string("\xfe\xff\xd8\x00\x00", 5));
             s.typing = false;
             s.file.sync();
         },
         std::string("\xfe\xff\xd8\x00\x00", 5), "", {"failed"}, true},
        {"AnEncodingThatCannotHoldTheTextWritesUtf8AndSaysSo",
         "Caf\xe9 cr\xe8me et tarte \xe0 la cr\xe8me fra\xee" "che\n",
         [](Screen& s, DocumentFileTest&) {
             s.edit(u"Caf\u00e9 cr\u00e8me et tarte \u00e0 la cr\u00e8me fra\u00eeche", u"Caf\u00e9 \u65e5\u672c");
             EXPECT_EQ(s.file.encoding(), platform::TextEncoding::UTF8);
         },
         "Caf\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac\n", "", {"failed Saved as UTF-8"}},
        {"AWriteFailureKeepsTheTextUnsavedAndSaysSo", "a\n",
         [](Screen& s, DocumentFileTest& t) {
             t.writeBytes("Doc.txt", "zero\na\n");
             // A lone surrogate cannot be written in any encoding.
             s.edit(u"a", u"a\xd800");
             EXPECT_EQ(s.file.lastFileContents(), u"zero\na\n");
         },
         "zero\na\n", "", {"merged", "failed"}, true},
    };
}

class DocumentFileCases : public DocumentFileTest, public ::testing::WithParamInterface<FileCase> {};

TEST_P(DocumentFileCases, TheFileHoldsWhatTheUserAndTheWorldLeft) {
    const FileCase& c = GetParam();
    writeBytes("Doc.txt", c.before);
    Screen screen(at("Doc.txt"));
    screen.file.sync();
    ASSERT_NE(screen.tree, nullptr);
    screen.reports.clear();
    c.act(screen, *this);
    runUntilIdle();
    EXPECT_EQ(readBytes(at("Doc.txt")), c.after);
    const bool moved = screen.path != at("Doc.txt");
    EXPECT_EQ(moved ? readBytes(screen.path) : std::string(), c.copy);
    EXPECT_EQ(screen.reports, c.reports);
    EXPECT_EQ(screen.file.hasUnsavedChanges(), c.unsaved);
    screen.file.close();
}

INSTANTIATE_TEST_SUITE_P(Table, DocumentFileCases, ::testing::ValuesIn(fileCases()),
                         [](const ::testing::TestParamInfo<FileCase>& info) { return std::string(info.param.name); });

// The worker's part of each write runs when the test says, so that the user types on while it waits.
class DocumentFileWorkerTest : public DocumentFileTest {
public:
    DocumentFileWorkerTest() : DocumentFileTest(platform::DispatchMode::Manual) {}
    std::size_t runWorkers() { return platformContext().dispatcher().runAllJobs(); }
};

struct TypingDuringASave {
    const char* name;
    // What the user does while the first write waits for its worker, and while the second does.
    std::function<void(Screen&)> duringFirst, duringSecond;
};

std::vector<TypingDuringASave> typingDuringASaveCases() {
    auto insertAfterFirst = [](Screen& s, std::u16string_view line) {
        model::ChangeBatch batch(s.tree.get());
        s.tree->insertSubtreeSectionAfter(model::Section::sectionWithString(line), s.tree->firstSection());
    };
    return {
        {"TheSameLine", [](Screen& s) { typeLine(s, u"b1", u"b12"); },
         [](Screen& s) { typeLine(s, u"b12", u"b123"); }},
        {"OtherLinesWithWideCharacters", [](Screen& s) { typeLine(s, u"c", u"c été 😀"); },
         [](Screen& s) { typeLine(s, u"a", u"a 日本"); }},
        {"LinesInsertedAndRemoved", [insertAfterFirst](Screen& s) { insertAfterFirst(s, u"new\n"); },
         [](Screen& s) {
             model::ChangeBatch batch(s.tree.get());
             s.tree->removeSubtreeSectionsObject(s.tree->lastSection(), false);
             s.tree->addSubtreeSectionsObject(model::Section::sectionWithString(u"\t- last\n"));
         }},
    };
}

class TypingDuringASaveCases : public DocumentFileWorkerTest, public ::testing::WithParamInterface<TypingDuringASave> {};

TEST_P(TypingDuringASaveCases, EndsWithTheFileHoldingTheLastText) {
    const std::string file = at("Doc.txt");
    writeBytes("Doc.txt", "a\nb\nc\n");
    Screen screen(file);
    screen.file.sync();
    ASSERT_NE(screen.tree, nullptr);
    screen.reports.clear();
    typeLine(screen, u"b", u"b1");
    const std::string atFirstSave = platform::utf8(screen.text());
    wait(kPause);
    // Typed on while the write waits for its worker: the file gets the text as it was at the pause.
    GetParam().duringFirst(screen);
    const std::string typedOn = platform::utf8(screen.text());
    ASSERT_EQ(runWorkers(), 1u);
    EXPECT_EQ(readBytes(file), atFirstSave);
    runUntilIdle();
    wait(kPause);
    // The next write, made from the one before and what changed since, while the user types on once more.
    GetParam().duringSecond(screen);
    ASSERT_EQ(runWorkers(), 1u);
    EXPECT_EQ(readBytes(file), typedOn);
    runUntilIdle();
    wait(kPause);
    runWorkers();
    runUntilIdle();
    EXPECT_EQ(readBytes(file), platform::utf8(screen.text()));
    EXPECT_FALSE(screen.file.hasUnsavedChanges());
    EXPECT_EQ(screen.reports, std::vector<std::string>{});
    screen.file.close();
}

INSTANTIATE_TEST_SUITE_P(Table, TypingDuringASaveCases, ::testing::ValuesIn(typingDuringASaveCases()),
                         [](const ::testing::TestParamInfo<TypingDuringASave>& info) {
                             return std::string(info.param.name);
                         });

// A kill after the typing pause keeps what was typed before it, whole.
TEST_F(DocumentFileTest, AKillAfterTheTypingPauseLeavesTheTypedTextInTheFile) {
    writeBytes("Doc.txt", "a\nb\n");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        Screen screen(at("Doc.txt"));
        screen.file.sync();
        typeLine(screen, u"b", u"b typed");
        advanceBy(kPause);
        runUntilIdle();
        // Typing goes on; the next pause never comes before the kill.
        typeLine(screen, u"b typed", u"b typed on");
        for (;;) pause();
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (readBytes(at("Doc.txt")) != "a\nb typed\n" && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_EQ(readBytes(at("Doc.txt")), "a\nb typed\n");
}

}  // namespace
}  // namespace document
