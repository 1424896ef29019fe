#include "shell/file_import.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/foundation/file_manager.hpp"
#include "platform/foundation/path.hpp"
#include "platform/testing/ui/ui_test_context.hpp"
#include "platform/ui/alert_controller.hpp"

namespace shell {
namespace {

using platform::FileManager;
namespace path = platform::path;

class FileImportTest : public platform::UiTestContext {
protected:
    FileImportTest() { EXPECT_TRUE(files().createDirectory(files().inbox(), true)); }

    static FileManager& files() { return FileManager::shared(); }
    static std::string documents(std::string_view name) { return path::append(files().documents(), name); }
    static std::string inboxFolder() { return documents("Inbox"); }
    static std::string inbox(std::string_view name) { return path::append(inboxFolder(), name); }
    static void write(const std::string& at, std::string_view text) {
        ASSERT_TRUE(files().createDirectory(path::deletingLastComponent(at), true));
        ASSERT_TRUE(files().createFile(
            at, platform::BytesView(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), true));
    }
    static std::string read(const std::string& at) {
        auto bytes = files().read(at);
        return bytes ? std::string(bytes->begin(), bytes->end()) : std::string("<unreadable>");
    }

    void import(const std::string& source) {
        FileImportSite site;
        site.presentDocument = [this](const std::string& shown) { presented.push_back(shown); };
        site.presentAlert = [this](std::shared_ptr<platform::UIViewController> alert) {
            alerts.push_back(std::dynamic_pointer_cast<platform::AlertController>(alert));
            ASSERT_TRUE(alerts.back());
        };
        importFile(source, std::move(site));
    }
    // Chooses the action of the last alert by its title.
    void choose(const std::u16string& title) {
        ASSERT_FALSE(alerts.empty());
        const auto& actions = alerts.back()->actions();
        for (std::size_t i = 0; i < actions.size(); ++i)
            if (actions[i].title == title) {
                alerts.back()->chooseAction(i);
                settle();
                return;
            }
        FAIL() << "no action";
    }

