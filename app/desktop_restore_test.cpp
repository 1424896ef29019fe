// A start that restores the last document shows it, ready to type into; a
// second `rellumo --open-url` of the document the window shows leaves it as
// it is, unsaved typing and scroll position included, and costs the main
// thread next to nothing where reading the document again took seconds.

#include <gtest/gtest.h>

#include <string>

#include "app/testing/main_thread_time.hpp"
#include "app/testing/program_on_desktop.hpp"
#include "app/testing/screen_ink.hpp"
#include "app/testing/screen_map.hpp"

namespace app {
namespace {

using platform::desktop::Screenshot;
using testing::ProgramOnDesktop;
namespace screen = testing::screen;

// Every line different, so that a scrolled pane shows rows no other position shows.
std::string numberedTasks(int lines) {
    std::string text = "Errands:\n";
    for (int line = 1; line < lines; ++line) text += "\t- errand " + std::to_string(line) + "\n";
    return text;
}

bool sameArea(const Screenshot& a, const Screenshot& b, screen::Area area) {
    if (a.empty() || b.empty()) return false;
    for (int y = area.y; y < area.y + area.height; ++y)
        for (int x = area.x; x < area.x + area.width; ++x)
            if (a.at(x, y) != b.at(x, y)) return false;
    return true;
}

// The document pane's rows from the top of the pane down to its tool bar.
constexpr screen::Area DocumentRows{375, 70, 595, 640};

// Opens the only document, then closes the window, which leaves it as the state to restore.
void leaveDocumentOpen(ProgramOnDesktop& program) {
    program.start();
    program.openDocumentsFolder();
    program.openDocumentRow(0);
    ASSERT_TRUE(program.window().waitForScreen([](const Screenshot& shot) { return screen::rowShowsText(shot, 0); }))
        << program.process().output();
    program.window().close();
    ASSERT_EQ(program.waitForExit(), 0) << program.process().output();
}

TEST(DesktopRestore, AStartWithRestoredStateShowsTheDocumentOnceAndTakesTyping) {
    ProgramOnDesktop program;
    const std::string text = numberedTasks(40);
    program.putDocument("Errands.txt", text);
    leaveDocumentOpen(program);

    program.start();
    EXPECT_TRUE(platform::desktop::eventually([&] { return program.window().title() == "Errands \u2014 Rellumo"; }))
        << program.window().title();
    ASSERT_TRUE(program.window().waitForScreen([](const Screenshot& shot) { return screen::rowShowsText(shot, 1); }))
        << program.process().output();
    program.window().doubleClick(screen::outlineRowEnd(1).x, screen::outlineRowEnd(1).y);
    program.window().waitUntilStill();
    program.window().type(" soon");
    program.window().close();
    ASSERT_EQ(program.waitForExit(), 0) << program.process().output();

    std::string typed = text;
    typed.insert(text.find("errand 1\n") + 8, " soon");
    EXPECT_EQ(program.document("Errands.txt"), typed) << "the typing reaches the file, once";
}

TEST(DesktopRestore, ASecondOpenURLOfTheShownDocumentKeepsUnsavedTypingAndTheScrollPosition) {
    ProgramOnDesktop program;
    // Long enough that reading and parsing it again would take the main thread for a second or more.
    const std::string text = numberedTasks(100'000);
    const std::string path = program.documents() + "/Errands.txt";
    program.putDocument("Errands.txt", text);
    leaveDocumentOpen(program);

    program.start({"--open-url", path});
    auto& window = program.window();
    ASSERT_TRUE(window.waitForScreen([](const Screenshot& shot) { return screen::rowShowsText(shot, 1); }, 120))
        << program.process().output();
    const pid_t pid = program.process().pid();
    ASSERT_TRUE(testing::waitUntilMainThreadQuiet(pid));
    const screen::Spot rows = screen::outlineRow(6);
    for (int notch = 0; notch < 8; ++notch) window.click(rows.x, rows.y, 5);
    window.waitUntilStill();
    window.doubleClick(screen::outlineRowEnd(1).x, screen::outlineRowEnd(1).y);
    window.waitUntilStill();
    window.type(" soon");
    const Screenshot before = window.screenshot();
    const double spentBefore = testing::mainThreadMs(pid);
    ASSERT_EQ(program.runAgain({"--open-url", path}), 0) << program.process().output();

    // The caret blinks: the pane shows the same once the caret is where it was.
    EXPECT_TRUE(window.waitForScreen([&](const Screenshot& shot) { return sameArea(shot, before, DocumentRows); }))
        << "the pane no longer shows the typed, scrolled rows";
    EXPECT_EQ(window.title(), "Errands \u2014 Rellumo");
    ASSERT_TRUE(testing::waitUntilMainThreadQuiet(pid));
    // Typing's own save falls in here too; opening the document anew took 1.5 s and more.
    EXPECT_LT(testing::mainThreadMs(pid) - spentBefore, 300) << "ms of the main thread for the second open";
    window.close();
    ASSERT_EQ(program.waitForExit(), 0) << program.process().output();

    std::string written = program.document("Errands.txt");
    const std::size_t typedAt = written.find(" soon");
    ASSERT_NE(typedAt, std::string::npos) << "the typing is lost";
    EXPECT_EQ(written.erase(typedAt, 5), text) << "the typing is in the file once, the rest as it was";
    EXPECT_NE(typedAt, text.find("errand 1\n") + 8) << "the typing went to the top row: the scroll was lost";
}

}  // namespace
}  // namespace app
