/*
 * Checks the naming rules first against sets of taken names given by hand, then against real
 * folders in a test container. The folder tests cover a clash in case, folders made on demand, and
 * two failures where an error must come back instead of a name. Fixed days make the expected names
 * exact, apart from the last test, which reads the platform's own.
 */
#include "sync/conflict_names.hpp"

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <fstream>

#include "platform/foundation/file_manager.hpp"
#include "platform/foundation/path.hpp"
#include "platform/foundation/text.hpp"
#include "platform/testing/test_context.hpp"

namespace syncing {
namespace {

namespace path = platform::path;

const ConflictMessage kMyIPad{u"My iPad", u"2021-03-05"};

// Taken names are written in normalized form, as the function expects, while wanted and expected
// names keep their case; so "README" clashes with "readme" yet stays in capitals.
TEST(ConflictNameTest, FreeNames) {
    struct Case {
        std::set<std::u16string> taken;
        std::u16string wanted;
        bool message;
        std::u16string expected;
    } cases[] = {
        {{u"notes.txt"}, u"notes.txt", true, u"notes (My iPad's conflicted copy 2021-03-05).txt"},
        {{u"notes.txt", u"notes (my ipad's conflicted copy 2021-03-05).txt"}, u"notes.txt", true,
         u"notes (My iPad's conflicted copy 2021-03-05) 1.txt"},
        {{u"readme"}, u"README", true, u"README (My iPad's conflicted copy 2021-03-05)"},
        {{u"readme (my ipad's conflicted copy 2021-03-05)"}, u"README", true,
         u"README (My iPad's conflicted copy 2021-03-05) 1"},
        {{u"untitled.txt"}, u"Untitled.txt", false, u"Untitled 1.txt"},
        {{u"untitled.txt", u"untitled 1.txt"}, u"Untitled.txt", false, u"Untitled 2.txt"},
        {{u"notes.txt"}, u"Notes.TXT", false, u"Notes 1.TXT"},          // compared lower-cased
        {{u"\u00e4.txt"}, u"A\u0308.txt", false, u"A\u0308 1.txt"},     // and precomposed
        {{}, u"Untitled Folder", false, u"Untitled Folder"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(conflictNameForNameInNormalizedSet(c.taken, c.wanted, c.message ? std::optional(kMyIPad) : std::nullopt),
                  c.expected)
            << platform::utf8(c.wanted);
}

TEST(ConflictNameTest, DeviceNameCannotLeaveTheFolder) {
    // Two slashes, a colon and the bell character each become a hyphen. The leading dots stay:
    // they name a parent folder only when they are a whole path component.
    const ConflictMessage message{u"../My:iPad/\u0007x", u"2021-03-05"};
    const std::u16string name = conflictNameForNameInNormalizedSet({}, u"a.txt", message);
    EXPECT_EQ(name, u"a (..-My-iPad--x's conflicted copy 2021-03-05).txt");
    EXPECT_EQ(name.find(u'/'), std::u16string::npos);
}

class ConflictPathTest : public platform::TestContext {
protected:
    std::string documents() { return platform::FileManager::shared().documents(); }
};

TEST_F(ConflictPathTest, LooksAtTheFolderAndMakesIt) {
    std::ofstream(path::append(documents(), "notes.txt")) << "x";
    auto copy = conflictPathForPath(path::append(documents(), "Notes.txt"), kMyIPad);
    ASSERT_TRUE(copy);
    EXPECT_EQ(*copy, path::append(documents(), "Notes (My iPad's conflicted copy 2021-03-05).txt"));

    const std::string wanted = path::append(documents(), "new/deeper/a.txt");
    auto fresh = conflictPathForPath(wanted, false);
    ASSERT_TRUE(fresh);
    EXPECT_EQ(*fresh, wanted);
    EXPECT_TRUE(platform::FileManager::shared().stat(path::append(documents(), "new/deeper")).isDirectory);
}

TEST_F(ConflictPathTest, FolderThatCannotBeMadeGivesNoName) {
    // A link that points to itself cannot be resolved, so the folder can be neither made nor
    // listed, whatever the user's permissions.
    ASSERT_EQ(::symlink("loop", path::append(documents(), "loop").c_str()), 0);
    EXPECT_FALSE(conflictPathForPath(path::append(documents(), "loop/a.txt"), false));
}

// While it lives, opening any file or folder fails with EMFILE: the open-file limit is
// lowered to the descriptors in use. Unlike file permissions, the limit binds root too.
class NoFreeFileDescriptors {
public:
    NoFreeFileDescriptors() {
        ::getrlimit(RLIMIT_NOFILE, &saved_);
        // dup returns the lowest free descriptor. The limit is one more than the highest number
        // allowed, so setting it to that number, for example 5 with 0 to 4 open, leaves none to
        // hand out.
        const int lowestFree = ::dup(0);
        ::close(lowestFree);
        rlimit tight = saved_;
        tight.rlim_cur = static_cast<rlim_t>(lowestFree);
        ::setrlimit(RLIMIT_NOFILE, &tight);
    }
    ~NoFreeFileDescriptors() { ::setrlimit(RLIMIT_NOFILE, &saved_); }

private:
    rlimit saved_{};
};

TEST_F(ConflictPathTest, UnlistableFolderGivesNoName) {
    const std::string folder = path::append(documents(), "full");
    ASSERT_TRUE(platform::FileManager::shared().createDirectory(folder, false));
    std::ofstream(path::append(folder, "a.txt")) << "x";
    // Starts out as a success, so the later check fails unless the call really puts an error in.
    platform::Result<std::string> result = std::string();
    {
        // The block ends the limit before the checks, which may need descriptors of their own.
        NoFreeFileDescriptors limit;
        result = conflictPathForPath(path::append(folder, "a.txt"), false);   // any name there might be taken
    }
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().code, EMFILE);
}

TEST_F(ConflictPathTest, TodayOnThisDevice) {
    auto name = conflictNameForNameInNormalizedSet({}, u"a.txt", true);
    // The last digit of the day is left open, so 1970-01-01 to 1970-01-09 all pass.
    EXPECT_NE(name.find(u"'s conflicted copy 1970-01-0"), std::u16string::npos) << platform::utf8(name);
}

}  // namespace
}  // namespace syncing