    std::vector<std::string> presented;
    std::vector<std::shared_ptr<platform::AlertController>> alerts;
};

TEST_F(FileImportTest, AFreshNameMovesUpIntoDocumentsAndTheEmptyInboxGoes) {
    write(inbox("Trip.txt"), "- pack");
    import(inbox("Trip.txt"));
    EXPECT_EQ(read(documents("Trip.txt")), "- pack");
    EXPECT_EQ(presented, std::vector<std::string>{documents("Trip.txt")});
    EXPECT_TRUE(alerts.empty());
    EXPECT_FALSE(files().stat(inboxFolder()).exists);
}

TEST_F(FileImportTest, TheInboxKeepsWhatElseItHoldsAndAUserFolderNamedInboxIsNoInbox) {
    write(inbox("a.txt"), "a");
    write(inbox("b.txt"), "b");
    import(inbox("a.txt"));
    EXPECT_FALSE(files().stat(inbox("a.txt")).exists);
    EXPECT_EQ(read(inbox("b.txt")), "b");

    // A synced folder of the user's that happens to be called Inbox: its document is shown where it is.
    ASSERT_TRUE(files().createDirectory(documents("Projects/Inbox"), true));
    write(documents("Projects/Inbox/idea.txt"), "idea");
    import(documents("Projects/Inbox/idea.txt"));
    EXPECT_TRUE(alerts.empty());
    EXPECT_EQ(presented.back(), documents("Projects/Inbox/idea.txt"));
    EXPECT_EQ(read(documents("Projects/Inbox/idea.txt")), "idea");
    EXPECT_FALSE(files().stat(documents("idea.txt")).exists);
    EXPECT_EQ(read(inbox("b.txt")), "b");
}

TEST_F(FileImportTest, ANameClashAsksAndEachAnswerDoesItsPart) {
    write(documents("Trip.txt"), "old");
    write(documents("Trip-1.txt"), "older copy");
    struct Case {
        std::u16string answer;
        std::string trip, copy;   // Trip.txt and Trip-2.txt afterwards
        bool presented;
    } cases[] = {
        {u"Stop", "old", "<unreadable>", false},
        {u"Keep Both", "old", "new", true},
        {u"Replace", "new", "new", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.answer.begin(), c.answer.end()));
        presented.clear();
        write(inbox("Trip.txt"), "new");
        import(inbox("Trip.txt"));
        ASSERT_FALSE(alerts.empty());
        EXPECT_EQ(alerts.back()->alertTitle(), u"Trip already exist");
        EXPECT_EQ(alerts.back()->message(), u"A file with the same name already exists in this folder location. Do "
                                            u"you want to overwrite the existing file or want to keep both?");
        // Nothing is written or removed before the answer.
        EXPECT_EQ(read(inbox("Trip.txt")), "new");
        choose(c.answer);
        EXPECT_EQ(read(documents("Trip.txt")), c.trip);
        EXPECT_EQ(read(documents("Trip-2.txt")), c.copy);
        EXPECT_EQ(read(documents("Trip-1.txt")), "older copy");
        EXPECT_FALSE(files().stat(inbox("Trip.txt")).exists);
        EXPECT_EQ(presented.size(), c.presented ? 1u : 0u);
    }
    EXPECT_EQ(presented, std::vector<std::string>{documents("Trip.txt")});
}

// A file outside the inbox is its own destination: there is nothing to replace it with, so it is
// shown as it is, and a link in Documents to a file elsewhere stays the link.
TEST_F(FileImportTest, AFileOutsideTheInboxIsItsOwnDestinationAndOpensAsItIs) {
    const std::string elsewhere = path::append(files().tmp(), "Work");
    write(path::append(elsewhere, "plan"), "plan");
    write(path::append(elsewhere, "Trip.txt"), "- pack");
    std::filesystem::create_symlink(path::append(elsewhere, "Trip.txt"), documents("Trip.txt"));
    import(path::append(elsewhere, "plan"));
    import(documents("Trip.txt"));
    EXPECT_TRUE(alerts.empty()) << "asked to replace a file with itself";
    EXPECT_EQ(read(path::append(elsewhere, "plan")), "plan");
    EXPECT_TRUE(std::filesystem::is_symlink(documents("Trip.txt")));
    EXPECT_EQ(presented, (std::vector<std::string>{path::append(elsewhere, "plan"), documents("Trip.txt")}));

    // Another file of the link's name still asks, and "Keep Both" leaves the link alone.
    write(inbox("Trip.txt"), "- tickets");
    import(inbox("Trip.txt"));
    ASSERT_EQ(alerts.size(), 1u);
    choose(u"Keep Both");
    EXPECT_EQ(read(documents("Trip-1.txt")), "- tickets");
    EXPECT_TRUE(std::filesystem::is_symlink(documents("Trip.txt")));
    EXPECT_EQ(read(path::append(elsewhere, "Trip.txt")), "- pack");
}

// A document that already lies in Documents is shown as it is: there is nothing to import, so no
// question whether to overwrite itself. A named pipe is no document and is not read.
TEST_F(FileImportTest, ADocumentInDocumentsOpensAndAPipeIsRefused) {
    ASSERT_TRUE(files().createDirectory(documents("Work"), true));
    write(documents("Work/plan.txt"), "plan");
    import(documents("Work/plan.txt"));
    EXPECT_TRUE(alerts.empty());
    EXPECT_EQ(presented, std::vector<std::string>{documents("Work/plan.txt")});
    EXPECT_EQ(read(documents("Work/plan.txt")), "plan");

    ASSERT_EQ(::mkfifo(path::append(files().tmp(), "pipe.txt").c_str(), 0600), 0);
    import(path::append(files().tmp(), "pipe.txt"));
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(presented.size(), 1u);
}

TEST_F(FileImportTest, KeepBothCountsOnPastEveryTakenName) {
    write(documents("n.txt"), "0");
    for (int i = 1; i <= 999; ++i) write(documents("n-" + std::to_string(i) + ".txt"), "taken");
    write(inbox("n.txt"), "mine");
    import(inbox("n.txt"));
    choose(u"Keep Both");
    EXPECT_EQ(read(documents("n-1000.txt")), "mine");
    EXPECT_EQ(read(documents("n.txt")), "0");
}

TEST_F(FileImportTest, AFailedReadOrWriteIsShownAndNothingIsWrittenOrRemoved) {
    // A folder cannot be read as a file (this holds for root too, unlike permissions).
    ASSERT_TRUE(files().createDirectory(inbox("folder.txt"), true));
    import(inbox("folder.txt"));
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_FALSE(alerts.back()->alertTitle());
    EXPECT_TRUE(files().stat(inbox("folder.txt")).isDirectory);
    EXPECT_TRUE(presented.empty());

    // Nor can a file be written over one: "Replace" shows why and the file stays in the inbox.
    ASSERT_TRUE(files().createDirectory(documents("Trip.txt"), true));
    write(inbox("Trip.txt"), "new");
    import(inbox("Trip.txt"));
    choose(u"Replace");
    ASSERT_EQ(alerts.size(), 3u);
    EXPECT_FALSE(alerts.back()->alertTitle());
    ASSERT_TRUE(alerts.back()->message());
    EXPECT_FALSE(alerts.back()->message()->empty());
    EXPECT_TRUE(files().stat(documents("Trip.txt")).isDirectory);
    EXPECT_EQ(read(inbox("Trip.txt")), "new");
    EXPECT_TRUE(presented.empty());
}

TEST_F(FileImportTest, AFileThatIsGoneIsShownAndNothingIsWritten) {
    import(inbox("gone.txt"));
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_FALSE(files().stat(documents("gone.txt")).exists);
    EXPECT_TRUE(presented.empty());
}

}  // namespace
}  // namespace shell
