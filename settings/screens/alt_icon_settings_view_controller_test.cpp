/*
 * Drives the icon screen inside the fixture's sheet and checks what a choice leaves behind: the
 * name AlternateAppIcon reports, the image on the windows, the row with the check mark and the
 * line in the system log. The log is hooked before the screen is shown, so an outcome that the
 * screen only logs can be compared as text. A choice completes on a later run-loop turn, so taps
 * and direct calls are followed by settle() before the expectations. The last test closes the
 * sheet and follows the status bar.
 */
#include "settings/screens/alt_icon_settings_view_controller.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/foundation/system_log.hpp"
#include "platform/foundation/user_defaults.hpp"
#include "platform/graphics/image.hpp"
#include "platform/ui/application.hpp"
#include "platform/ui/bar_button_item.hpp"
#include "platform/ui/navigation_item.hpp"
#include "settings/screens/alternate_app_icon.hpp"
#include "settings/table/if_preferences_model.hpp"
#include "settings/table/testing/if_table_test_support.hpp"
#include "settings/testing/close_button_check.hpp"
#include "shell/defaults_keys.hpp"

namespace settings {
namespace {

// The hook captures this and appends to logged, so the destructor puts the previous hook back
// before the members go; a later log line would otherwise write into a destroyed vector.
class AltIconSettingsViewControllerTest : public IFScreenFixture {
protected:
    AltIconSettingsViewControllerTest() {
        previousHook = platform::setSystemLogHook([this](std::u16string_view line) { logged.emplace_back(line); });
        screen->setModel(std::make_shared<IFPreferencesModel>());
        show(screen);
    }
    ~AltIconSettingsViewControllerTest() override { platform::setSystemLogHook(previousHook); }

    // The outcome of a tap is posted to the main loop, so without settle() the log line would not
    // be there yet.
    void tapRow(int row) {
        screen->tableView().tapRow({0, row});
        settle();
    }

    std::shared_ptr<AltIconSettingsViewController> screen = std::make_shared<AltIconSettingsViewController>();
    platform::SystemLogHook previousHook;
    std::vector<std::u16string> logged;
};

TEST_F(AltIconSettingsViewControllerTest, ListsNineLeftAlignedIconRowsWithoutHeadersOrFooters) {
    platform::TableView& table = screen->tableView();
    EXPECT_EQ(screen->numberOfSections(table), 1);
    ASSERT_EQ(screen->numberOfRows(table, 0), 9);
    EXPECT_EQ(cellAt(*screen, 0, 0).textLabel().text(), u"Red and White");
    EXPECT_EQ(cellAt(*screen, 0, 8).textLabel().text(), u"White and Blue");
    EXPECT_EQ(cellAt(*screen, 0, 3).textLabel().alignment(), platform::Alignment::Left);
    for (int row = 0; row < 9; ++row) {
        const auto& image = cellAt(*screen, 0, row).imageView().image();
        ASSERT_TRUE(image) << row;
        EXPECT_EQ(image->size(), (platform::Size{29, 29})) << row;
    }
    EXPECT_FALSE(screen->titleForHeader(table, 0));
    EXPECT_FALSE(screen->titleForFooter(table, 0));
    EXPECT_EQ(screen->preferredStatusBarStyle(), platform::StatusBarStyle::LightContent);
}

TEST_F(AltIconSettingsViewControllerTest, EachRowSetsItsIconAndTheFirstPutsBackThePrimaryIcon) {
    // Compares the encoded image bytes, since the application keeps an image and not the name it
    // was loaded from.
    auto windowsShow = [](const char* image) {
        const std::optional<platform::Image>& icon = platform::Application::shared().iconImage();
        return icon && icon->png() == platform::Image::named(image)->png();
    };
    tapRow(4);
    EXPECT_EQ(AlternateAppIcon::alternateIconName(), "Icon4");
    EXPECT_TRUE(windowsShow("Icon4@29"));
    tapRow(8);
    EXPECT_EQ(AlternateAppIcon::alternateIconName(), "Icon8");
    // Kept for the next run, in the settings.
    EXPECT_EQ(platform::UserDefaults::standard().string(AlternateIconNameDefaultsKey), u"Icon8");
    // Icon9 is written straight into the defaults, past the check in the setter, to show that
    // reading filters names as well.
    platform::UserDefaults::standard().set(AlternateIconNameDefaultsKey, platform::Value(u"Icon9"));
    EXPECT_EQ(AlternateAppIcon::alternateIconName(), std::nullopt);   // no such set
    tapRow(0);
    EXPECT_EQ(AlternateAppIcon::alternateIconName(), std::nullopt);
    EXPECT_TRUE(windowsShow("Icon@29"));
    // One line for each of the taps on rows 4, 8 and 0; the direct write of Icon9 logs nothing.
    EXPECT_EQ(logged, (std::vector<std::u16string>{u"done!", u"done!", u"done!"}));
}

TEST_F(AltIconSettingsViewControllerTest, TheIconInUseCarriesTheMark) {
    // Collects the marked rows as a list, so a mark left on the old row fails the comparison just
    // as a missing one does.
    auto marked = [this] {
        std::vector<int> rows;
        for (int row = 0; row < 9; ++row)
            if (cellAt(*screen, 0, row).accessoryType() == platform::Accessory::Checkmark) rows.push_back(row);
        return rows;
    };
    EXPECT_EQ(marked(), std::vector<int>{0});
    // Ends on row 0 to show that the mark also returns to the primary icon, which has no stored
    // name.
    for (int row : {5, 1, 0}) {
        tapRow(row);
        screen->tableView().layoutIfNeeded();
        EXPECT_EQ(marked(), std::vector<int>{row});
    }
}

TEST_F(AltIconSettingsViewControllerTest, ARefusedIconIsOnlyLogged) {
    screen->clickIcon2();
    settle();
    // Icon9 is not declared, so the setter changes neither the stored name nor the image, and
    // Icon2 from the click before stays in force.
    screen->setIconName("Icon9");
    settle();
    EXPECT_EQ(AlternateAppIcon::alternateIconName(), "Icon2");
    EXPECT_EQ(platform::Application::shared().iconImage()->png(), platform::Image::named("Icon2@29")->png());
    ASSERT_EQ(logged.size(), 2u);
    // rfind from position 0 matches only at the start, so this checks the prefix and leaves the
    // error's own text open.
    EXPECT_EQ(logged[1].rfind(u"error => ", 0), 0u);
}

TEST_F(AltIconSettingsViewControllerTest, CloseSetsTheStatusBarOfTheNightModeAndDismissesTheSheet) {
    for (bool night : {true, false}) {
        // The constructor has already shown the sheet for the first pass; the reset at the end of
        // the loop makes the second pass show it again.
        if (!sheet) show(screen);
        platform::UserDefaults::standard().set(shell::NightModeStatusBar, platform::Value(night));
        ASSERT_TRUE(hasCloseButton(*screen));
        screen->navigationItem().rightItem->trigger();
        finishTransitions();
        EXPECT_EQ(platform::Application::shared().statusBarStyle,
                  night ? platform::StatusBarStyle::LightContent : platform::StatusBarStyle::Default);
        EXPECT_EQ(root->presentedViewController(), nullptr);
        sheet.reset();
    }
}

}  // namespace
}  // namespace settings
