/*
 * Checks the tag format list together with the format list it opens. Taps travel the real path: a
 * tag row opens the list, a format row reports to the delegate, and the result is read from the
 * stored formats and from the row after going back. The format list is also shown by itself, and
 * the tag list is tried without a stored array.
 */
#include "settings/screens/tag_and_font_settings_view_controller.hpp"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/ui/navigation_item.hpp"
#include "settings/screens/format_font_table_view_controller.hpp"
#include "settings/screens/testing/tag_screen_test_support.hpp"

namespace settings {
namespace {

using Formats = std::vector<std::u16string>;

class TagAndFontSettingsViewControllerTest : public TagScreenFixture {
protected:
    // Collects every checked row instead of looking for one, so a mark left behind on an earlier
    // choice makes the comparison fail.
    std::vector<int> checkedRows(FormatFontTableViewController& list) {
        std::vector<int> rows;
        for (int row = 0; row < FormatFontTableViewController::kFormatCount; ++row)
            if (cellAt(list, row).accessoryType() == platform::Accessory::Checkmark) rows.push_back(row);
        return rows;
    }
};

// Uses row 3 for the tag and rows 4 and 1 for the formats, so mixing up the tag index with the
// format index would be noticed.
TEST_F(TagAndFontSettingsViewControllerTest, PickedFormatIsStoredAtTheTagAndShownOnReturn) {
    PerTagArray::formats().seed(5);
    auto screen = std::make_shared<TagAndFontSettingsViewController>();
    show(screen);
    EXPECT_EQ(screen->navigationItem().title, u"Tags And Font Formats");
    platform::TableViewCell& row = cellAt(*screen, 4);
    EXPECT_EQ(row.reuseIdentifier(), "TagAndFontDataCell");
    EXPECT_EQ(row.textLabel().text(), u"underline");
    EXPECT_EQ(row.detailTextLabel().text(), u"Default");
    EXPECT_EQ(row.tag(), 4);

    tapRow(*screen, 3);
    auto* list = top<FormatFontTableViewController>();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(screen->cellTag(), 3);
    EXPECT_EQ(list->navigationItem().title, u"low");
    EXPECT_EQ(list->selectedString(), u"Default");
    EXPECT_EQ(list->delegate(), screen.get());
    // The list is opened with "Default" selected, yet no row is marked; a checkmark is expected
    // only after a tap.
    EXPECT_TRUE(checkedRows(*list).empty());

    tapRow(*list, 4);
    EXPECT_EQ(list->selectedString(), u"Underline");
    // Format row 4 is stored at index 3, the tag that was tapped, and the other four entries keep
    // their seed.
    EXPECT_EQ(outline_view::storedTagFormats(), (Formats{u"Default", u"Default", u"Default", u"Underline", u"Default"}));
    EXPECT_EQ(checkedRows(*list), std::vector<int>{4});
    // A second pick in the same open list overwrites index 3 again and moves the checkmark from
    // row 4 to row 1.
    tapRow(*list, 1);
    EXPECT_EQ(checkedRows(*list), std::vector<int>{1});
    EXPECT_EQ(outline_view::storedTagFormats()[3], u"Bold");

    back();
    EXPECT_EQ(cellAt(*screen, 3).detailTextLabel().text(), u"Bold");
}

TEST_F(TagAndFontSettingsViewControllerTest, FormatListOffersTheFiveFormats) {
    auto list = std::make_shared<FormatFontTableViewController>();
    show(list);
    const std::vector<std::pair<std::u16string, std::u16string>> rows = {
        {u"Default", u"No Change in Font"},
        {u"Bold", u"Will make font bold if available"},
        {u"Italic", u"Will make font italic if available"},
        {u"Light", u"Will make font light if available"},
        {u"Underline", u"Will make font underline"},
    };
    ASSERT_EQ(list->tableView().numberOfRows(0), static_cast<int>(rows.size()));
    for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
        platform::TableViewCell& cell = cellAt(*list, row);
        EXPECT_EQ(cell.reuseIdentifier(), "Cell Identifier");
        EXPECT_EQ(cell.textLabel().text(), rows[row].first);
        EXPECT_EQ(cell.detailTextLabel().text(), rows[row].second);
        // The static name lookup must agree with the row text, as the name is what gets stored for
        // a tag.
        EXPECT_EQ(FormatFontTableViewController::formatName(row), rows[row].first);
    }
    // Without an opener a pick is only shown.
    tapRow(*list, 2);
    EXPECT_EQ(list->selectedString(), u"Italic");
    EXPECT_EQ(cellAt(*list, 2).accessoryType(), platform::Accessory::Checkmark);
}

// First runs with no array seeded: the detail text is empty and picking "Bold" stores nothing.
// Then 2 entries are seeded for 3 tags, and the missing third is filled in.
TEST_F(TagAndFontSettingsViewControllerTest, GrowsWithDefaultAndKeepsNothingWithoutAnArray) {
    auto screen = std::make_shared<TagAndFontSettingsViewController>();
    show(screen);
    EXPECT_EQ(cellAt(*screen, 0).detailTextLabel().text(), u"");
    tapRow(*screen, 0);
    tapRow(*top<FormatFontTableViewController>(), 1);
    EXPECT_TRUE(outline_view::storedTagFormats().empty());
    back();

    PerTagArray::formats().seed(2);
    setDefaultTags(u"done high italic");
    // The screen is already showing, so the new tags and the seeded array reach its rows through
    // an explicit reload.
    screen->tableView().reloadData();
    EXPECT_EQ(cellAt(*screen, 2).detailTextLabel().text(), u"Default");
    EXPECT_EQ(outline_view::storedTagFormats(), (Formats{u"Default", u"Default", u"Default"}));
}

}  // namespace
}  // namespace settings
