/*
 * Drives the snippet settings screen against a fake snippet app and checks the switch, the update
 * row and what gets stored. A test first sets up the defaults or the fake app it needs, then calls
 * present(), which loads the view and with it the cells, and then acts and reads the labels. The
 * fake records the requests it is sent, so a fetch can be counted without a real app.
 */
#include "settings/screens/text_expander_settings_view_controller.hpp"

#include <gtest/gtest.h>

#include "platform/foundation/date.hpp"
#include "platform/foundation/notification_center.hpp"
#include "platform/foundation/user_defaults.hpp"
#include "platform/testing/services/fake_snippet_app.hpp"
#include "platform/ui/application.hpp"
#include "platform/ui/label.hpp"
#include "settings/testing/settings_sheet_test_support.hpp"
#include "shell/application_hub.hpp"
#include "shell/defaults_keys.hpp"

namespace settings {
namespace {

using platform::UserDefaults;
using platform::Value;
using Row = TextExpanderSettingsViewController::Row;

class TextExpanderSettingsTest : public SettingsSheetFixture {
protected:
    TextExpanderSettingsTest() : SettingsSheetFixture("desktop") {
        shell::applicationHub();
        showRoot();
    }
    // The snippet app, installed or not, before the screen shows.
    platform::FakeSnippetApp& installApp(bool installed) {
        // SnippetApp takes the ownership; the reference lets a test change the fake and read it
        // afterwards, and holds for as long as that app stays installed.
        auto app = std::make_unique<platform::FakeSnippetApp>();
        app->installed = installed;
        platform::FakeSnippetApp& kept = *app;
        platform::SnippetApp::install(std::move(app));
        return kept;
    }
    void present() {
        show(screen);
        settle();
    }
    // Needs present() first: the cell is null until viewDidLoad() makes it.
    platform::Label& text() { return screen->textExpanderUpdateCell()->textLabel(); }
    platform::Label& detail() { return screen->textExpanderUpdateCell()->detailTextLabel(); }
    void tapUpdateRow() {
        screen->didSelect(screen->tableView(), {0, Row::UpdateRow});
        settle();
    }
    void flipSwitch() {
        platform::Switch& toggle = *screen->textExpanderToggle();
        toggle.setOn(!toggle.on());
        toggle.sendActions(platform::ControlEvent::ValueChanged);
        settle();
    }

