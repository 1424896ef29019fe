// The open document's file renamed on another device, as the sync brings it:
// the file removed, an empty file of the new name, its download later. The
// document waits for the download, follows the file that holds its text, and
// keeps what was typed meanwhile in a file whatever comes.

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "browser/testing/item_test_support.hpp"
#include "document/document_file.hpp"
#include "model/section.hpp"
#include "model/tree.hpp"
#include "model/tree_delegate.hpp"
#include "platform/foundation/file_manager.hpp"
#include "platform/foundation/path.hpp"
#include "platform/foundation/text.hpp"
#include "platform/services/keychain/in_memory_keychain.hpp"
#include "platform/testing/test_context.hpp"
#include "support/window_modes.hpp"
#include "sync/path_controller.hpp"

namespace document {
namespace {

// Plays a remote rename step by step against a real DocumentFile and sync controller, then
// compares the bytes under both names, the reports and the unsaved flag. Each table case opens
// Errands.txt, lets renamedThere put an empty placeholder in its stead, runs the user's part,
// brings the download if there is one, and checks the end state. Screen is both the file's
// delegate and the tree's, so an edit travels from the tree through saveToDisk into the file, and
// text from the file comes back as a new tree. The fixture's controller has to be registered
// before the file goes missing, since the search for the new name starts from it.
constexpr double kPause = 2;
constexpr const char* Known = "Errands:\n\t- Post the letter\n\t- Buy milk\n";
constexpr const char* Typed = "Errands:\n\t- Post the letter\n\t- Buy milk and eggs\n";
// Changes the same row that Typed changes and adds one, so it resembles Known without equalling
// it: the document is told of this file but does not move to it.
constexpr const char* EditedThere = "Errands:\n\t- Post the letter\n\t- Buy oat milk\n\t- Call Ann\n";

// The document screen's part: the tree asks to save at the end of each batch, the reports are recorded.
class Screen : public DocumentFileDelegate, public model::TreeDelegate {
public:
    explicit Screen(std::string path) : path(std::move(path)) {}

    const std::string& filePath() const override { return path; }
    model::Tree* fileOutline() const override { return tree.get(); }
    bool filePicked() const override { return false; }
    // Read by lookForRenamedFile when the wait ends, to choose how the disk is synced.
    bool userIsTyping() const override { return typing && !file.keyboardHidden(); }
    bool fileShown() const override { return shown; }
    void installFileText(const std::u16string& text, std::optional<model::Tree::ParsedText>,
                         FileTextInstall) override {
        // The old tree is destroyed by the next assignment; detached first, it can no longer call
        // back into the screen.
        if (tree) tree->setDelegate(nullptr);
        tree = std::make_unique<model::Tree>(std::vector<model::TextContentPatchPtr>{}, text);
        // Set after construction, so building the tree from the file's text does not count as an
        // edit to save.
        tree->setDelegate(this);
    }
    void fileWritten() override {}
    void fileMoved(const std::string& to) override {
        // Changed within the call, because lookForRenamedFile syncs with the disk right after it
        // and filePath() must give the new name by then.
        path = to;
        reports.push_back("moved to " + platform::path::lastComponent(to));
    }
    // The screen leaves its pane.
    void fileGone(const std::optional<platform::Error>&) override {
        reports.push_back("gone");
        shown = false;
    }
    void fileFailed(std::optional<std::u16string> title, std::u16string message) override {
        reports.push_back(platform::utf8(title.value_or(u"")) + ": " + platform::utf8(message));
    }
    void fileLoading(bool) override {}
    void saveToDisk() override {
        // The file decides whether a change is written at once; on false the edit stays unsaved
        // for now.
        if (file.outlineChanged(shell::WindowModeLocalDoc)) file.writeAway();
    }
    std::string windowMode() const override { return std::string(shell::WindowModeLocalDoc); }

    // Turns an outline holding Known into one holding Typed. Content is compared without the "- "
    // mark, and an outline with no such row is left as it is, with no failure.
    void typeEggs() {
        for (model::Section* section : tree->enumeratorOfSubtreeSections())
            if (section->content() == u"Buy milk") section->setContent(u"Buy milk and eggs");
    }

