/*
 * Drives the light and dark tag colour lists through real row taps and checks both what the rows
 * show and what ends up stored. The usual path is to seed an array, show the screen, pick a colour
 * through the picker's delegate, then compare the whole stored list, so a write to a wrong index
 * shows up too. Further cases cover a tag list that changes length, blank tags, an unreadable
 * stored value and the close button.
 */
#include "settings/screens/tag_and_color_settings_view_controller.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/foundation/cloud_key_value_store.hpp"
#include "platform/ui/bar_button_item.hpp"
#include "platform/ui/navigation_item.hpp"
#include "settings/color_picker/color_swatch_view.hpp"
#include "settings/screens/dark_tag_and_color_settings_view_controller.hpp"
#include "settings/color_picker/hex_color_view_controller.hpp"
#include "settings/table/if_control_table_view_cell.hpp"
#include "settings/screens/testing/tag_screen_test_support.hpp"
#include "settings/testing/close_button_check.hpp"
#include "shell/defaults_keys.hpp"

namespace settings {
namespace {

using platform::Color;

class TagAndColorSettingsViewControllerTest : public TagScreenFixture {
protected:
    // A nullopt result can mean that the cell has another type or that the swatch has no colour. A
    // missing swatch is also recorded as a failure, so rows expected to have none must be checked
    // through cell.view() instead.
    std::optional<Color> swatchColor(TagTableViewController& screen, int row) {
        auto* cell = dynamic_cast<IFControlTableViewCell*>(&cellAt(screen, row));
        if (!cell) return std::nullopt;
        auto* swatch = dynamic_cast<ColorSwatchView*>(cell->view().get());
        EXPECT_NE(swatch, nullptr) << row;
        return swatch ? swatch->color() : std::nullopt;
    }
    // Opens the picker on the row and reports the colour as the picker does.
    HexColorViewController& pick(TagAndColorSettingsViewController& screen, int row, const Color& color) {
        // The tap runs didSelect, which sets the picker's delegate and user tag; the call below
        // depends on both.
        tapRow(screen, row);
        auto* picker = top<HexColorViewController>();
        EXPECT_NE(picker, nullptr);
        picker->delegate()->colorPicker(*picker, color, picker->userTag());
        // The screen keeps just a weak pointer to the picker, so this reference relies on the
        // navigation stack. Use it before calling back().
        return *picker;
    }
};

// Row 1 is changed among five equal entries, so the stored list must differ from the seed at index
// 1 and nowhere else.
TEST_F(TagAndColorSettingsViewControllerTest, PickingAColourReplacesOnlyThatTagsEntry) {
    PerTagArray::lightColors().seed(5);
    auto screen = std::make_shared<TagAndColorSettingsViewController>();
    show(screen);
    EXPECT_EQ(screen->navigationItem().title, u"Tags And Colors");
    EXPECT_TRUE(hasCloseButton(*screen));
    EXPECT_EQ(cellAt(*screen, 1).textLabel().text(), u"high");
    EXPECT_EQ(cellAt(*screen, 1).reuseIdentifier(), "TagAndColorDataCell");
    EXPECT_EQ(swatchColor(*screen, 1), paper());

    HexColorViewController& picker = pick(*screen, 1, Color::rgba(1, 0, 0));
    // Still the colour the picker was opened with: pick() reports the new one through the delegate
    // without setting it on the picker.
    EXPECT_EQ(picker.hexColor(), paper());
    EXPECT_EQ(picker.userTag(), 1);
    EXPECT_EQ(picker.colorTag(), HexColorViewController::kTagColorList);
    EXPECT_EQ(picker.navigationItem().title, u"high");
    EXPECT_EQ(outline_view::storedTagColors(shell::StoredTagAndColors),
              colors({paper(), Color::rgba(1, 0, 0), paper(), paper(), paper()}));

    back();
    // Returning makes the list appear again, and the reload in viewWillAppear rebuilds the swatch
    // from the stored array.
    EXPECT_EQ(swatchColor(*screen, 1), Color::rgba(1, 0, 0));
    EXPECT_EQ(swatchColor(*screen, 2), paper());
}

// The dark array starts with 2 entries while the list has 5 tags, so row 4 has a colour only
// because drawing the rows grows the array. The light array is seeded as well, to prove that a
// pick in the dark list leaves it alone.
TEST_F(TagAndColorSettingsViewControllerTest, DarkListKeepsItsOwnArrayAndSeed) {
    PerTagArray::lightColors().seed(5);
    PerTagArray::darkColors().seed(2);
    auto screen = std::make_shared<DarkTagAndColorSettingsViewController>();
    show(screen);
    EXPECT_EQ(cellAt(*screen, 4).reuseIdentifier(), "DarkTagAndColorDataCell");
    EXPECT_EQ(swatchColor(*screen, 4), darkPaper());
    pick(*screen, 0, Color::rgba(0, 0, 1));
    EXPECT_EQ(outline_view::storedTagColors(shell::DarkStoredTagAndColors),
              colors({Color::rgba(0, 0, 1), darkPaper(), darkPaper(), darkPaper(), darkPaper()}));
    EXPECT_EQ(outline_view::storedTagColors(shell::StoredTagAndColors), colors(std::vector<Color>(5, paper())));
}

// Goes from 5 tags to 6 and then down to 2. Entry 0 is made green first, so that the test can tell
// which entry a row reads after the tags have moved.
TEST_F(TagAndColorSettingsViewControllerTest, GrowsToTheTagsButNeverShrinks) {
    PerTagArray::lightColors().seed(5);
    PerTagArray::formats().seed(5);
    PerTagArray::lightColors().replace(0, PerTagArray::colorEntry(Color::rgba(0, 1, 0)));
    setDefaultTags(u"done high italic low underline sixth");
    auto screen = std::make_shared<TagAndColorSettingsViewController>();
    show(screen);
    EXPECT_EQ(screen->tableView().numberOfRows(0), 6);
    // Index 5 was not seeded; it was added with the default colour while the rows were drawn.
    EXPECT_EQ(swatchColor(*screen, 5), paper());
    EXPECT_EQ(outline_view::storedTagColors(shell::StoredTagAndColors).size(), 6u);
    EXPECT_EQ(outline_view::storedTagFormats().size(), 5u);   // grows with its own list only

    // Dropping the first tag shifts every later tag onto the entry before it.
    setDefaultTags(u"high italic");
    screen->tableView().reloadData();
    EXPECT_EQ(screen->tableView().numberOfRows(0), 2);
    EXPECT_EQ(cellAt(*screen, 0).textLabel().text(), u"high");
    // "high" was at index 1 and is now at index 0, so it shows the green that was set for "done".
    // Colours belong to positions, not to tag names.
    EXPECT_EQ(swatchColor(*screen, 0), Color::rgba(0, 1, 0));
    EXPECT_EQ(outline_view::storedTagColors(shell::StoredTagAndColors).size(), 6u);
}

// "done,,high" splits into "done", a blank and "high", which makes 3 rows. Were the blank dropped,
// "high" would move to index 1 and the pick on row 2 would have no tag to match.
TEST_F(TagAndColorSettingsViewControllerTest, EmptyTagPiecesKeepTheirRow) {
    setDefaultTags(u"done,,high");
    PerTagArray::lightColors().seed(3);
    auto screen = std::make_shared<TagAndColorSettingsViewController>();
    show(screen);
    ASSERT_EQ(screen->tableView().numberOfRows(0), 3);
    EXPECT_EQ(cellAt(*screen, 1).textLabel().text(), u"");
    pick(*screen, 2, Color::rgba(1, 1, 0));
    EXPECT_EQ(outline_view::storedTagColors(shell::StoredTagAndColors),
              colors({paper(), paper(), Color::rgba(1, 1, 0)}));
}

TEST_F(TagAndColorSettingsViewControllerTest, WithoutAStoredArrayShowsNoSwatchesAndKeepsNoChoice) {
    // Stores raw bytes under the key where a list of colours is expected, so the array cannot be
    // read, and grownTo and read give the screen nothing to show.
    platform::CloudMirroredDefaults(defaults(), platform::CloudKeyValueStore::defaultStore())
        .write(shell::StoredTagAndColors, platform::Value(platform::Bytes{'x'}));   // unreadable
    auto screen = std::make_shared<TagAndColorSettingsViewController>();
    show(screen);
    auto& cell = dynamic_cast<IFControlTableViewCell&>(cellAt(*screen, 0));
    EXPECT_EQ(cell.view(), nullptr);
    EXPECT_EQ(cell.textLabel().text(), u"done");
    HexColorViewController& picker = pick(*screen, 0, Color::rgba(1, 0, 0));
    // colorAt finds no array, so the picker opens without a colour. The pick that follows does not
    // create a list either, as the next check shows.
    EXPECT_EQ(picker.hexColor(), std::nullopt);
    EXPECT_TRUE(outline_view::storedTagColors(shell::StoredTagAndColors).empty());
}

TEST_F(TagAndColorSettingsViewControllerTest, CloseDismissesTheWholeSheetFromTheListsAndTheirPickers) {
    PerTagArray::lightColors().seed(5);
    PerTagArray::darkColors().seed(5);
    // Each case holds a factory rather than a screen, so every pass through the loop presents a
    // newly built one.
    struct Case {
        const char* name;
        std::function<std::shared_ptr<TagAndColorSettingsViewController>()> make;
        bool fromPicker;
    } cases[] = {
        {"light list", [] { return std::make_shared<TagAndColorSettingsViewController>(); }, false},
        {"light picker", [] { return std::make_shared<TagAndColorSettingsViewController>(); }, true},
        {"dark picker", [] { return std::make_shared<DarkTagAndColorSettingsViewController>(); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto screen = c.make();
        show(screen);
        if (c.fromPicker) tapRow(*screen, 1);
        platform::UIViewController& shown = *sheet->top();
        // Confirms that the tap did, or did not, open a picker; otherwise a picker case could pass
        // by closing the list itself.
        EXPECT_EQ(dynamic_cast<HexColorViewController*>(&shown) != nullptr, c.fromPicker);
        ASSERT_TRUE(hasCloseButton(shown));
        shown.navigationItem().rightItem->action(*shown.navigationItem().rightItem);
        // The dismissal has to run to its end before the root is asked whether it still presents
        // anything.
        finishTransitions();
        EXPECT_EQ(root->presentedViewController(), nullptr);
    }
}

}  // namespace
}  // namespace settings
