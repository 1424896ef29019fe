// Own-scheme URL actions as another program sends them to the single window:
// what they write below Documents, and what the hub opens.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/foundation/file_manager.hpp"
#include "platform/foundation/text.hpp"
#include "platform/foundation/text_file.hpp"
#include "platform/foundation/url.hpp"
#include "platform/testing/ui/alert_driver.hpp"
#include "platform/ui/alert_controller.hpp"
#include "shell/testing/navigation_test_support.hpp"
#include "shell/url_actions.hpp"
#include "support/shared_string_flags.hpp"

namespace shell {
namespace {

using platform::FileManager;

// Works on real files below documentsPath() and sends each URL through the app, so that the mode
// switch, the parsing and the action run together. Paths given to the helpers are relative to that
// root.
class UrlActionsTest : public HubNavigationTest {
protected:
    // Through the delegate, as the host hands a URL over.
    bool openURL(const std::string& text) {
        std::optional<platform::Url> url = platform::Url::parse(text);
        if (!url) {
            ADD_FAILURE() << "not a URL: " << text;
            return false;
        }
        // Emptied before each URL, so that what a test then reads from the log belongs to the
        // latest call only.
        primary().log.clear();
        std::optional<bool> answer = app->openURL(*url, {});
        // An absent answer is a failure of its own. Without this check value_or(false) would make
        // it look like a refusal, and tests that expect false would pass.
        EXPECT_TRUE(answer.has_value());
        return answer.value_or(false);
    }
    std::string read(std::string_view below) const {
        auto bytes = FileManager::shared().read(documentsPath(below));
        EXPECT_TRUE(bytes) << below;
        // The bytes are returned undecoded, so comparisons see the exact line breaks and encoding
        // on disk. A failed read is recorded above and gives an empty string, which lets the test
        // go on.
        return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
    }
    void write(std::string_view below, std::string_view text) const {
        // A failed assertion returns from this helper only; the calling test carries on.
        ASSERT_TRUE(FileManager::shared().createFile(
            documentsPath(below), platform::BytesView(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()),
            true));
    }
    std::vector<std::string> shownPaths() {
        std::vector<std::string> paths;
        const std::string root = documentsPath();
        // The root itself becomes "", and other paths lose the root and the slash after it: with
        // the root "/r/Documents" (12 characters), "/r/Documents/Work" is cut at 13 and gives
        // "Work". The paths must lie below the root for this to hold.
        for (const std::string& path : primary().paths()) paths.push_back(path == root ? "" : path.substr(root.size() + 1));
        return paths;
    }
};

TEST_F(UrlActionsTest, AnActionTurnsTheWindowToTheFolderBrowserAndOpensItsFolders) {
    // Starts in another mode, so that the LOCALDOC seen below can only come from the URL.
    sharedStringFlags().CurrentDocumentURL = "NEWCLOUD";
    make({"Work/TODO.txt", "Work/Plans"});
    write("Work/TODO.txt", "- milk?");

    // The entry is found without regard to case, then with the default extension.
    EXPECT_TRUE(openURL("rellumo://open/Work/todo?append=Buy%20milk"));
    EXPECT_EQ(sharedStringFlags().CurrentDocumentURL, "LOCALDOC");
    EXPECT_EQ(app->window()->rootViewController(), app->applicationViewController());
    EXPECT_EQ(read("Work/TODO.txt"), "- milk?\nBuy milk");
    EXPECT_EQ(shownPaths(), (std::vector<std::string>{"", "Work", "Work/TODO.txt"}));

    EXPECT_TRUE(openURL("rellumo://new/Work/Plans/Q1?body=Goals%3A%0A"));
    // "Q1" has no extension and gets the default one before the file is made. The escaped line
    // break at the end of the body is kept.
    EXPECT_EQ(read("Work/Plans/Q1.txt"), "Goals:\n");
    EXPECT_EQ(shownPaths(), (std::vector<std::string>{"", "Work", "Work/Plans", "Work/Plans/Q1.txt"}));

    // An existing file gets the text at its end.
    EXPECT_TRUE(openURL("rellumo://new/Work/Plans/Q1.txt?body=-%20ship"));
    // The file already ends with a line break, so the new-item placement adds no second one. An
    // open action would have left an empty line here.
    EXPECT_EQ(read("Work/Plans/Q1.txt"), "Goals:\n- ship");

    EXPECT_TRUE(openURL("rellumo://new/Notes"));
    // With no body the action still adds an empty text, and that is what creates the file.
    EXPECT_EQ(read("Notes.txt"), "");
    EXPECT_EQ(shownPaths(), (std::vector<std::string>{"", "Notes.txt"}));

    EXPECT_TRUE(openURL("rellumo://search/%40today"));
    EXPECT_EQ(shownPaths(), (std::vector<std::string>{""}));
    EXPECT_EQ(primary().current().search.field->text(), u"@today");

    EXPECT_TRUE(openURL("rellumo://new/"));
    // This action goes through the hub's newFile() and so takes a plain name, not a dated one. It
    // lands in the root because the search before it left that folder open.
    EXPECT_TRUE(FileManager::shared().stat(documentsPath("Untitled.txt")).exists);
}

// The file's name holds nothing finer than a second, which is why the creates meet in one file.
TEST_F(UrlActionsTest, CreateWritesADatedFileAndASecondInTheSameSecondAddsToIt) {
    EXPECT_TRUE(openURL("rellumo://create?body=a%26b&c=d"));
    const std::string name = datedUntitledName() + ".txt";
    EXPECT_EQ(read(name), "a&b&c=d");
    EXPECT_EQ(shownPaths(), (std::vector<std::string>{"", name}));
    EXPECT_TRUE(openURL("rellumo://create?body=%0Amore"));
    // The body brings its own line break and gets no other before it; one more would leave an
    // empty line between the two texts.
    EXPECT_EQ(read(name), "a&b&c=d\nmore");
    // Each create is an item of its own, not the end of the last one's line.
    EXPECT_TRUE(openURL("rellumo://create?body=-%20call%20Ann"));
    EXPECT_EQ(read(name), "a&b&c=d\nmore\n- call Ann");
}

// A name spelled in another normal form or case reaches the item on disk, which the
// folders and the document are opened by; a named pipe is no document to open or add to.
TEST_F(UrlActionsTest, NamesReachTheItemOnDiskAndPipesAreNoDocuments) {
    // On disk each accented letter is an "e" followed by the combining accent U+0301 (bytes CC
    // 81). The URLs below send the single letter (C3 A9, or C3 89 for the capital), so a
    // comparison of bytes would find nothing.
    make({"Cafe\xCC\x81/Re\xCC\x81sume\xCC\x81.txt"});
    write("Cafe\xCC\x81/Re\xCC\x81sume\xCC\x81.txt", "- one\n");
    EXPECT_TRUE(openURL("rellumo://new/Caf%C3%A9/R%C3%A9sum%C3%A9?body=-%20two"));
    EXPECT_TRUE(openURL("rellumo://open/CAF%C3%89/r%C3%A9sum%C3%A9?append=-%20three"));
    // "- two" follows the line break the file already had, while "- three" gets the one that open
    // puts before its text.
    EXPECT_EQ(read("Cafe\xCC\x81/Re\xCC\x81sume\xCC\x81.txt"), "- one\n- two\n- three");
    // One entry in the folder, and no folder under the precomposed spelling, show that neither URL
    // made a twin.
    EXPECT_EQ(FileManager::shared().contents(documentsPath("Cafe\xCC\x81"))->size(), 1u);
    EXPECT_FALSE(FileManager::shared().stat(documentsPath("Caf\xC3\xA9")).exists);
    EXPECT_EQ(shownPaths(), (std::vector<std::string>{"", "Cafe\xCC\x81", "Cafe\xCC\x81/Re\xCC\x81sume\xCC\x81.txt"}));

    ASSERT_EQ(::mkfifo(documentsPath("pipe.txt").c_str(), 0600), 0);
    // The lookup passes over entries that are not folders, regular files or links, so the pipe
    // counts as not found and open gives up before it adds any text.
    EXPECT_FALSE(openURL("rellumo://open/pipe?append=x"));
    EXPECT_TRUE(openURL("rellumo://new/pipe?body=x"));   // refused with an error, and nothing waits on the pipe
    EXPECT_TRUE(platform::AlertDriver::alert());
}

TEST_F(UrlActionsTest, WhatIsNotFoundOrNotAnActionOpensAndWritesNothing) {
    make({"Work"});
    // Both "nothing" and "nothing.txt" are looked up before the action fails.
    EXPECT_FALSE(openURL("rellumo://open/Work/nothing?append=x"));
    // A missing folder passes the check against the root, since its place would still be inside;
    // it is the listing of that folder that then fails.
    EXPECT_FALSE(openURL("rellumo://open/Nowhere/x.txt?append=x"));
    EXPECT_FALSE(openURL("rellumo://newx"));
    EXPECT_FALSE(openURL("rellumo://settings"));
    EXPECT_TRUE(primary().log.empty());
    // An open action looks for its file before it writes, so a failed one does not create it.
    EXPECT_EQ(FileManager::shared().contents(documentsPath("Work"))->size(), 0u);
    // The mode switch comes first, whatever follows.
    EXPECT_EQ(sharedStringFlags().CurrentDocumentURL, "LOCALDOC");
}

TEST_F(UrlActionsTest, NoNameOrLinkLeadsOutOfDocuments) {
    namespace fs = std::filesystem;
    // A sibling of Documents, so that a single ".." from the root would reach it.
    const fs::path outside = fs::path(documentsPath()).parent_path() / "outside";
    fs::create_directories(outside);
    { std::ofstream(outside / "secret.txt") << "keep"; }
    // Both links have plain names that pass the check on names; only resolving them shows that
    // they lead outside.
    fs::create_directory_symlink(outside, documentsPath("out"));
    fs::create_symlink(outside / "secret.txt", documentsPath("secret.txt"));
    make({"Work"});

    // The refusals come from different checks. "out/secret.txt" fails when its folder is resolved,
    // and "secret.txt" when the file found in the root is resolved. "out/new.txt" does not exist
    // yet, but its existing part, "out", already resolves to the outside folder.
    const char* hostile[] = {
        "rellumo://open/..%2Foutside/secret.txt?append=x",
        "rellumo://open/%2E%2E/outside/secret.txt?append=x",
        "rellumo://open/out/secret.txt?append=x",
        "rellumo://open/secret.txt?append=x",
        "rellumo://new/out/new.txt?body=x",
        "rellumo://new/..%2Foutside%2Fnew.txt?body=x",
        "rellumo://new/Work/a%00b.txt?body=x",
        "rellumo://new/Work%5C..%5C..%5Coutside/x?body=x",
        "rellumo://new//x?body=x",
    };
    for (const char* url : hostile) {
        SCOPED_TRACE(url);
        EXPECT_FALSE(openURL(url));
        // Folders are opened only after the checks pass, so a refused path leaves the window as it
        // was.
        EXPECT_TRUE(primary().log.empty());
    }
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(outside)) names.push_back(entry.path().filename());
    EXPECT_EQ(names, std::vector<std::string>{"secret.txt"});
    // The listing above shows that nothing was created outside; this shows that nothing was added
    // to the file already there.
    EXPECT_EQ(read("../outside/secret.txt"), "keep");
    // A name cut short at its NUL would have left a file "a" here.
    EXPECT_EQ(FileManager::shared().contents(documentsPath("Work"))->size(), 0u);
}

TEST_F(UrlActionsTest, TextIsAddedInTheDocumentsOwnEncodingOrRefusedWithAnError) {
    // UTF-16 with its mark stays so.
    ASSERT_TRUE(platform::writeText(documentsPath("wide.txt"), u"- caf\u00e9",
                                    {platform::TextEncoding::UTF16LE.icuName, true}, false));
    EXPECT_TRUE(openURL("rellumo://open/wide.txt?append=%E2%82%AC%205"));
    auto wide = platform::readTextDetecting(documentsPath("wide.txt"));
    ASSERT_TRUE(wide);
    // The euro sign arrives as three UTF-8 bytes and must be stored as one UTF-16 unit; UTF-8
    // bytes added as they came would not read back as this text.
    EXPECT_EQ(wide->first, u"- caf\u00e9\n\u20ac 5");
    EXPECT_EQ(wide->second, (platform::TextEncoding{platform::TextEncoding::UTF16LE.icuName, true}));

    // An 8-bit document keeps its encoding; a character it cannot hold is refused.
    write("latin.txt",
          "Les r\xe9sultats du trimestre sont tr\xe8s encourageants, et l'\xe9quipe a d\xe9j\xe0 pr\xe9par\xe9 "
          "la r\xe9union de d\xe9" "cembre \xe0 l'h\xf4tel de ville.\n");
    auto before = platform::readTextDetecting(documentsPath("latin.txt"));
    ASSERT_TRUE(before);
    // If the sample were taken for UTF-8, every character would fit and the refusal below could
    // not occur.
    ASSERT_NE(before->second.icuName, "UTF-8");
    EXPECT_TRUE(openURL("rellumo://open/latin?append=-%20caf%C3%A9%20cr%C3%A8me"));
    auto after = platform::readTextDetecting(documentsPath("latin.txt"));
    ASSERT_TRUE(after);
    EXPECT_EQ(after->second, before->second);
    // The text already ended with a line break and open adds its own, so an empty line stands
    // between them.
    EXPECT_EQ(after->first, before->first + u"\n- caf\u00e9 cr\u00e8me");
    EXPECT_FALSE(platform::AlertDriver::alert());

    const std::string kept = read("latin.txt");
    // The two Japanese characters have no place in the file's encoding. The append shows an error
    // and returns, and open carries on to the document, so the answer is still true.
    EXPECT_TRUE(openURL("rellumo://open/latin.txt?append=%E6%97%A5%E6%9C%AC"));
    // Compares raw bytes: a refused text must not leave even its leading line break behind.
    EXPECT_EQ(read("latin.txt"), kept);
    platform::AlertController* alert = platform::AlertDriver::alert();
    ASSERT_TRUE(alert);
    ASSERT_TRUE(alert->message());
    EXPECT_NE(alert->message()->find(u"latin.txt"), std::u16string::npos);
    EXPECT_TRUE(platform::AlertDriver::tap(u"OK"));
    // The document still opens.
    EXPECT_EQ(shownPaths(), (std::vector<std::string>{"", "latin.txt"}));
}

TEST_F(UrlActionsTest, TextForALinkInsideDocumentsGoesToItsTargetAndTheLinkStays) {
    make({"Work"});
    write("Work/real.txt", "- a");
    // The target is relative to the link's own folder, so it resolves to Work/real.txt, inside the
    // root, and is allowed.
    std::filesystem::create_symlink("real.txt", documentsPath("Work/alias.txt"));
    EXPECT_TRUE(openURL("rellumo://open/Work/alias.txt?append=-%20b"));
    EXPECT_EQ(read("Work/real.txt"), "- a\n- b");
    // A write that replaced the file at the given path would turn the link into a regular file and
    // leave real.txt without the text.
    EXPECT_TRUE(std::filesystem::is_symlink(documentsPath("Work/alias.txt")));
}

TEST_F(UrlActionsTest, ANewFileInAFolderThatIsNotThereIsShownAsAnError) {
    // True does not mean that the file was written. The missing folder passes the check against
    // the root, the write then fails because no folder is made for it, and the failure is reported
    // by the alert alone.
    EXPECT_TRUE(openURL("rellumo://new/Missing/x?body=hello"));
    EXPECT_FALSE(FileManager::shared().stat(documentsPath("Missing")).exists);
    EXPECT_TRUE(platform::AlertDriver::alert());
}

}  // namespace
}  // namespace shell
