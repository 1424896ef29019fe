/*
 * Checks the screens that turn a per-tag feature on: what the link row does in either state, what
 * a flip stores, how the screen follows the setting and where its switch sits. The tests show a
 * screen on the fixture's settings sheet, act on its rows or switch, and read the result back from
 * the cells and the standard defaults. Screens shown one after another in a test share that sheet
 * and those defaults, so the sheet is dismissed and settled in between.
 */
#include "settings/screens/tag_switch_view_controller.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/testing/ui/alert_driver.hpp"
#include "platform/ui/alert_controller.hpp"
#include "platform/ui/bar_button_item.hpp"
#include "platform/ui/navigation_item.hpp"
#include "platform/ui/switch.hpp"
#include "settings/screens/colored_tag_view_controller.hpp"
#include "settings/screens/dark_colored_tag_view_controller.hpp"
#include "settings/screens/font_tag_view_controller.hpp"
#include "settings/screens/testing/tag_screen_test_support.hpp"
#include "settings/testing/close_button_check.hpp"
#include "shell/color_defaults.hpp"
#include "shell/defaults_keys.hpp"

namespace settings {
namespace {

using platform::Color;

// One screen with all that sets it apart from its siblings, so that a single test body can serve
// the three.
struct SwitchScreenCase {
    std::string name;
    std::function<std::shared_ptr<TagSwitchViewController>()> make;
    std::string_view setting, arrayKey;
    // For the two colour screens link and listTitle differ only in the case of one letter: "Tags
    // and Colors" on the row, "Tags And Colors" on the list.
    std::u16string link, toggle, alertMessage, listTitle;
};

std::vector<SwitchScreenCase> switchScreens() {
    return {
        {"light colours", [] { return std::make_shared<ColoredTagViewController>(); },
         outline_view::UseColoredTagEnabled, shell::StoredTagAndColors, u"Tags and Colors", u"Use Colored Tag",
         u"Turn ON Switch To Use Colored Tags", u"Tags And Colors"},
        {"dark colours", [] { return std::make_shared<DarkColoredTagViewController>(); },
         outline_view::UseDarkColoredTagEnabled, shell::DarkStoredTagAndColors, u"Tags and Colors",
         u"Use Colored Tag", u"Turn ON Switch To Use Colored Tags for Dark Mode", u"Tags And Colors"},
        {"formats", [] { return std::make_shared<FontTagViewController>(); }, outline_view::UseFontTagEnabled,
         shell::StoredTagAndFonts, u"Tags and Fonts", u"Use Font Tag", u"Turn ON Switch To Use Format Tags",
         u"Tags And Font Formats"},
    };
}

class TagSwitchViewControllerTest : public TagScreenFixture {
protected:
    // Works in the order of a user's tap: the value changes first, then ValueChanged is sent, so
    // the action finds the switch already in its new state. Two flips return to the start.
    void flip(TagSwitchViewController& screen) {
        platform::Switch& toggle = screen.featureSwitch();
        toggle.setOn(!toggle.on());
        toggle.sendActions(platform::ControlEvent::ValueChanged);
        settle();
    }
};

TEST_F(TagSwitchViewControllerTest, LinkRowAlertsWhileOffAndOpensTheListWhileOn) {
    for (const SwitchScreenCase& c : switchScreens()) {
        SCOPED_TRACE(c.name);
        auto screen = c.make();
        show(screen);
        EXPECT_TRUE(hasCloseButton(*screen));
        EXPECT_EQ(cellAt(*screen, 0).textLabel().text(), c.link);
        EXPECT_EQ(cellAt(*screen, 1).textLabel().text(), c.toggle);
        EXPECT_EQ(cellAt(*screen, 0).accessoryType(), platform::Accessory::None);
        EXPECT_FALSE(cellAt(*screen, 1).textLabel().enabled());

        tapRow(*screen, 0);
        platform::AlertController* alert = platform::AlertDriver::alert();
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->alertTitle(), u"");
        EXPECT_EQ(alert->message(), c.alertMessage);
        EXPECT_EQ(platform::AlertDriver::actionTitles(), std::vector<std::u16string>{u"OK"});
        EXPECT_TRUE(platform::AlertDriver::tap(u"OK"));
        finishTransitions();
        EXPECT_EQ(sheet->viewControllers().size(), 1u);
        // A tap while the feature is off must store nothing, neither the setting nor an array.
        EXPECT_FALSE(defaults().boolean(c.setting));
        EXPECT_FALSE(defaults().object(c.arrayKey));

        flip(*screen);
        EXPECT_TRUE(defaults().boolean(c.setting));
        EXPECT_EQ(cellAt(*screen, 0).accessoryType(), platform::Accessory::DisclosureIndicator);
        EXPECT_TRUE(cellAt(*screen, 1).textLabel().enabled());
        tapRow(*screen, 0);
        ASSERT_EQ(sheet->viewControllers().size(), 2u);
        auto* list = dynamic_cast<TagTableViewController*>(sheet->top());
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->navigationItem().title, c.listTitle);
        // One row for each of the five tags the fixture sets: done, high, italic, low and
        // underline.
        EXPECT_EQ(list->tableView().numberOfRows(0), 5);

        // Clears up before the next screen: the sheet goes with the list still on it, and the
        // setting is dropped. The array just seeded stays, under a key the other cases do not use.
        root->dismiss(false);
        settle();
        defaults().remove(c.setting);
    }
}

