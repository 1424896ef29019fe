/*
 * Checks the geometry and colours of folder rows on a real folder screen, from row height and rule
 * to selection bar, delete button and paper background. The fixtures put up the screen, and settle
 * is called after a change before frames or drawings are read. Drawing is checked through recorded
 * operations or a view's display list, not through pixels.
 */
#include "browser/folder_view_cell.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "browser/folder_view.hpp"
#include "browser/folder_view_cell_selected_background.hpp"
#include "browser/testing/folder_test_support.hpp"
#include "platform/foundation/user_defaults.hpp"
#include "platform/graphics/recording_context.hpp"
#include "shell/application_hub.hpp"
#include "shell/color_helpers.hpp"
#include "shell/defaults_keys.hpp"

namespace browser {
namespace {

using platform::Rect;

// Shows a folder of two documents with 16 points of padding on the left and right, which is where
// the 16 and 32 in the expected values come from.
class FolderViewCellTest : public FolderScreenTest {
protected:
    FolderViewCellTest() {
        file("a.txt");
        file("b.txt");
        screen = show();
        screen->folderView().setPadding({0, 16, 0, 16});
        settle();
    }
    // Builds the expected colour from the hub's light and dark ink, so the tests hold whatever the
    // theme's ink is.
    platform::Color shade(double fraction) const {
        shell::ApplicationViewController& hub = shell::applicationHub();
        return shell::dm_colorWithColorLight(hub.inkColorByPercent(fraction), hub.darkInkColorByPercent(fraction));
    }

    std::shared_ptr<FolderViewController> screen;
};

// Starts the same kind of screen on an iPad profile, for the background that depends on the
// window's size.
class PadFolderViewCellTest : public FolderScreenTest {
protected:
    PadFolderViewCellTest() : FolderScreenTest("ipad-12") {}
};

TEST_F(FolderViewCellTest, RowsAreTheWholePartOfTwiceTheLineHeightAndFollowItsSetting) {
    shell::ApplicationViewController& hub = shell::applicationHub();
    FolderView& table = screen->folderView();
    EXPECT_EQ(table.rowHeight, std::trunc(2 * hub.leading()));
    // A line height whose double is 43.7 points.
    platform::UserDefaults::standard().set(shell::LineHeightMultipleDefaultsKey, 21.85 / hub.font().lineHeight());
    // The hub caches what it reads from the defaults, so leading() would still give the old line
    // height without this.
    hub.clearDefaultsCaches(false);
    ASSERT_NEAR(2 * hub.leading(), 43.7, 1e-4);
    // The changed line height is noticed during the table's layout, so a layout has to be asked
    // for.
    table.setNeedsLayout();
    settle();
    // 43.7 is cut to 43, where rounding would give 44.
    EXPECT_EQ(table.rowHeight, 43);
    EXPECT_EQ(table.rectForRow({0, 1}).height(), 43);
    // The second row starts where the first ends, which shows that the table's offsets use the new
    // height as well.
    EXPECT_EQ(table.rectForRow({0, 1}).minY(), 43);
}

TEST_F(FolderViewCellTest, TheRuleAndTheSelectionBarLieInsideThePadding) {
    FolderViewCell* cell = rowCell(*screen, 0);
    ASSERT_NE(cell, nullptr);
    const Rect b = cell->bounds();
    platform::RecordingContext drawn;
    cell->draw(drawn, b);
    auto rules = drawn.opsOf<platform::FillRectOp>();
    // The row itself fills a single rectangle, its rule; the name is drawn by a subview and does
    // not show up here.
    ASSERT_EQ(rules.size(), 1u);
    EXPECT_EQ(rules[0].rect, Rect(16, b.height() - 1, b.width() - 32, 1));
    EXPECT_EQ(rules[0].color, shade(0.15));

    screen->folderView().selectRow(platform::IndexPath{0, 0}, false, platform::ScrollPosition::None);
    settle();
    auto* bar = dynamic_cast<FolderViewCellSelectedBackground*>(cell->selectedBackgroundView().get());
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->frame(), b);
    drawn.clear();
    bar->draw(drawn, bar->bounds());
    auto fills = drawn.opsOf<platform::FillRectOp>();
    ASSERT_FALSE(fills.empty());
    // The band is the first fill, ahead of the fades at its ends. Its height leaves out one point
    // above it, one below it and the one of the rule.
    EXPECT_EQ(fills[0].rect, Rect(16, 1, b.width() - 32, b.height() - 3));
    EXPECT_EQ(fills[0].color, shade(0.1));
}

// A row grown with its window (a desktop window made wider) draws its rule and
// its selection bar again across its new width, not at the width it had.
TEST_F(FolderViewCellTest, AGrownRowDrawsItsRuleAndSelectionBarAcrossItsNewWidth) {
    screen->folderView().selectRow(platform::IndexPath{0, 0}, false, platform::ScrollPosition::None);
    settle();
    FolderViewCell* cell = rowCell(*screen, 0);
    ASSERT_NE(cell, nullptr);
    const double before = cell->bounds().width();
    platform::View& folder = *screen->view();
    folder.setFrame(Rect(folder.frame().origin, platform::Size(folder.frame().width() + 200, folder.frame().height())));
    settle();
    // The row is looked up again, because the layout after the resize may have put another cell in
    // its place.
    cell = rowCell(*screen, 0);
    ASSERT_NE(cell, nullptr);
    const double grown = cell->bounds().width();
    ASSERT_GT(grown, before);
    // A drawing merely kept from before would end at the old width less 16, so the right edge
    // tells whether the rule was drawn anew.
    EXPECT_EQ(cell->displayList().bounds().maxX(), grown - 16) << "the rule";
    platform::View* bar = cell->selectedBackgroundView().get();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->displayList().bounds().maxX(), grown - 16) << "the selection bar";
}

TEST_F(FolderViewCellTest, TheDeleteButtonStandsJustPastThePaddedEdgeAndTheNameEndsWhereItStarts) {
    FolderView& table = screen->folderView();
    table.swipeToDelete({0, 0});
    settle();
    FolderViewCell* cell = rowCell(*screen, 0);
    ASSERT_TRUE(cell->showingDeleteConfirmation());
    platform::View* button = cell->deleteConfirmationView();
    ASSERT_NE(button, nullptr);
    // The same sum as in the row's layout: the right padding of 16 and the button's width come
    // off, and the overhang of 6 is added.
    const double x = cell->bounds().width() - 16 - button->frame().width() + 6;
    EXPECT_EQ(button->frame().minX(), x);
    EXPECT_EQ(cell->contentView().frame().width(), x);

    table.hideDeleteConfirmation();
    // Called directly, as the table would do before handing the row to another entry; the flag
    // must be down afterwards.
    cell->prepareForReuse();
    EXPECT_FALSE(cell->showingDeleteConfirmation());
}

TEST_F(PadFolderViewCellTest, AnIPadWindowThatFillsItsScreenGetsThePaperBackground) {
    auto screen = show();
    shell::ApplicationViewController& hub = shell::applicationHub();
    screen->folderView().refreshFromDefaults();
    EXPECT_EQ(screen->folderView().backgroundColor(), shell::dm_colorWithColorLight(hub.paperColor(), hub.darkPaperColor()));
    // At 400 points wide the window no longer fills the screen, so the next refresh must drop the
    // paper colour.
    window->setFrame(Rect(0, 0, 400, 1024));
    screen->folderView().refreshFromDefaults();
    EXPECT_EQ(screen->folderView().backgroundColor(), platform::Color::clear());
}

}  // namespace
}  // namespace browser
