// The title menu of a document opened after another one: its Rename edits
// that document's title, whichever way the first one left the title.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/testing/program_on_desktop.hpp"
#include "app/testing/screen_map.hpp"
#include "app/testing/user_steps.hpp"

namespace app {
namespace {

using platform::desktop::DesktopWindow;
using platform::desktop::eventually;
using testing::ProgramOnDesktop;
namespace screen = testing::screen;
namespace fs = std::filesystem;

void click(const DesktopWindow& window, screen::Spot spot) {
    window.click(spot.x, spot.y);
    window.waitUntilStill();
}

// The open document renamed through its title menu: "Rename", `typed` at the end of the name, Return.
void renameFromTheTitle(const DesktopWindow& window, const std::string& typed) {
    click(window, screen::DocumentTitle);
    click(window, screen::titleMenuRow(0));   // "Rename"
    window.key("End");
    window.type(typed);
    window.key("Return");
    window.waitUntilStill();
}

// How the first document's title was left before the second document is opened from the folder list.
TEST(DesktopTitleMenu, RenameActsForTheSecondDocumentOpened) {
    struct Case {
        const char* name;
        const char* firstTyped;   // nullptr: the first document's title menu was never used
    } cases[] = {{"untouched", nullptr}, {"renamed", "x"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramOnDesktop program;
        program.putDocument("Errands.txt", "Errands:\n\t- Post the letter\n");
        program.putDocument("Garden.txt", "Garden:\n\t- Water the roses\n");
        program.start();
        program.openDocumentsFolder();
        program.openDocumentRow(0);   // "Errands"
        DesktopWindow& window = program.window();
        if (c.firstTyped) {
            renameFromTheTitle(window, c.firstTyped);
            ASSERT_TRUE(eventually([&] { return fs::exists(program.documents() + "/Errandsx.txt"); }));
        }
        click(window, screen::folderRow(1));   // "Garden"
        ASSERT_TRUE(eventually([&] { return window.title().starts_with("Garden"); })) << window.title();
        renameFromTheTitle(window, "s");
        EXPECT_TRUE(eventually([&] { return fs::exists(program.documents() + "/Gardens.txt"); }));
        EXPECT_EQ(program.document("Gardens.txt"), "Garden:\n\t- Water the roses\n");
    }
}

// The last document reopens at the start; the next one opened from the folder list renames too.
TEST(DesktopTitleMenu, RenameActsForADocumentOpenedAfterTheReopenedOne) {
    ProgramOnDesktop program;
    program.putDocument("Errands.txt", "Errands:\n\t- Post the letter\n");
    program.putDocument("Garden.txt", "Garden:\n\t- Water the roses\n");
    program.start();
    program.openDocumentsFolder();
    program.openDocumentRow(0);   // "Errands"
    program.window().waitUntilStill();
    program.window().close();
    ASSERT_EQ(program.waitForExit(), 0) << program.process().output();
    program.start();
    DesktopWindow& window = program.window();
    ASSERT_TRUE(eventually([&] { return window.title().starts_with("Errands"); })) << window.title();
    window.waitUntilStill();
    click(window, screen::folderRow(1));   // "Garden"
    ASSERT_TRUE(eventually([&] { return window.title().starts_with("Garden"); })) << window.title();
    renameFromTheTitle(window, "s");
    EXPECT_TRUE(eventually([&] { return fs::exists(program.documents() + "/Gardens.txt"); }));
}

}  // namespace
}  // namespace app