    // Made after the base fixture but before the constructor's body runs, so before the
    // applicationHub() call there.
    std::shared_ptr<TextExpanderSettingsViewController> screen = std::make_shared<TextExpanderSettingsViewController>();
};

TEST_F(TextExpanderSettingsTest, WithoutTheSnippetAppTheSwitchIsOffAndDisabledAndTheRowOpensTheStorePage) {
    // The stored setting is on, yet the switch must show off, since no app is installed.
    UserDefaults::standard().set(SnippetExpansionEnabled, Value(true));
    present();
    EXPECT_EQ(screen->numberOfRows(screen->tableView(), 0), 3);
    EXPECT_EQ(screen->textExpanderToggleCell()->textLabel().text(), u"Use TextExpander");
    EXPECT_FALSE(screen->textExpanderToggle()->on());
    EXPECT_FALSE(screen->textExpanderToggle()->enabled());
    EXPECT_EQ(text().text(), u"Get TextExpander");
    EXPECT_TRUE(text().enabled());
    EXPECT_EQ(detail().text(), u"TextExpander is not installed.");

    // The tap is judged against the count before it, so pages opened earlier do not matter.
    const std::size_t before = platform::Application::shared().openedURLs().size();
    tapUpdateRow();
    const auto& opened = platform::Application::shared().openedURLs();
    ASSERT_EQ(opened.size(), before + 1);
    EXPECT_EQ(opened.back().absoluteString,
              platform::utf8(UserDefaults::standard().string(SnippetAppStorePageDefaultsKey).value()));
}

TEST_F(TextExpanderSettingsTest, InstalledAndOffTheRowIsGreyedAndATapDoesNothing) {
    platform::FakeSnippetApp& app = installApp(true);
    present();
    EXPECT_TRUE(screen->textExpanderToggle()->enabled());
    EXPECT_FALSE(screen->textExpanderToggle()->on());
    EXPECT_EQ(text().text(), u"Expansion disabled");
    EXPECT_FALSE(text().enabled());
    tapUpdateRow();
    // The fetch is held back by the stored setting, not by the greyed label, as tapUpdateRow()
    // calls didSelect() directly.
    EXPECT_TRUE(app.requests.empty());
}

TEST_F(TextExpanderSettingsTest, TheSwitchTurnsExpansionOnAndTheRowFetchesWithTheClientsNameAndScheme) {
    platform::FakeSnippetApp& app = installApp(true);
    present();
    // Declared before the observer that counts into it, so it outlives it; the token lives to the
    // end of the test and so covers both flips.
    int posted = 0;
    platform::ObserverToken observer = platform::NotificationCenter::defaultCenter().observe(
        std::string(shell::TextExpanderEnabledChangedNotification), nullptr,
        [&](const platform::Notification&) { ++posted; });

    flipSwitch();
    EXPECT_TRUE(UserDefaults::standard().boolean(SnippetExpansionEnabled));
    // One flip reaches two keys: the screen's own record and the hub's setting.
    EXPECT_TRUE(UserDefaults::standard().boolean(shell::TextExpanderEnabledDefaultsKey));
    EXPECT_TRUE(app.expansionEnabled());
    EXPECT_EQ(posted, 1);
    // The defaults change refreshed the row.
    EXPECT_EQ(text().text(), u"Fetch Snippets");
    EXPECT_EQ(detail().text(), u"(no snippets loaded yet)");
    tapUpdateRow();
    ASSERT_EQ(app.requests.size(), 1u);
    EXPECT_EQ(app.requests[0].clientName, u"Rellumo");
    EXPECT_EQ(app.requests[0].callbackScheme, "rellumo-get-snippets-xc");

    flipSwitch();
    EXPECT_FALSE(UserDefaults::standard().boolean(SnippetExpansionEnabled));
    EXPECT_FALSE(UserDefaults::standard().boolean(shell::TextExpanderEnabledDefaultsKey));
    EXPECT_FALSE(app.expansionEnabled());
    // One notice for each flip, whichever way it goes.
    EXPECT_EQ(posted, 2);
    EXPECT_EQ(text().text(), u"Expansion disabled");
}

TEST_F(TextExpanderSettingsTest, TheStatusRowShowsTheLoadedSnippetsTheirDateOrTheError) {
    platform::FakeSnippetApp& app = installApp(true);
    UserDefaults::standard().set(SnippetExpansionEnabled, Value(true));
    present();
    const platform::Date loaded{1700000000};
    // Built with the formatter styles the screen uses, so the expected text does not hang on the
    // locale.
    const std::u16string when =
        platform::DateFormatter::display(platform::DateFormatter::Style::Short, platform::DateFormatter::Style::Short)
            .string(loaded);
    struct Case {
        platform::SnippetStatus status;
        std::u16string text, detail;
    };
    // Title and detail are decided apart: in the last case 5 snippets are loaded, so the title
    // says "Update Snippets", while the error takes the place of the count. A count of 0 drops the
    // number and leaves the date.
    const std::vector<Case> cases{
        {{true, 12, loaded, std::nullopt}, u"Update Snippets", u"12 snippets modified: " + when},
        {{true, 0, loaded, std::nullopt}, u"Update Snippets", u"Modified: " + when},
        {{false, 0, std::nullopt, platform::Error{"Snippets", 3, u"Bad data", {}}},
         u"Fetch Snippets",
         u"Error: Bad data"},
        {{true, 5, loaded, platform::Error{"Snippets", 3, u"Stale", {}}}, u"Update Snippets", u"Error: Stale"},
    };
    for (const Case& c : cases) {
        app.loadedStatus = c.status;
        // Coming back from the snippet app reads the status again.
        platform::NotificationCenter::defaultCenter().post(platform::UIApplicationDidBecomeActiveNotification);
        // No settle() comes in between, so the refresh has to run within the post itself.
        EXPECT_EQ(text().text(), c.text);
        EXPECT_EQ(detail().text(), c.detail);
    }
}

}  // namespace
}  // namespace settings