TEST_F(TagSwitchViewControllerTest, TurningOnSeedsEveryTagAfreshAndTurningOffKeepsTheArray) {
    setDefaultTags(u"done,,high");   // the empty piece keeps its place
    auto light = std::make_shared<ColoredTagViewController>();
    show(light);
    flip(*light);
    // Three pieces, "done", "" and "high", so three entries; the light switch must leave the dark
    // array alone.
    EXPECT_EQ(outline_view::storedTagColors(shell::StoredTagAndColors), colors({paper(), paper(), paper()}));
    EXPECT_TRUE(outline_view::storedTagColors(shell::DarkStoredTagAndColors).empty());

    // Index 2 is "high". Its red marks the array as edited, so the next two flips show the
    // difference: off leaves paper, paper, red as it is, on again replaces it with three papers.
    PerTagArray::lightColors().replace(2, PerTagArray::colorEntry(Color::rgba(1, 0, 0)));
    flip(*light);
    EXPECT_FALSE(defaults().boolean(outline_view::UseColoredTagEnabled));
    EXPECT_EQ(outline_view::storedTagColors(shell::StoredTagAndColors),
              colors({paper(), paper(), Color::rgba(1, 0, 0)}));
    flip(*light);
    EXPECT_EQ(outline_view::storedTagColors(shell::StoredTagAndColors), colors({paper(), paper(), paper()}));

    root->dismiss(false);
    settle();
    auto dark = std::make_shared<DarkColoredTagViewController>();
    show(dark);
    flip(*dark);
    EXPECT_EQ(outline_view::storedTagColors(shell::DarkStoredTagAndColors),
              colors({darkPaper(), darkPaper(), darkPaper()}));

    root->dismiss(false);
    settle();
    auto fonts = std::make_shared<FontTagViewController>();
    show(fonts);
    flip(*fonts);
    // Font entries start as the word Default, again one for each of the three pieces.
    EXPECT_EQ(outline_view::storedTagFormats(), (std::vector<std::u16string>{u"Default", u"Default", u"Default"}));
}

// The switch screens are made when the fonts-and-colours rows are, before the
// user may change the paper colour on a neighbouring screen.
TEST_F(TagSwitchViewControllerTest, TurningOnSeedsThePaperColourOfThatMoment) {
    struct Case {
        const char* name;
        std::function<std::shared_ptr<TagSwitchViewController>()> make;
        std::string_view paperKey, arrayKey;
    } cases[] = {
        {"light", [] { return std::make_shared<ColoredTagViewController>(); }, shell::PaperColorDefaultsKey,
         shell::StoredTagAndColors},
        {"dark", [] { return std::make_shared<DarkColoredTagViewController>(); }, shell::DarkPaperColorDefaultsKey,
         shell::DarkStoredTagAndColors},
    };
    const Color blue = Color::rgba(0xe0 / 255.0, 0xf0 / 255.0, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto screen = c.make();
        show(screen);
        // Set only after the screen is made and shown, so a colour picked up at construction would
        // fail the test. The write bypasses the hub, hence the clearing of its caches before the
        // flip.
        defaults().set(c.paperKey, platform::Value(shell::archivedColor(blue)));
        shell::applicationHub().clearDefaultsCaches(false);
        flip(*screen);
        EXPECT_EQ(outline_view::storedTagColors(c.arrayKey), colors(std::vector<Color>(5, blue)));
        root->dismiss(false);
        settle();
    }
}

TEST_F(TagSwitchViewControllerTest, FollowsTheSettingWhenItChangesElsewhere) {
    auto screen = std::make_shared<FontTagViewController>();
    show(screen);
    EXPECT_FALSE(screen->featureSwitch().on());
    // Nothing calls the screen here; the write alone has to reach it, through its watch on the
    // defaults.
    defaults().set(outline_view::UseFontTagEnabled, platform::Value(true));
    settle();
    EXPECT_TRUE(screen->featureSwitch().on());
    EXPECT_TRUE(cellAt(*screen, 1).textLabel().enabled());
    EXPECT_EQ(cellAt(*screen, 0).accessoryType(), platform::Accessory::DisclosureIndicator);
    // Only the user's switch seeds the array.
    EXPECT_TRUE(outline_view::storedTagFormats().empty());
}

TEST_F(TagSwitchViewControllerTest, PlacesTheSwitchByDevice) {
    struct Case {
        platform::Idiom idiom;
        platform::Size screen;
        platform::Point origin;
    };
    // The place is not scaled from the width: 390 by 844 gets the same 310 as 375 by 667, while
    // 414 by 736 gets 355 and sits 2 points lower.
    const std::vector<Case> cases = {
        {platform::Idiom::Pad, {834, 1194}, {480, 5}},   {platform::Idiom::Phone, {320, 568}, {262, 5}},
        {platform::Idiom::Phone, {414, 736}, {355, 7}},  {platform::Idiom::Phone, {375, 667}, {310, 5}},
        {platform::Idiom::Phone, {390, 844}, {310, 5}},
    };
    for (const Case& c : cases) {
        platform::DeviceProfile device;
        device.idiom = c.idiom;
        device.screenPt = c.screen;
        EXPECT_EQ(TagSwitchViewController::switchOrigin(device), c.origin) << c.screen.height;
    }
    auto screen = std::make_shared<ColoredTagViewController>();
    show(screen);
    // At its place, or further left where the row is too narrow to show it whole there.
    const double content = cellAt(*screen, 1).contentView().bounds().size.width;
    // The switch is 94 wide and keeps 8 free on its right. A content width of 390 gives min(310,
    // 390 - 94 - 8) = 288; from 412 up the listed 310 holds.
    EXPECT_EQ(screen->featureSwitch().frame(), platform::Rect(std::min(310.0, content - 94 - 8), 5, 94, 27));
    EXPECT_EQ(screen->featureSwitch().superview(), &cellAt(*screen, 1).contentView());
}

}  // namespace
}  // namespace settings
