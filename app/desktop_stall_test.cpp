// Opening a document from the folder list while a row of the open one is
// being edited: the next document's rows show at once, and the main thread
// is not held up drawing meanwhile.

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "app/testing/main_thread_time.hpp"
#include "app/testing/program_on_desktop.hpp"
#include "app/testing/screen_ink.hpp"
#include "app/testing/screen_map.hpp"

namespace app {
namespace {

using platform::desktop::DesktopWindow;
using platform::desktop::eventually;
using platform::desktop::Screenshot;
using testing::ProgramOnDesktop;
namespace screen = testing::screen;

// The one-letter rows start left of where the screen map looks for a row's text;
// the caret of an edited row stands right of the letter.
constexpr int RowLeft = 370, RowTop = 70, RowWidth = 17, RowHeight = 20;

bool firstRowShowsText(const Screenshot& shot) {
    return shot.contains(RowLeft, RowTop, RowWidth, RowHeight, 0x000000, 0x60);
}

// B's first row, not A's still shown.
bool sameFirstRow(const Screenshot& shot, const Screenshot& other) {
    for (int y = RowTop; y < RowTop + RowHeight; ++y)
        for (int x = RowLeft; x < RowLeft + RowWidth; ++x)
            if (shot.at(x, y) != other.at(x, y)) return false;
    return true;
}

TEST(DesktopStall, OpeningADocumentWhileARowIsEditedShowsItsRowsAtOnce) {
    ProgramOnDesktop program;
    program.putDocument("A.txt", "- a\n");
    program.putDocument("B.txt", "- b\n");
    program.putDocument("C.txt", "- c\n");
    program.start();
    program.openDocumentsFolder();
    program.openDocumentRow(0);   // "A"
    DesktopWindow& window = program.window();
    ASSERT_TRUE(window.waitForScreen(firstRowShowsText));
    window.waitUntilStill();
    const Screenshot showingA = window.screenshot();
    window.doubleClick(screen::outlineRowEnd(0).x, screen::outlineRowEnd(0).y);
    window.waitUntilStill();   // A's row editor is active
    const pid_t pid = program.process().pid();
    ASSERT_TRUE(testing::waitUntilMainThreadQuiet(pid));

    const double spentBefore = testing::mainThreadMs(pid);
    const auto clicked = std::chrono::steady_clock::now();
    window.click(screen::folderRow(1).x, screen::folderRow(1).y);   // "B"
    ASSERT_TRUE(eventually([&] { return window.title().starts_with("B"); })) << window.title();
    ASSERT_TRUE(window.waitForScreen([&](const Screenshot& shot) {
        return firstRowShowsText(shot) && !sameFirstRow(shot, showingA);
    }));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - clicked).count();
    ASSERT_TRUE(testing::waitUntilMainThreadQuiet(pid));
    const double spent = testing::mainThreadMs(pid) - spentBefore;
    // Drawing the folder list's selected row took 2 s of the main thread, before B's rows showed.
    EXPECT_LT(seconds, 1.0) << "s from the click until B's rows show";
    EXPECT_LT(spent, 500) << "ms of the main thread for opening B";
}

}  // namespace
}  // namespace app