    std::string path;
    std::unique_ptr<model::Tree> tree;
    bool typing = false;
    bool shown = true;
    DocumentFile file{*this, kPause};
    std::vector<std::string> reports;
};

class DocumentFileRenamedTest : public platform::TestContext {
public:
    DocumentFileRenamedTest() {
        platform::Keychain::install(std::make_unique<platform::InMemoryKeychain>());
        sync = syncing::PathController::create();
        // awaitsRenamedFile gets its controller from here; without one it returns false and no
        // search begins.
        browser::setItemServices(std::make_shared<browser::TestItemServices>(sync));
    }
    // The services are global, so they are cleared lest the next test meet this one's controller.
    ~DocumentFileRenamedTest() override { browser::setItemServices(nullptr); }

    std::string at(std::string_view name) const { return platform::path::append(sync->localRoot(), name); }
    void write(std::string_view name, std::string_view bytes) {
        ASSERT_TRUE(platform::FileManager::shared().writeAtomically(
            at(name), platform::BytesView(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size())));
    }
    std::string read(std::string_view name) const {
        auto bytes = platform::FileManager::shared().read(at(name));
        return bytes ? std::string(bytes->begin(), bytes->end()) : std::string("<none>");
    }
    // A folder sync of Documents: Errands.txt removed, the new name an empty file to be downloaded.
    void renamedThere(Screen& screen) {
        // The placeholder is in place and marked before the old file goes, so the search that
        // sync() begins already finds a candidate in the temporary placeholder state.
        write("Errands for the weekend.txt", "");
        sync->shadowMetadataForLocalPath(at("Errands for the weekend.txt"), true)
            ->setPathState(syncing::PathStateTemporaryPlaceholder);
        ASSERT_TRUE(platform::FileManager::shared().remove(at("Errands.txt")));
        sync->enqueuePathChangedNotification(at("Errands.txt"), syncing::RemovedPathsKey);
        // As the document's navigation stack does for a removal of the file shown.
        screen.file.sync();
        runUntilIdle();
    }
    void downloaded(std::string_view bytes) {
        // Bytes, then state, then notification: the notification sets off lookForRenamedFile,
        // which must find the text there and the path no longer a placeholder.
        write("Errands for the weekend.txt", bytes);
        sync->shadowMetadataForLocalPath(at("Errands for the weekend.txt"), false)->setPathState(syncing::PathStateSynced);
        sync->enqueuePathChangedNotification(at("Errands for the weekend.txt"), syncing::ModifiedPathsKey);
        runUntilIdle();
    }
    void wait(double seconds) { advanceBy(seconds); }
    void syncEnded() {
        // The observer compares this path with the folder of the missing file. Both are the local
        // root here, so the search is told that the sync has ended.
        sync->postFolderSyncNotification(syncing::EndingFolderSyncNotification, sync->localRoot());
        runUntilIdle();
    }

