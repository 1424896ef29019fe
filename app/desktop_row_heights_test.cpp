// Row heights follow the fonts: a font size changed in Fonts & Colors (its
// stepper, then Close) gives the rows shown their new heights at once, so a
// wrapped row's lines never draw over the next row, larger or smaller.

#include <gtest/gtest.h>

#include <vector>
#include <string>

#include "app/testing/program_on_desktop.hpp"
#include "app/testing/screen_map.hpp"

namespace app {
namespace {

using platform::desktop::Screenshot;
using testing::ProgramOnDesktop;
namespace screen = testing::screen;

// Sorts before the sample documents. Its first task wraps at every size the test sets; the
// second is one short word, so that nothing of it reaches the right half of the rows.
constexpr const char* Chores =
    "- Write to the landlord about the heating in the back room, the leaking tap in the kitchen and "
    "the window that does not close\n- Milk\n- Eggs\n";

// The Fonts & Colors screen of the settings sheet (Ctrl+Shift+S), its Font Size stepper, and Close.
constexpr screen::Spot SettingsFontsAndColorsRow{400, 272};
constexpr screen::Spot FontSizeUp{756, 208};
constexpr screen::Spot FontSizeDown{756, 242};
constexpr screen::Spot SettingsClose{748, 96};

// The right end of the rows' text.
constexpr int TextRight = 960;
// Left of the rows' text, where no letter is drawn and the title bar's rule is.
constexpr int TintX = 372;
constexpr int PaneBottom = 660;

// Below the rule under the document pane's title bar, which grows with the font too.
int paneTop(const Screenshot& shot) {
    for (int y = 30; y < 200; ++y)
        if (shot.distance(TintX, y, 0x000000) < 0x60) return y + 2;
    return 62;
}

struct Band {
    int top = -1, bottom = -1;   // inclusive
    int height() const { return bottom - top + 1; }
};

// Letters drawn on the line of pixels.
bool inkOnLine(const Screenshot& shot, int y) {
    for (int x = static_cast<int>(screen::OutlineTextX); x < TextRight; ++x)
        if (shot.distance(x, y, 0x000000) < 0x60) return true;
    return false;
}

// The lines of text the document pane shows, from the top: runs of pixel lines with letters on them.
std::vector<Band> textLines(const Screenshot& shot) {
    std::vector<Band> lines;
    for (int y = paneTop(shot); y < PaneBottom; ++y) {
        if (!inkOnLine(shot, y)) continue;
        if (lines.empty() || lines.back().bottom != y - 1) lines.push_back({y, y});
        lines.back().bottom = y;
    }
    return lines;
}

class DesktopRowHeights : public ::testing::Test {
protected:
    platform::desktop::DesktopWindow& window() { return program.window(); }
    void click(screen::Spot spot) {
        window().click(spot.x, spot.y);
        window().waitUntilStill();
    }
    // Font Size stepped `steps` points up (or down), and the sheet closed.
    void stepFontSize(int steps) {
        window().key("ctrl+shift+s");
        window().waitUntilStill();
        click(SettingsFontsAndColorsRow);
        for (int step = 0; step < (steps < 0 ? -steps : steps); ++step) click(steps > 0 ? FontSizeUp : FontSizeDown);
        click(SettingsClose);
    }
    // Each line of text the rows show stands apart from the others, one line high: no row draws
    // over the next, as a row that kept its old height would. The last line's top: where the third
    // row is on the screen.
    int expectRowsApart(const std::string& when) {
        SCOPED_TRACE(when);
        const Screenshot shot = window().screenshot();
        const std::vector<Band> lines = textLines(shot);
        EXPECT_GE(lines.size(), 4u) << "the first row's lines, Milk and Eggs";
        if (lines.size() < 4) return -1;
        // The first row's first line, whose top no height change moves.
        const int oneLine = lines.front().height();
        for (const Band& line : lines)
            EXPECT_LE(line.height(), oneLine * 13 / 10) << "lines drawn over each other at y " << line.top;
        return lines.back().top;
    }

    ProgramOnDesktop program;
};

TEST_F(DesktopRowHeights, AFontSizeChangedInTheSettingsGivesTheRowsShownTheirNewHeights) {
    program.putDocument("Chores.txt", Chores);
    program.start();
    program.openDocumentsFolder();
    program.openDocumentRow(0);
    const int atFirst = expectRowsApart("at the first size");

    stepFontSize(8);
    const int larger = expectRowsApart("8 points larger");
    EXPECT_GT(larger, atFirst + 20) << "the first row grew by a line at least";

    stepFontSize(-12);
    const int smaller = expectRowsApart("4 points smaller than at first");
    EXPECT_LT(smaller, larger - 20);
    EXPECT_EQ(program.document("Chores.txt"), Chores) << "nothing in the document changed";
}

}  // namespace
}  // namespace app
