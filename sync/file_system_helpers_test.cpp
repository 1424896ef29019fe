/*
 * Exercises the folder lookups and the two-step move against real files in the app container.
 * Small helpers write, read and list files, so that each test can compare what is on disk with
 * what the calls returned. The move tests check names as well as contents, because a rename that
 * differs only in case can go wrong in either.
 */
#include "sync/file_system_helpers.hpp"

#include <unistd.h>

#include <fstream>
#include <sstream>

#include "platform/foundation/container.hpp"
#include "platform/foundation/file_manager.hpp"
#include "platform/foundation/identity.hpp"
#include "platform/foundation/path.hpp"
#include "platform/testing/test_context.hpp"

namespace syncing {
namespace {

namespace path = platform::path;

class FileSystemHelpersTest : public platform::TestContext {
protected:
    std::string documents() { return platform::FileManager::shared().documents(); }
    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // the test goes on.
    static void write(const std::string& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }
    static std::string read(const std::string& file) {
        std::stringstream s;
        s << std::ifstream(file, std::ios::binary).rdbuf();
        return s.str();
    }
    // Sorting makes the expected lists independent of the order in which the folder is read.
    static std::vector<std::string> names(const std::string& folder) {
        std::vector<std::string> result;
        auto entries = platform::FileManager::shared().contents(folder);
        for (const auto& entry : *entries) result.push_back(entry.name);
        std::sort(result.begin(), result.end());
        return result;
    }
};

TEST_F(FileSystemHelpersTest, FindOrCreateDirectory) {
    auto existing = findOrCreateDirectory(DocumentDirectory, UserDomainMask, std::nullopt);
    ASSERT_TRUE(existing);
    EXPECT_EQ(*existing, documents());

    auto made = findOrCreateDirectory(CachesDirectory, UserDomainMask, "Thumbs");
    ASSERT_TRUE(made);
    EXPECT_TRUE(platform::FileManager::shared().stat(*made).isDirectory);

    // A plain file takes the place where the folder is wanted, which forces the file-exists error.
    write(path::append(documents(), "occupied"), "x");
    auto occupied = findOrCreateDirectory(DocumentDirectory, UserDomainMask, "occupied");
    ASSERT_FALSE(occupied);
    EXPECT_EQ(occupied.error().domain, DirectoryLocationDomain);
    EXPECT_EQ(occupied.error().code, DirectoryLocationErrorFileExists);
    EXPECT_EQ(occupied.error().localizedDescription, u"File exists at requested directory location.");
    EXPECT_EQ(occupied.error().userInfo.at("NSSearchPathDirectory"), platform::Value(9));
    EXPECT_EQ(occupied.error().userInfo.at("NSSearchPathDomainMask"), platform::Value(1));

    // 8 & UserDomainMask is 0, so the lookup stops before it considers the folder kind.
    auto noPath = findOrCreateDirectory(DocumentDirectory, 8, std::nullopt);   // a domain the container lacks
    ASSERT_FALSE(noPath);
    EXPECT_EQ(noPath.error().code, DirectoryLocationErrorNoPath);
}

TEST_F(FileSystemHelpersTest, AppFolders) {
    auto support = applicationSupportDirectory();
    ASSERT_TRUE(support);
    EXPECT_EQ(path::lastComponent(*support), platform::processName());
    EXPECT_TRUE(platform::FileManager::shared().stat(*support).isDirectory);
    // Comparing the optional with a string also fails on nullopt, so no separate check is needed.
    EXPECT_EQ(documentDirectory(), documents());
    EXPECT_EQ(readOnlyInboxDirectory(), path::append(documents(), "Inbox"));
    const std::string unused = tempDirectoryUnusedPath();
    EXPECT_EQ(path::deletingLastComponent(unused), tempDirectory());
    EXPECT_FALSE(platform::FileManager::shared().stat(unused).exists);
    // Nothing was created at the first path, so the names must differ by themselves and not
    // because one is taken.
    EXPECT_NE(unused, tempDirectoryUnusedPath());
}

TEST_F(FileSystemHelpersTest, MoveRenamesCaseOnlyAndPlainly) {
    const std::string from = path::append(documents(), "a.txt");
    write(from, "text");
    ASSERT_TRUE(my_moveItemAtPath(from, path::append(documents(), "A.txt")));
    // The whole listing is compared, so a leftover old spelling would fail the test as well.
    EXPECT_EQ(names(documents()), (std::vector<std::string>{"A.txt"}));
    ASSERT_TRUE(my_moveItemAtPath(path::append(documents(), "A.txt"), path::append(documents(), "b.txt")));
    EXPECT_EQ(read(path::append(documents(), "b.txt")), "text");
    // The two names differ only in case, so this takes the detour and fails at its first step,
    // with no item to bring back.
    EXPECT_FALSE(my_moveItemAtPath(path::append(documents(), "missing.txt"), path::append(documents(), "Missing.txt")));
}

TEST_F(FileSystemHelpersTest, FailedCaseOnlyRenameLeavesTheItemInPlace) {
    // On a case-sensitive disk both spellings can exist; the second step then fails.
    write(path::append(documents(), "notes.txt"), "mine");
    write(path::append(documents(), "Notes.txt"), "other");
    EXPECT_FALSE(my_moveItemAtPath(path::append(documents(), "notes.txt"), path::append(documents(), "Notes.txt")));
    // Upper case sorts before lower case here, as N is 78 and n is 110. Both names must survive
    // with their own contents, which shows that the item came back and the other was not
    // overwritten.
    EXPECT_EQ(names(documents()), (std::vector<std::string>{"Notes.txt", "notes.txt"}));
    EXPECT_EQ(read(path::append(documents(), "notes.txt")), "mine");
    EXPECT_EQ(read(path::append(documents(), "Notes.txt")), "other");
}

}  // namespace
}  // namespace syncing
