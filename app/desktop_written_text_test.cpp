// What is written is what the user typed: rows typed and commands chosen
// through the window reach the file with the bytes the user typed, and a
// file that is not text says so and keeps its bytes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "app/testing/program_on_desktop.hpp"
#include "app/testing/screen_map.hpp"

namespace app {
namespace {

using testing::ProgramOnDesktop;
namespace screen = testing::screen;

// Ends editing as a user does: a click on the empty outline below the rows.
void clickBelowTheRows(ProgramOnDesktop& program) {
    // Below an alert centred over the window too, whose buttons take clicks.
    const auto below = screen::outlineRow(20);
    program.window().click(below.x, below.y);
    program.window().waitUntilStill();
}

// The bytes of the one document of Documents whose name ends in `extension`.
std::string onlyDocumentEndingIn(const ProgramOnDesktop& program, const std::string& extension) {
    std::string found;
    for (const auto& entry : std::filesystem::directory_iterator(program.documents())) {
        const std::string name = entry.path().filename().string();
        if (!name.ends_with(extension)) continue;
        EXPECT_TRUE(found.empty()) << "a second new document: " << name;
        found = name;
    }
    return found.empty() ? "<no new document>" : program.document(found);
}

TEST(DesktopWrittenText, AColonTypedAtTheEndOfTheFirstRowOfANewDocumentIsItsProjectsColon) {
    ProgramOnDesktop program;
    program.start();
    program.openDocumentsFolder();
    program.window().click(screen::CreateDocumentButton.x, screen::CreateDocumentButton.y);
    program.window().waitUntilStill();
    // The new document's first row, a project, is edited.
    program.window().type("Food:");
    program.window().waitUntilStill();
    clickBelowTheRows(program);
    EXPECT_EQ(onlyDocumentEndingIn(program, ".nodewick"), "Food:\n");
}

// "- " typed at the start of a project's row makes it a task, as in the
// file: the line is the typed characters, with no colon or blank of ours.
TEST(DesktopWrittenText, ATaskTypedIntoAProjectsRowIsWrittenAsTyped) {
    struct Case {
        const char* name;
        std::vector<std::string> steps;   // "key:" names keys, anything else is typed
        std::string written;
    } cases[] = {
        {"the new document's first row, then Tab", {"- Post the letter", "key:Tab"}, "\t- Post the letter\n"},
        {"a row made a project by Return on it while empty",
         {"Fruit", "key:Return", "key:Return", "key:Return", "- Pears"},
         "Fruit:\n\t- Pears\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramOnDesktop program;
        program.start();
        program.openDocumentsFolder();
        program.window().click(screen::CreateDocumentButton.x, screen::CreateDocumentButton.y);
        program.window().waitUntilStill();
        for (const std::string& step : c.steps) {
            if (step.starts_with("key:"))
                program.window().key(step.substr(4));
            else
                program.window().type(step);
            program.window().waitUntilStill();
        }
        clickBelowTheRows(program);
        EXPECT_EQ(onlyDocumentEndingIn(program, ".nodewick"), c.written);
    }
}

TEST(DesktopWrittenText, ATaskEndingInAColonMadeAProjectAndArchivedKeepsOneColon) {
    ProgramOnDesktop program;
    program.putDocument("Errands.txt", "- Errands:\n\t- Post the letter @done\n");
    program.start();
    program.openDocumentsFolder();
    program.openDocumentRow(0);
    // Editing the row and ending it with Ctrl K leaves the row selected and the keys with the outline.
    const auto first = screen::outlineRow(0, 460);
    program.window().doubleClick(first.x, first.y);
    program.window().waitUntilStill();
    program.window().key("ctrl+k");
    program.window().waitUntilStill();
    program.window().key("ctrl+shift+p");   // Change to Project
    program.window().waitUntilStill();
    EXPECT_EQ(program.document("Errands.txt"), "Errands:\n\t- Post the letter @done\n");
    program.window().key("ctrl+shift+a");   // Archive @done Items
    program.window().waitUntilStill();
    EXPECT_EQ(program.document("Errands.txt"), "Errands:\nArchive:\n\t- Post the letter @done @project(Errands)\n");
}

// Whether text (dark pixels) is drawn in the area.
bool showsText(const platform::desktop::Screenshot& shot, const screen::Area& area) {
    return shot.contains(area.x, area.y, area.width, area.height, 0x000000, 120);
}

// Opened from the document browser, then again from the folder list, a file
// that no encoding reads as text is not shown as an outline: the window says
// why, and nothing typed afterwards reaches the file.
TEST(DesktopWrittenText, AFileThatIsNotTextSaysWhyOnEveryOpenAndKeepsItsBytes) {
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"binary", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10\0\0\0\x10\x08\x06\0\0\0\x1f\xf3\xff" "a", 33)},
        {"invalid UTF-8", "\x81\x8D\x8F\x90\x9D"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramOnDesktop program;
        program.putDocument("Attachment.txt", c.bytes);   // sorts first
        program.start();
        program.openDocumentsFolder();
        auto& window = program.window();
        for (int open = 0; open < 2; ++open) {
            SCOPED_TRACE(open == 0 ? "from the document browser" : "from the folder list");
            if (open == 0) {
                program.openDocumentRow(0);
            } else {
                const auto row = screen::folderRow(0);
                window.click(row.x, row.y);
                window.waitUntilStill();
            }
            // The message comes once the file has been read.
            EXPECT_TRUE(window.waitForScreen([](const platform::desktop::Screenshot& shot) {
                return showsText(shot, screen::AlertMessage);
            })) << "a message says why";
            EXPECT_FALSE(showsText(window.screenshot(), screen::OutlineRows)) << "no outline is shown";
            // What a user might type next, and Add Item.
            window.type("xyz");
            window.key("Return ctrl+n");
            window.type("abc");
            clickBelowTheRows(program);
            EXPECT_EQ(program.document("Attachment.txt"), c.bytes);
        }
    }
}

// The statistics alert counts the document's tag names and the default tags
// ("done high italic low underline") it lacks. Three notes that differ only
// in one tag: with @done or @high the alert is the same (five tags), with
// @home it differs (six), as every other count is the same in all three.
TEST(DesktopWrittenText, TheStatisticsCountADefaultTagOnceAndAnotherTagBesideTheDefaults) {
    auto statisticsOf = [](const std::string& note) {
        ProgramOnDesktop program;
        program.putDocument("Errands.txt", note);
        program.start();
        program.openDocumentsFolder();
        program.openDocumentRow(0);
        auto& window = program.window();
        for (const screen::Spot& spot : {screen::DocumentTitle, screen::titleMenuRow(3)}) {
            window.click(spot.x, spot.y);
            window.waitUntilStill();
        }
        const platform::desktop::Screenshot shot = window.screenshot();
        const screen::Area& alert = screen::StatisticsAlert;
        EXPECT_TRUE(showsText(shot, alert)) << note;
        std::vector<std::uint32_t> pixels;
        for (int y = alert.y; y < alert.y + alert.height; ++y)
            for (int x = alert.x; x < alert.x + alert.width; ++x) pixels.push_back(shot.at(x, y));
        return pixels;
    };
    const auto done = statisticsOf("Buy milk @done\n");
    EXPECT_EQ(statisticsOf("Buy milk @high\n"), done);
    EXPECT_NE(statisticsOf("Buy milk @home\n"), done);
}

// A document kept in an 8-bit encoding, and an invisible character typed
// into a row that the encoding has no byte for: the document is saved
// as UTF-8 holding every character, and the window says so.
TEST(DesktopWrittenText, AnInvisibleCharacterAnEightBitEncodingCannotHoldIsSavedAsUtf8WithTheAlert) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* typed;
        std::string saved;
    } cases[] = {
        {"windows-1252, a zero-width joiner",
         "Caf\xe9 cr\xe8me et tarte \xe0 la cr\xe8me fra\xee" "che\n", " ja\u200Dja",
         "Caf\u00e9 cr\u00e8me et tarte \u00e0 la cr\u00e8me fra\u00eeche ja\u200Dja\n"},
        {"KOI8-R, a soft hyphen",
         "\xf0\xcf\xcb\xd5\xd0\xcb\xc9:\n\t- \xeb\xd5\xd0\xc9\xd4\xd8 \xcd\xcf\xcc\xcf\xcb\xcf \xc9 "
         "\xd3\xd7\xc5\xd6\xc9\xca \xc8\xcc\xc5\xc2\n\t- \xf0\xcf\xda\xd7\xcf\xce\xc9\xd4\xd8 "
         "\xcd\xc1\xcd\xc5 \xd7\xc5\xde\xc5\xd2\xcf\xcd\n",
         " ok\u00ADay",
         "\u041f\u043e\u043a\u0443\u043f\u043a\u0438:\n"
         "\t- \u041a\u0443\u043f\u0438\u0442\u044c \u043c\u043e\u043b\u043e\u043a\u043e \u0438 "
         "\u0441\u0432\u0435\u0436\u0438\u0439 \u0445\u043b\u0435\u0431\n"
         "\t- \u041f\u043e\u0437\u0432\u043e\u043d\u0438\u0442\u044c \u043c\u0430\u043c\u0435 "
         "\u0432\u0435\u0447\u0435\u0440\u043e\u043c ok\u00ADay\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramOnDesktop program;
        // A keyboard with keys for both: the Finnish one has the soft hyphen, and
        // the space bar option the joiner (as a key no layout has is easily lost).
        program.session().run({"setxkbmap", "-layout", "fi", "-variant", "nodeadkeys", "-option", "nbsp:zwnj2zwj3"});
        program.putDocument("Errands.txt", c.bytes);
        program.start();
        program.openDocumentsFolder();
        program.openDocumentRow(0);
        auto& window = program.window();
        EXPECT_FALSE(showsText(window.screenshot(), screen::AlertMessage));
        const int lastRow = static_cast<int>(std::count(c.bytes.begin(), c.bytes.end(), '\n')) - 1;
        window.doubleClick(screen::outlineRowEnd(lastRow).x, screen::outlineRowEnd(lastRow).y);
        window.waitUntilStill();
        window.type(c.typed);
        window.waitUntilStill();
        clickBelowTheRows(program);
        EXPECT_TRUE(showsText(window.screenshot(), screen::AlertMessage)) << "a message says the file is now UTF-8";
        EXPECT_EQ(program.document("Errands.txt"), c.saved);
        window.click(screen::AlertFirstButton.x, screen::AlertFirstButton.y);
        window.close();
        EXPECT_EQ(program.waitForExit(), 0) << program.process().output();
        EXPECT_EQ(program.document("Errands.txt"), c.saved);
    }
}

}  // namespace
}  // namespace app
