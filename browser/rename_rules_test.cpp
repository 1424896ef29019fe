#include "browser/rename_rules.hpp"

#include <gtest/gtest.h>

#include "platform/foundation/file_manager.hpp"
#include "platform/foundation/path.hpp"
#include "platform/foundation/text.hpp"
#include "platform/testing/test_context.hpp"

namespace browser {
namespace {

class RenameRulesTest : public platform::TestContext {
protected:
    RenameRulesTest() : documents(platform::FileManager::shared().documents()) {}

    std::string in(std::string_view name) const { return platform::path::append(documents, name); }
    void makeFile(std::string_view name) const {
        EXPECT_TRUE(platform::FileManager::shared().createFile(in(name), platform::Bytes{}, true));
    }

    std::string documents;
};

TEST_F(RenameRulesTest, TitlesBecomeNamesInTheItemsOwnFolder) {
    struct Case {
        const char* title;
        const char* current;
        bool folder, extensionsShown;
        const char* expected;
    } cases[] = {
        {"", "a.txt", false, false, "Untitled.txt"},
        // Blanks only: trimmed first, so it is "Untitled", never the folder itself.
        {"   ", "a.txt", false, false, "Untitled.txt"},
        {"  \n", "Sub", true, false, "Untitled"},
        {"x/y", "list", false, true, "x:y.txt"},
        {"a;b~c", "list.txt", false, false, "a-b-c.txt"},
        {"a\\b", "list.txt", false, false, "a:b.txt"},
        {"  Plans  ", "list.txt", false, false, "Plans.txt"},
        {"notes.md", "list.txt", false, false, "notes.md.txt"},
        {"notes", "list.txt", false, true, "notes.txt"},
        {"notes.md", "list.txt", false, true, "notes.md"},
        {"List.txt", "list.txt", false, false, "List.txt"},
        {"Done", "Archive.old", true, false, "Done.old"},
        {"Done", "Archive", true, true, "Done"},
        // A leading dot would hide the file: it follows "Untitled".
        {"../../etc", "list.txt", false, false, "Untitled...:..:etc.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        RenameContext context{in(c.current), c.folder, c.extensionsShown, u"txt"};
        EXPECT_EQ(pathFromTitle(platform::u16(c.title), context), in(c.expected));
    }
}

TEST_F(RenameRulesTest, ANameIsTakenWhenASiblingHasItInAnyCase) {
    makeFile("list.txt");
    makeFile("Plans.txt");
    EXPECT_TRUE(isValidPath(in("list.txt"), in("list.txt")));
    EXPECT_TRUE(isValidPath(in("List.txt"), in("list.txt"))) << "a change of case only";
    EXPECT_FALSE(isValidPath(in("plans.TXT"), in("list.txt")));
    EXPECT_TRUE(isValidPath(in("Other.txt"), in("list.txt")));
    // Never into another folder.
    EXPECT_FALSE(isValidPath(platform::path::deletingLastComponent(documents) + "/list.txt", in("list.txt")));
    EXPECT_FALSE(isValidPath(in("Sub/x.txt"), in("list.txt")));
}

// A decomposed name beside its precomposed twin, and a name that is not UTF-8: the shown
// title renames nothing, a new title renames the item by its name on disk, and neither
// may take its twin's name.
TEST_F(RenameRulesTest, NamesOnDiskAreRenamedByThemselves) {
    const char* decomposed = "Rene\xCC\x81.txt";
    const char* twin = "Ren\xC3\xA9.txt";
    const char* odd = "x\xFF.txt";
    for (const char* name : {decomposed, twin, odd}) makeFile(name);
    struct Case {
        const char* current;
        const char* title;
        const char* expected;
        bool valid;
    } cases[] = {
        {decomposed, "Ren\xC3\xA9", decomposed, true},
        {odd, "x\xEF\xBF\xBD", odd, true},
        {decomposed, "Notes", "Notes.txt", true},
        {odd, "Odd", "Odd.txt", true},
        {decomposed, "REN\xC3\x89", "REN\xC3\x89.txt", false},   // the twin's name in another case
        {twin, "Rene\xCC\x81", twin, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.current) + " <- " + c.title);
        const std::string path = pathFromTitle(platform::u16(c.title), RenameContext{in(c.current), false, false, u"txt"});
        EXPECT_EQ(path, in(c.expected));
        EXPECT_EQ(isValidPath(path, in(c.current)), c.valid);
    }
}

}  // namespace
}  // namespace browser
