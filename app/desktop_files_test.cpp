// Files as a user's other programs leave them in Documents, and documents made
// from outside the window: names stored decomposed, a named pipe, two quick
// "create" actions, a file another program changes while it is open.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/testing/program_on_desktop.hpp"
#include "app/testing/screen_ink.hpp"
#include "app/testing/screen_map.hpp"

namespace app {
namespace {

using testing::ProgramOnDesktop;
namespace screen = testing::screen;
namespace fs = std::filesystem;

// "Café" with its accent as a combining mark, as other systems often store it.
const std::string DecomposedCafe = "Cafe\xCC\x81.txt";
constexpr const char* Errands = "Errands:\n\t- Post the letter\n";

std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

using screen::folderRowShowsText;
using screen::rowShowsText;

TEST(DesktopFiles, ADecomposedNameOpensAndIsRenamedByItsNameOnDisk) {
    ProgramOnDesktop program;
    program.putDocument(DecomposedCafe, Errands);
    program.start();
    program.openDocumentsFolder();
    program.openDocumentRow(1);   // "Hello", whose rows fill the pane; "Café" sorts first
    ASSERT_TRUE(rowShowsText(program.window().screenshot(), 3));
    const screen::Spot cafe = screen::folderRow(0);
    program.window().click(cafe.x, cafe.y);
    EXPECT_TRUE(program.window().waitForScreen([](const platform::desktop::Screenshot& shot) {
        return rowShowsText(shot, 1) && !rowShowsText(shot, 3);
    })) << "the folder list opens the document";

    program.window().click(screen::DocumentTitle.x, screen::DocumentTitle.y);
    program.window().waitUntilStill();
    const screen::Spot rename = screen::titleMenuRow(0);
    program.window().click(rename.x, rename.y);
    program.window().waitUntilStill();
    program.window().type("Errands");
    program.window().key("Return");
    program.window().waitUntilStill();

    EXPECT_TRUE(platform::desktop::eventually([&] { return fs::exists(program.documents() + "/Errands.txt"); }))
        << program.process().output();
    EXPECT_EQ(program.document("Errands.txt"), Errands);
    EXPECT_EQ(namesIn(program.documents()), (std::vector<std::string>{"Errands.txt", "Hello.txt", "Tips & Tricks.txt"}));
}

TEST(DesktopFiles, ANamedPipeInDocumentsIsNoDocument) {
    ProgramOnDesktop program;
    program.putDocument("Errands.txt", Errands);
    fs::create_directories(program.documents());
    ASSERT_EQ(::mkfifo((program.documents() + "/A pipe.txt").c_str(), 0600), 0);
    program.start();
    program.openDocumentsFolder();
    // Were the pipe listed it would be the first row, and opening it would hang the window.
    program.openDocumentRow(0);
    for (int row : {0, 1}) {
        const screen::Spot spot = screen::folderRow(row);
        program.window().click(spot.x, spot.y);
        program.window().waitUntilStill();
    }
    program.window().close();
    EXPECT_EQ(program.waitForExit(), 0) << program.process().output();
}

TEST(DesktopFiles, TwoCreatesWithinASecondAreTwoItems) {
    ProgramOnDesktop program;
    program.start();
    for (const char* body : {"-%20call%20Ann", "-%20buy%20milk"})
        EXPECT_EQ(program.runAgain({"--open-url", std::string("rellumo://create?body=") + body}), 0);
    std::multiset<std::string> lines;
    EXPECT_TRUE(platform::desktop::eventually([&] {
        lines.clear();
        for (const std::string& name : namesIn(program.documents())) {
            if (!name.starts_with("Untitled-")) continue;
            std::istringstream text(program.document(name));
            for (std::string line; std::getline(text, line);) lines.insert(line);
        }
        return lines.size() == 2;
    })) << program.process().output();
    EXPECT_EQ(lines, (std::multiset<std::string>{"- buy milk", "- call Ann"}));
}

// What another program adds by a URL shows at once: the line in the open document, the new
// document in its folder's list.
TEST(DesktopFiles, WhatAURLAddsShowsInTheOpenDocumentAndInTheFolderList) {
    ProgramOnDesktop program;
    program.putDocument("Errands.txt", Errands);
    program.start();
    program.openDocumentsFolder();
    program.openDocumentRow(0);
    ASSERT_TRUE(rowShowsText(program.window().screenshot(), 1));
    ASSERT_FALSE(rowShowsText(program.window().screenshot(), 3));

    // The line break before the text follows the file's own, leaving an empty line.
    EXPECT_EQ(program.runAgain({"--open-url", "rellumo://open/Errands?append=%09-%20Buy%20stamps"}), 0);
    EXPECT_TRUE(program.window().waitForScreen([](const auto& shot) { return rowShowsText(shot, 3); }))
        << program.process().output();
    EXPECT_EQ(program.document("Errands.txt"), std::string(Errands) + "\n\t- Buy stamps");

    // Errands, Hello, Tips & Tricks, then the new one.
    ASSERT_FALSE(folderRowShowsText(program.window().screenshot(), 3));
    EXPECT_EQ(program.runAgain({"--open-url", "rellumo://create?body=-%20call%20Ann"}), 0);
    EXPECT_TRUE(program.window().waitForScreen([](const auto& shot) { return folderRowShowsText(shot, 3); }))
        << program.process().output();
}

// The desktop entry's actions, as its menu starts them: a new document in Documents, shown in the
// window, and the settings over it.
TEST(DesktopFiles, TheDesktopActionsReachTheRunningProgram) {
    ProgramOnDesktop program;
    program.start();
    EXPECT_EQ(program.runAgain({"--activity", "new-file"}), 0);
    EXPECT_TRUE(platform::desktop::eventually([&] { return fs::exists(program.documents() + "/Untitled.txt"); }))
        << program.process().output();
    program.window().waitUntilStill();
    const platform::desktop::Screenshot before = program.window().screenshot();
    EXPECT_EQ(program.runAgain({"--activity", "settings"}), 0);
    EXPECT_TRUE(program.window().waitForScreen([&](const auto& shot) { return !(shot == before); }))
        << "the settings sheet shows";
    EXPECT_EQ(program.runAgain({}), 1) << "a second program started on the container";
}

// "Tint Document Browser" tints the browser behind the sheet as it is switched, not at its next showing.
TEST(DesktopFiles, TintingTheDocumentBrowserShowsAtOnce) {
    ProgramOnDesktop program;
    program.start();
    EXPECT_EQ(program.runAgain({"--activity", "font-settings"}), 0);
    program.window().waitUntilStill();
    for (int turn = 0; turn < 10; ++turn)
        program.window().click(screen::FontSettingsSheet.x, screen::FontSettingsSheet.y, 5);   // the wheel, down
    program.window().waitUntilStill();
    auto createButton = [&](const platform::desktop::Screenshot& shot) {
        std::vector<std::uint32_t> pixels;
        for (int y = static_cast<int>(screen::CreateDocumentButton.y) - 10; y < screen::CreateDocumentButton.y + 10; ++y)
            for (int x = static_cast<int>(screen::CreateDocumentButton.x) - 75; x < screen::CreateDocumentButton.x + 75; ++x)
                pixels.push_back(shot.at(x, y));
        return pixels;
    };
    const std::vector<std::uint32_t> red = createButton(program.window().screenshot());
    program.window().click(screen::TintDocumentBrowserSwitch.x, screen::TintDocumentBrowserSwitch.y);
    EXPECT_TRUE(program.window().waitForScreen([&](const auto& shot) { return createButton(shot) != red; }))
        << "the browser keeps its red";
}

TEST(DesktopFiles, AFileChangedByAnotherProgramIsShownWhenTheWindowIsActiveAgain) {
    ProgramOnDesktop program;
    program.putDocument("Errands.txt", Errands);
    program.start();
    program.openDocumentsFolder();
    program.openDocumentRow(0);
    ASSERT_FALSE(rowShowsText(program.window().screenshot(), 3));

    // The user turns to another program's window, which writes the file meanwhile, and back.
    auto other = program.session().start({"xmessage", "-center", "another program"});
    auto otherWindow = platform::desktop::DesktopWindow::findNamed(program.session(), "^xmessage$");
    ASSERT_TRUE(otherWindow);
    otherWindow->activate();
    program.putDocument("Errands.txt", std::string(Errands) + "\t- Buy stamps\n\t- Call the bank\n");
    EXPECT_FALSE(rowShowsText(program.window().screenshot(), 3));
    program.window().activate();
    EXPECT_TRUE(program.window().waitForScreen([](const auto& shot) { return rowShowsText(shot, 3); }))
        << program.process().output();
}

}  // namespace
}  // namespace app
