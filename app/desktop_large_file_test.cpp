// A long text file picked from the folder list: the pane says at once that
// it loads, the rows follow, and they can be edited like any others; the
// writing of what is typed there leaves the window answering, and a start
// that reopens it reads it once.

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "app/testing/main_thread_time.hpp"
#include "app/testing/program_on_desktop.hpp"
#include "app/testing/screen_ink.hpp"
#include "app/testing/screen_map.hpp"

namespace app {
namespace {

using platform::desktop::eventually;
using testing::mainThreadMs;
using platform::desktop::Screenshot;
using testing::ProgramOnDesktop;
namespace screen = testing::screen;

// Projects of tasks and notes, every line different, about 43 bytes a line: 480,000 lines make
// about 20 MB, 100,000 about 4 MB.
std::string outlineOfLines(int lines) {
    std::string text;
    text.reserve(static_cast<std::size_t>(lines) * 44);
    for (int line = 0; line < lines; ++line) {
        const std::string n = std::to_string(line);
        if (line % 10 == 0)
            text += "Project " + n + ":\n";
        else if (line % 10 == 4)
            text += "\tA note about item " + n + " that runs on for a while and then some more\n";
        else
            text += "\t- task " + n + " to do before the week ends @priority(" + std::to_string(line % 9 + 1) + ")\n";
    }
    return text;
}

using screen::rowShowsText;

// The grey message at the middle of the empty document pane.
bool paneSaysItLoads(const Screenshot& shot) {
    return shot.contains(600, 370, 150, 30, 0xb0b0b0, 0x20) && !rowShowsText(shot, 0) && !rowShowsText(shot, 2);
}

TEST(DesktopLargeFile, ALongFileShowsThatItLoadsAtOnceAndThenItsRowsToEdit) {
    ProgramOnDesktop program;
    const std::string text = outlineOfLines(480'000);
    program.putDocument("A long list.txt", text);
    program.start();
    program.openDocumentsFolder();

    const screen::Spot picked = screen::browserRow(0);
    const auto clicked = std::chrono::steady_clock::now();
    program.window().click(picked.x, picked.y);
    // Once the pane has faded in it says that it loads until its rows show (a fast machine may
    // have them before the fade ends): it is never left empty. The fade ends well within a second
    // of the click; a machine busy with other work is given three.
    bool saidItLoads = false, leftEmpty = false;
    ASSERT_TRUE(program.window().waitForScreen(
        [&](const Screenshot& shot) {
            if (rowShowsText(shot, 0) && rowShowsText(shot, 1)) return true;
            saidItLoads = saidItLoads || paneSaysItLoads(shot);
            const bool fadedIn =
                saidItLoads || std::chrono::steady_clock::now() - clicked > std::chrono::seconds(3);
            if (fadedIn && !paneSaysItLoads(shot) && !rowShowsText(shot, 0)) leftEmpty = true;
            return false;
        },
        120))
        << program.process().output();
    EXPECT_FALSE(leftEmpty) << "the pane showed neither that it loads nor its rows";
    EXPECT_FALSE(paneSaysItLoads(program.window().screenshot()));
    EXPECT_EQ(program.document("A long list.txt"), text) << "opening writes nothing";

    // The rows are the document's: a double click right of the second one types at its end.
    program.window().doubleClick(screen::outlineRowEnd(1).x, screen::outlineRowEnd(1).y);
    program.window().waitUntilStill();
    program.window().type(" soon");
    program.window().close();
    EXPECT_EQ(program.waitForExit(60), 0) << program.process().output();
    const std::string secondLine = "\t- task 1 to do before the week ends @priority(2)";
    std::string typed = text;
    typed.insert(text.find(secondLine) + secondLine.size(), " soon");
    EXPECT_TRUE(program.document("A long list.txt") == typed) << "the typed text reaches the file, the rest stays";
}

// The pause after the last key writes the typed row. At 100,000 lines that
// write takes the main thread for no longer than a few frames: keys typed
// meanwhile show as they are typed.
TEST(DesktopLargeFile, TheWriteOfALongDocumentAfterTypingLeavesTheMainThreadFree) {
    ProgramOnDesktop program;
    const std::string text = outlineOfLines(100'000);
    program.putDocument("A long document.txt", text);
    program.start();
    program.openDocumentsFolder();
    program.window().click(screen::browserRow(0).x, screen::browserRow(0).y);
    ASSERT_TRUE(program.window().waitForScreen([](const Screenshot& shot) { return rowShowsText(shot, 0); }, 60))
        << program.process().output();
    // Past the measuring of the rows out of sight, a slice at a time after they show: the write's cost alone.
    ASSERT_TRUE(testing::waitUntilMainThreadQuiet(program.process().pid()));
    program.window().doubleClick(screen::outlineRowEnd(1).x, screen::outlineRowEnd(1).y);
    program.window().waitUntilStill();
    program.window().type(" soon");
    std::string typed = text;
    const std::string secondLine = "\t- task 1 to do before the week ends @priority(2)";
    typed.insert(text.find(secondLine) + secondLine.size(), " soon");

    // The keys' own work is done well before the pause ends; the write follows.
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    const int pid = program.process().pid();
    const double before = mainThreadMs(pid);
    ASSERT_TRUE(eventually([&] { return program.document("A long document.txt") == typed; }, 20))
        << "the typing is not written";
    // The notice of the change the write made follows at once: the file is held against its text again.
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    const double spent = mainThreadMs(pid) - before;
    // It took 350 to 450 ms when the main thread read, compared and wrote the whole file, and
    // 150 when it wrote away but read the file again for that notice.
    EXPECT_LT(spent, 100) << "ms of the main thread around the write";
}

// The bytes the program has read through the kernel so far (files, pipes and sockets; not what it maps).
double bytesRead(int pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/io");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("rchar:", 0) == 0) return std::stod(line.substr(6));
    return -1;
}

// A start that restores the long document and is also given it as its URL
// asks for it as it launches, as its window connects and is laid out, and
// for the URL: the file is read and parsed once for all of them.
TEST(DesktopLargeFile, AStartThatReopensALongFileAndIsGivenItsURLReadsItOnce) {
    ProgramOnDesktop program;
    const std::string text = outlineOfLines(480'000);
    program.putDocument("A long list.txt", text);
    program.start();
    program.openDocumentsFolder();
    program.window().click(screen::browserRow(0).x, screen::browserRow(0).y);
    ASSERT_TRUE(program.window().waitForScreen([](const Screenshot& shot) { return rowShowsText(shot, 0); }, 120))
        << program.process().output();
    program.window().close();
    ASSERT_EQ(program.waitForExit(60), 0) << program.process().output();

    program.start({"--open-url", program.documents() + "/A long list.txt"});
    ASSERT_TRUE(program.window().waitForScreen([](const Screenshot& shot) { return rowShowsText(shot, 0) && rowShowsText(shot, 1); },
                                               120))
        << program.process().output();
    EXPECT_TRUE(eventually([&] { return program.window().title() == "A long list \u2014 Rellumo"; }))
        << program.window().title();
    // Let any further read end before counting.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const double read = bytesRead(program.process().pid());
    EXPECT_LT(read, 1.5 * static_cast<double>(text.size())) << "bytes read for a file of " << text.size();
    EXPECT_GT(read, static_cast<double>(text.size()));
}

}  // namespace
}  // namespace app