    std::shared_ptr<syncing::PathController> sync;
};

struct RenameCase {
    const char* name;
    // What the user and the sync do once the file is gone; the download's bytes ("" for none) come after.
    std::function<void(Screen&, DocumentFileRenamedTest&)> meanwhile;
    std::string download;
    // Runs after the download and before the files are read; the keyboard case uses it to let the
    // typing pause pass.
    std::function<void(Screen&, DocumentFileRenamedTest&)> after;
    // The files' bytes after, and what the screen was told.
    std::string oldFile, newFile;
    std::vector<std::string> reports;
};

// Title and message joined by ": " as Screen::fileFailed records them, with the last path
// components in place of the two "%@".
const std::string Said = "Document Moved: \"Errands.txt\" is no longer here: it was renamed on another device, perhaps "
                         "to \"Errands for the weekend.txt\".";

// Found by GoogleTest through the argument's namespace, so a failure names the case instead of
// dumping the struct's bytes.
void PrintTo(const RenameCase& c, std::ostream* os) { *os << c.name; }

std::vector<RenameCase> renameCases() {
    const auto nothing = [](Screen&, DocumentFileRenamedTest&) {};
    const auto typed = [](Screen& s, DocumentFileRenamedTest&) { s.typeEggs(); };
    return {
        {"TheDownloadOfTheSameTextIsFollowed", nothing, Known, nothing, "<none>", Known,
         {"moved to Errands for the weekend.txt"}},
        {"WhatWasTypedMeanwhileGoesIntoTheRenamedFile", typed, Known, nothing, "<none>", Typed,
         {"moved to Errands for the weekend.txt"}},
        {"TypingWithTheKeyboardUpGoesIntoTheRenamedFileAtThePause",
         [](Screen& s, DocumentFileRenamedTest&) {
             // Set before the edit, because the change reaches saveToDisk from within typeEggs and
             // the file may ask there whether the user is typing.
             s.typing = true;
             s.typeEggs();
         },
         Known, [](Screen&, DocumentFileRenamedTest& t) { t.wait(kPause); }, "<none>", Typed,
         {"moved to Errands for the weekend.txt"}},
        {"AnEditedDownloadIsSaidAndTheDocumentGoes", nothing, EditedThere, nothing, "<none>", EditedThere,
         {Said, "gone"}},
        {"AnEditedDownloadIsSaidAndWhatWasTypedStaysUnderTheOldName", typed, EditedThere, nothing, Typed, EditedThere,
         {Said}},
        {"AnUnrelatedDownloadLeavesTheDocumentGone", nothing, "- books to read\n", nothing, "<none>",
         "- books to read\n", {"gone"}},
        {"TheSyncEndingWithoutTheDownloadLeavesTheDocumentGone",
         [](Screen&, DocumentFileRenamedTest& t) { t.syncEnded(); }, "", nothing, "<none>", "", {"gone"}},
        {"TheWindowLeftMeanwhileWritesTheTypingUnderTheOldName",
         [](Screen& s, DocumentFileRenamedTest&) {
             s.typing = true;
             s.typeEggs();
             // Saving during the wait puts Typed back under the old name. The document stays
             // there, so the later download of Known moves nothing and no report comes.
             s.file.saveNow(nullptr);
         },
         Known, nothing, Typed, Known, {}},
    };
}

class DocumentFileRenamedCases : public DocumentFileRenamedTest, public ::testing::WithParamInterface<RenameCase> {};

TEST_P(DocumentFileRenamedCases, TheDocumentFollowsItsFileOrKeepsItsText) {
    const RenameCase& c = GetParam();
    write("Errands.txt", Known);
    Screen screen(at("Errands.txt"));
    // The first load gives the outline and the known text; with either one missing,
    // awaitsRenamedFile would not start a search.
    screen.file.sync();
    ASSERT_NE(screen.tree, nullptr);
    renamedThere(screen);
    // An early "gone" would show here, before the download could hide which step caused it.
    EXPECT_EQ(screen.reports, std::vector<std::string>{}) << "closed before the download came";
    c.meanwhile(screen, *this);
    runUntilIdle();
    if (!c.download.empty()) downloaded(c.download);
    c.after(screen, *this);
    runUntilIdle();
    EXPECT_EQ(read("Errands.txt"), c.oldFile);
    EXPECT_EQ(read("Errands for the weekend.txt"), c.newFile);
    EXPECT_EQ(screen.reports, c.reports);
    EXPECT_FALSE(screen.file.hasUnsavedChanges());
    screen.file.close();
}

// GoogleTest requires these names to be unique and made of letters and digits, so a new case's
// name must be too.
INSTANTIATE_TEST_SUITE_P(Table, DocumentFileRenamedCases, ::testing::ValuesIn(renameCases()),
                         [](const ::testing::TestParamInfo<RenameCase>& info) { return std::string(info.param.name); });

// The document screen goes away (another document opened) before the download: the typing is in the old file.
TEST_F(DocumentFileRenamedTest, ClosingWhileWaitingWritesWhatWasTyped) {
    write("Errands.txt", Known);
    {
        Screen screen(at("Errands.txt"));
        screen.file.sync();
        renamedThere(screen);
        screen.typing = true;
        screen.typeEggs();
        // No time passes after the edit, so the text reaches the file through close() and not
        // through the typing pause.
        screen.file.close();
    }
    EXPECT_EQ(read("Errands.txt"), Typed);
}

}  // namespace
}  // namespace document
