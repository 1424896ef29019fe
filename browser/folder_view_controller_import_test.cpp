#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "browser/folder_view_controller.hpp"
#include "browser/testing/folder_test_support.hpp"
#include "platform/foundation/file_manager.hpp"
#include "platform/foundation/path.hpp"
#include "platform/foundation/uti.hpp"
#include "platform/host/headless/headless_document_picker_presenter.hpp"
#include "platform/testing/ui/alert_driver.hpp"

namespace browser {
namespace {

// A file picked outside the app comes in through the headless chooser.
class FolderImportTest : public FolderScreenTest {
protected:
    FolderImportTest() : picker(platform::HeadlessDocumentPickerPresenter::install(platformContext())) {
        outside = platform::path::append(platform::FileManager::shared().tmp(), "picked");
        EXPECT_TRUE(platform::FileManager::shared().createDirectory(outside, true));
    }

    // Picks a file of that name and text; the screen shows Sub, so the import
    // goes to the top of Documents, not into the shown folder.
    void pick(const std::string& name, std::string_view text) {
        const std::string source = platform::path::append(outside, name);
        ASSERT_TRUE(platform::FileManager::shared().createFile(source, platform::Bytes(text.begin(), text.end()), true));
        picker.setChosenPath(source);
        screen->import();
        advanceBy(1);
        settle();
    }
    std::string textOf(std::string_view below) const {
        auto bytes = platform::FileManager::shared().read(documents(below));
        return bytes ? std::string(bytes->begin(), bytes->end()) : "(missing)";
    }
    bool exists(const std::string& path) const { return platform::FileManager::shared().stat(path).exists; }
    std::string inbox() const { return platform::path::append(pathController->localRoot(), "Inbox"); }
    // The document that opened with its title selected for renaming, then closed.
    std::string takeOpened() {
        ShownDocument* document = shownDocument();
        if (!document) return "(none)";
        const std::string opened = document->path() + (document->titleEditing() ? " (title edited)" : "");
        primary().pop(false);
        settle();
        return opened;
    }
    void tapInAlert(const std::u16string& title) {
        ASSERT_TRUE(platform::AlertDriver::tap(title));
        advanceBy(1);
        settle();
    }

    platform::HeadlessDocumentPickerPresenter& picker;
    std::string outside;
    std::shared_ptr<FolderViewController> screen;
};

TEST_F(FolderImportTest, APickedFileGoesToTheTopOfTheDocumentsAndOpensWithItsTitleEdited) {
    folder("Sub");
    screen = show("Sub");
    pick("notes.txt", "- one\n");
    ASSERT_EQ(picker.presentedTypes().size(), 1u);
    EXPECT_EQ(picker.presentedTypes()[0],
              (std::vector<std::string>{std::string(platform::uti::kOutline), "public.plain-text",
                                        "public.utf8-plain-text"}));
    EXPECT_EQ(textOf("notes.txt"), "- one\n");
    EXPECT_FALSE(exists(documents("Sub/notes.txt")));
    EXPECT_EQ(takeOpened(), documents("notes.txt") + " (title edited)");
    EXPECT_FALSE(exists(inbox())) << "the picked copy and its empty inbox are gone";
    EXPECT_EQ(takeAlert(), u"(no alert)");
}

TEST_F(FolderImportTest, ANameClashAsksToReplaceOrKeepBoth) {
    folder("Sub");
    file("notes.txt", "- old\n");
    file("notes 1.txt", "- taken\n");
    screen = show("Sub");

    pick("notes.txt", "- kept\n");
    platform::AlertController* alert = platform::AlertDriver::alert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->alertTitle(), u"notes.txt already exist");
    EXPECT_EQ(platform::AlertDriver::actionTitles(), (std::vector<std::u16string>{u"Replace", u"Keep Both", u"Cancel"}));
    tapInAlert(u"Keep Both");
    EXPECT_EQ(textOf("notes 2.txt"), "- kept\n");
    EXPECT_EQ(textOf("notes.txt"), "- old\n");
    EXPECT_EQ(takeOpened(), documents("notes 2.txt") + " (title edited)");

    pick("notes.txt", "- new\n");
    tapInAlert(u"Replace");
    EXPECT_EQ(textOf("notes.txt"), "- new\n");
    EXPECT_EQ(takeOpened(), documents("notes.txt") + " (title edited)");

    pick("notes.txt", "- dropped\n");
    tapInAlert(u"Cancel");
    EXPECT_EQ(textOf("notes.txt"), "- new\n");
    EXPECT_EQ(takeOpened(), "(none)");
    EXPECT_EQ(takeAlert(), u"(no alert)");
}

// The document in Documents is a link to the very file picked: it opens as it is, with no
// offer to replace it with itself, and stays the link, so the file elsewhere keeps getting its edits.
TEST_F(FolderImportTest, PickingTheFileADocumentLinksToOpensTheDocumentAndKeepsTheLink) {
    folder("Sub");
    const std::string elsewhere = platform::path::append(outside, "plan.txt");
    ASSERT_TRUE(platform::FileManager::shared().createFile(elsewhere, platform::Bytes{'-', ' ', 'a', '\n'}, true));
    std::filesystem::create_symlink(elsewhere, documents("plan.txt"));
    screen = show("Sub");

    picker.setChosenPath(elsewhere);
    screen->import();
    advanceBy(1);
    settle();
    EXPECT_EQ(takeAlert(), u"(no alert)");
    EXPECT_TRUE(std::filesystem::is_symlink(documents("plan.txt")));
    EXPECT_EQ(textOf("plan.txt"), "- a\n");
    EXPECT_EQ(takeOpened(), documents("plan.txt") + " (title edited)");
    EXPECT_FALSE(exists(inbox())) << "the picked copy and its empty inbox are gone";
}

// The picked copy vanishes before the choice: a failed copy or replacement
// is said, and nothing opens, the old file least of all.
TEST_F(FolderImportTest, AFailedKeepBothOrReplaceIsReportedAndOpensNothing) {
    file("notes.txt", "- old\n");
    screen = show();
    for (const char16_t* choice : {u"Keep Both", u"Replace"}) {
        pick("notes.txt", "- picked\n");
        ASSERT_TRUE(platform::FileManager::shared().remove(inbox()));
        tapInAlert(choice);
        EXPECT_NE(takeAlert(), u"(no alert)");
        EXPECT_EQ(takeOpened(), "(none)");
    }
    EXPECT_EQ(textOf("notes.txt"), "- old\n");
    EXPECT_FALSE(exists(documents("notes 1.txt")));
}

}  // namespace
}  // namespace browser
