/*
 * Drives the advanced settings screen as a user would, by tapping rows, flipping switches and
 * typing, then checks what reached the defaults, the hub, the path controller and the passcode
 * manager. A shared fixture prepares those services for one device preset and offers helpers that
 * find rows by title, pick from choice lists and type into fields. Tests that work on rows must
 * show the screen first, since the helpers read the cells of its table. The derived fixtures
 * repeat the setup on other presets, for rows that the desktop lacks.
 */
#include "settings/screens/advanced_settings_view_controller.hpp"

#include <gtest/gtest.h>

#include "model/task_symbol_choices.hpp"
#include "platform/foundation/user_defaults.hpp"
#include "platform/services/keychain/in_memory_keychain.hpp"
#include "platform/testing/ui/alert_driver.hpp"
#include "platform/ui/alert_controller.hpp"
#include "platform/ui/application.hpp"
#include "platform/ui/navigation_item.hpp"
#include "platform/ui/switch.hpp"
#include "platform/ui/text_field.hpp"
#include "settings/lock/passcode_manager.hpp"
#include "settings/lock/passcode_view_controller.hpp"
#include "settings/table/if_choice_table_view_controller.hpp"
#include "settings/table/if_preferences_model.hpp"
#include "settings/table/testing/if_table_test_support.hpp"
#include "settings/testing/close_button_check.hpp"
#include "shell/application_controller.hpp"
#include "shell/application_hub.hpp"
#include "shell/defaults_keys.hpp"
#include "sync/path_controller.hpp"

namespace settings {
namespace {

using platform::UserDefaults;
using platform::Value;

// The preset goes to the base fixture, so the device is chosen before the screen is created.
// Desktop is the default; derived fixtures pass another preset.
class AdvancedSettingsTest : public IFScreenFixture {
protected:
    explicit AdvancedSettingsTest(std::string_view preset = "desktop") : IFScreenFixture(preset) {
        // A new in-memory keychain for each test keeps a passcode set in one test from being found
        // by the next.
        platform::Keychain::install(std::make_unique<platform::InMemoryKeychain>());
        shell::applicationHub();   // registers the hub's defaults
        syncing::PathController::classSetUp();
        screen->setModel(std::make_shared<IFPreferencesModel>());
    }
    // Reads the titles from the cells in row order, so an index in the result is also the row
    // number; rowOf relies on this.
    std::vector<std::u16string> labels(int section) {
        std::vector<std::u16string> texts;
        for (int row = 0; row < screen->tableView().numberOfRows(section); ++row)
            texts.push_back(cellAt(*screen, section, row).textLabel().text());
        return texts;
    }
    // Looks a row up by title, because its number shifts when a device leaves out rows above it. A
    // missing title is recorded as a failure but does not stop the test: a function that returns a
    // value cannot use the ASSERT macros, so row 0 is returned and later checks may fail as well.
    int rowOf(int section, std::u16string_view label) {
        const auto texts = labels(section);
        for (std::size_t row = 0; row < texts.size(); ++row)
            if (texts[row] == label) return static_cast<int>(row);
        ADD_FAILURE() << "no row " << platform::utf8(label);
        return 0;
    }
    // Opens the choice row's list and taps one of its rows.
    void choose(int section, int row, int choice) {
        screen->tableView().tapRow({section, row});
        finishTransitions();
        auto* list = dynamic_cast<IFChoiceTableViewController*>(sheet->top());
        // This leaves only choose(), not the calling test, which goes on with its own checks. It
        // also guards the use of the list below.
        ASSERT_NE(list, nullptr);
        list->tableView().layoutIfNeeded();
        list->tableView().tapRow({0, choice});
        // The list is popped without animation, so the settings screen is on top again before the
        // caller reads its cells or chooses from another row.
        sheet->pop(false);
        settle();
    }
    // Clears the field and inserts one character at a time, so the field passes through each
    // partial text: "md" is "m" first. Empty text just leaves the field cleared. Editing stays
    // open, and the caller ends it with resignFirstResponder().
    void type(platform::TextField& field, std::u16string_view text) {
        field.becomeFirstResponder();
        field.setText(u"");
        for (char16_t c : text) field.insertText(std::u16string(1, c));
    }

    // Created before the constructor body runs, so before the services are set up. The body then
    // gives it a model, and tests show it only after that.
    std::shared_ptr<AdvancedSettingsViewController> screen = std::make_shared<AdvancedSettingsViewController>();
};

// Without the status bar, icon badge and on-screen keyboard a desktop window lacks, and their rows.
TEST_F(AdvancedSettingsTest, OnTheDesktopTheRowsAreThoseOfATabletInFullScreenWithoutBiometrics) {
    show(screen);
    EXPECT_EQ(labels(0), (std::vector<std::u16string>{u"Sort By", u"Sort Folders", u"Task Symbol (Done)",
                                                      u"Task Symbol", u"Browser Style"}));
    EXPECT_EQ(labels(1), (std::vector<std::u16string>{u"Extended Keyboard", u"Passcode", u"Passcode Timeout",
                                                      u"Default Tags", u"Add Date to Done",
                                                      u"Enable Apple Reminders", u"DatePicker (Swipe Right to Left)",
                                                      u"Scroll Headings", u"System Dark Mode"}));
    EXPECT_EQ(labels(2),
              (std::vector<std::u16string>{u"Enable Live Search", u"Night Mode Keyboard",
                                           u"Add Query using Search Button"}));
    // No "Lock Orientation" on a tablet in full screen.
    EXPECT_EQ(labels(3), (std::vector<std::u16string>{u"Tags Suggestion", u"Links Detection", u"Full Focus Mode",
                                                      u"Draggable Scroller", u"ALL-CAPS Headings",
                                                      u"Show File Extensions", u"New File Extension"}));
    EXPECT_EQ(labels(4), std::vector<std::u16string>{u"Debug"});
    platform::TableView& table = screen->tableView();
    EXPECT_EQ(screen->titleForFooter(table, 2), u"Save Query Using Blue Search Button on Keyboard");
    EXPECT_EQ(screen->titleForFooter(table, 3), u"Links Detection: Tap and Hold @ Button on Bottom Toolbar");
    // Sections without a footer or header give no value at all, rather than an empty title.
    EXPECT_FALSE(screen->titleForFooter(table, 1));
    EXPECT_FALSE(screen->titleForHeader(table, 0));
    EXPECT_TRUE(hasCloseButton(*screen));
    ASSERT_TRUE(screen->userActivity);
    EXPECT_EQ(screen->userActivity->title, u"Open Advanced Settings");
    EXPECT_EQ(screen->userActivity->userInfo.at("advancedKey"), Value(u"advancedValue"));
}

TEST_F(AdvancedSettingsTest, TheDoneAndOpenTaskSymbolListsHaveTheirOwnSymbols) {
    const auto done = AdvancedSettingsViewController::doneTaskSymbolTitles();
    const auto open = AdvancedSettingsViewController::openTaskSymbolTitles();
    // The sizes are asserted, not just expected, because the fixed indexes below and the loop at
    // the end would read out of range in a shorter list.
    ASSERT_EQ(done.size(), 14u);
    ASSERT_EQ(open.size(), 17u);
    EXPECT_EQ(done[4], u"\u2713");
    EXPECT_EQ(open[1], u"\u25E6");
    EXPECT_EQ(open[3], u"\u2610");
    EXPECT_EQ(open[9], u"\u25FB\uFE0E");
    EXPECT_EQ(open[15], u"\u27A4");
    EXPECT_EQ(open[16], u"Black Apple Logo");
    // Row 0 is left out of the comparison. The loop ends with the shorter list, so it compares
    // rows 1 to 13; open rows 14 to 16 have no counterpart.
    for (std::size_t row = 1; row < done.size(); ++row) EXPECT_NE(open[row], done[row]) << row;
}

// A choice row stores the index of the tapped row, counted from 0. The sort choices are checked in
// the hub too, and the open task symbol in the label of its own cell.
TEST_F(AdvancedSettingsTest, ChoicesStoreTheirRowAndTellTheHubOrTheRowCell) {
    show(screen);
    choose(0, 0, 3);   // "Modified ↓"
    EXPECT_EQ(UserDefaults::standard().integer(shell::SortByDefaultsKey), 3);
    EXPECT_EQ(shell::applicationHub().sortBy(), 3u);
    choose(0, 1, 2);
    EXPECT_EQ(shell::applicationHub().sortFolders(), 2u);
    choose(0, 2, 4);   // "✓"
    // The symbol rows are stored as text, unlike the sort order above: row 4 becomes "4", not the
    // integer 4.
    EXPECT_EQ(UserDefaults::standard().object(model::TaskSymbolChoices::SetByDefaultsKey), Value(u"4"));
    choose(0, 3, 16);   // the last open symbol
    EXPECT_EQ(UserDefaults::standard().object(model::TaskSymbolChoices::SetNotDoneDefaultsKey), Value(u"16"));
    // The cell shows the title of the stored row: index 16 is the last of the 17 open symbols.
    EXPECT_EQ(controlAt<platform::Label>(*screen, 0, 3).text(), u"Black Apple Logo");
}

TEST_F(AdvancedSettingsTest, TheNewFileExtensionIsAppliedWhenEditingEndsAndOnlyWhenValid) {
    show(screen);
    const int row = rowOf(3, u"New File Extension");
    auto& field = controlAt<platform::TextField>(*screen, 3, row);
    const std::u16string syncedBefore = u"ft,nodewick,txt";
    EXPECT_EQ(UserDefaults::standard().string(syncing::TextFileExtensionsDefaultsKey), syncedBefore);

    // Editing is still open after this call, so the next two checks see the state before anything
    // is applied.
    type(field, u"md");
    // Nothing partial reaches the path controller while typing.
    EXPECT_EQ(syncing::PathController::defaultTextFileType(), u"txt");
    EXPECT_EQ(UserDefaults::standard().string(syncing::TextFileExtensionsDefaultsKey), syncedBefore);
    field.resignFirstResponder();
    EXPECT_EQ(syncing::PathController::defaultTextFileType(), u"md");
    EXPECT_EQ(shell::ApplicationViewController::defaultTextFileTypeA(), u"md");
    // The new extension joins the synced list in alphabetical place, between "ft" and "nodewick",
    // and the former default "txt" stays in it.
    EXPECT_EQ(UserDefaults::standard().string(syncing::TextFileExtensionsDefaultsKey), u"ft,md,nodewick,txt");

    // One case for each kind of refusal: empty text, a space, a separator and a dot. By now "md"
    // is in force, so each round must bring back "md" and not the initial "txt".
    for (std::u16string_view bad : {u"", u"my notes", u"a/b", u".md"}) {
        type(field, bad);
        field.resignFirstResponder();
        settle();
        EXPECT_EQ(platform::AlertDriver::actionTitles(), std::vector<std::u16string>{u"OK"}) << platform::utf8(bad);
        // The alert has to be closed before the next round, which types into the field beneath it.
        platform::AlertDriver::tap(u"OK");
        finishTransitions();
        EXPECT_EQ(field.text(), u"md");
        EXPECT_EQ(UserDefaults::standard().string(shell::TextFileDefaultExtensionDefaultsAKey), u"md");
        EXPECT_EQ(syncing::PathController::defaultTextFileType(), u"md");
    }
}

// The code is set straight in the manager before the screen is shown, so the test can tell that
// the flip removes an existing code.
TEST_F(AdvancedSettingsTest, ThePasscodeSwitchRemovesTheCodeAndAsksForANewOne) {
    PasscodeManager::sharedPasscodeManager().setPasscode(u"1234");
    show(screen);
    auto& toggle = controlAt<platform::Switch>(*screen, 1, rowOf(1, u"Passcode"));
    flip(toggle);
    EXPECT_FALSE(PasscodeManager::sharedPasscodeManager().hasPasscode());
    // The switch is stored as on at once, before a new code has been entered; that is why leaving
    // the passcode screen has to undo it.
    EXPECT_TRUE(UserDefaults::standard().boolean(shell::PasscodeEnableDefaultsKey));
    finishTransitions();
    auto* passcode = dynamic_cast<PasscodeViewController*>(sheet->top());
    ASSERT_NE(passcode, nullptr);
    // The pushed screen is in the state for setting a code, not for asking for the old one, which
    // is already gone.
    EXPECT_EQ(passcode->viewState(), PasscodeViewController::kViewStateSet);

    // Left without a code: the switch is off again when the screen shows.
    sheet->pop(false);
    finishTransitions();
    EXPECT_FALSE(UserDefaults::standard().boolean(shell::PasscodeEnableDefaultsKey));
}

// Each expected value is the opposite of the starting one: scrolling headings and file extensions
// start off, while ALL-CAPS headings start on.
TEST_F(AdvancedSettingsTest, SwitchesWithHandlersTellTheHub) {
    show(screen);
    flip(controlAt<platform::Switch>(*screen, 1, rowOf(1, u"Scroll Headings")));
    EXPECT_TRUE(shell::applicationHub().scrollsHeadings());
    flip(controlAt<platform::Switch>(*screen, 3, rowOf(3, u"ALL-CAPS Headings")));
    EXPECT_FALSE(shell::applicationHub().allCapsHeadings());
    flip(controlAt<platform::Switch>(*screen, 3, rowOf(3, u"Show File Extensions")));
    EXPECT_TRUE(shell::applicationHub().showFileExtensions());
    flip(controlAt<platform::Switch>(*screen, 1, rowOf(1, u"System Dark Mode")));
    // Turning off the system's dark mode forces the light appearance on each window of the
    // application, not just on the one that holds the sheet.
    for (platform::Window* each : platform::Application::shared().windows())
        EXPECT_EQ(each->overrideAppearance(), platform::Appearance::Light);
}

// Says for one device preset which optional rows must be present. The flags are filled by position
// and are all bool, so swapping two in the list of values still compiles; keep their order in step
// with it.
struct DeviceRows {
    const char* preset;
    bool statusBar, darkMode, lockOrientation, badge, nightStatusBar, autocorrection;
};

class AdvancedSettingsOnDevicesTest : public AdvancedSettingsTest, public ::testing::WithParamInterface<DeviceRows> {
protected:
    // GoogleTest sets the parameter before it builds the fixture, so GetParam() can already be
    // used here to choose the device.
    AdvancedSettingsOnDevicesTest() : AdvancedSettingsTest(GetParam().preset) {}
};

TEST_P(AdvancedSettingsOnDevicesTest, TheDeviceDecidesTheStatusBarDarkModeAndOrientationRows) {
    show(screen);
    const auto editing = labels(1);
    const auto display = labels(3);
    auto has = [](const std::vector<std::u16string>& rows, std::u16string_view label) {
        return std::find(rows.begin(), rows.end(), label) != rows.end();
    };
    // Comparing with the flag checks both directions: a row that should be absent fails the test
    // just as a missing one does.
    EXPECT_EQ(has(editing, u"Status Bar"), GetParam().statusBar);
    EXPECT_EQ(has(editing, u"System Dark Mode"), GetParam().darkMode);
    EXPECT_EQ(has(display, u"Lock Orientation"), GetParam().lockOrientation);
    EXPECT_EQ(has(labels(2), u"Show Badge Number"), GetParam().badge);
    EXPECT_EQ(has(labels(2), u"Night Mode Status Bar"), GetParam().nightStatusBar);
    EXPECT_EQ(has(labels(0), u"Autocorrection"), GetParam().autocorrection);
}

// The presets differ in pairs of traits: "iphone8-12" has a status bar row but no dark mode row,
// "iphoneX-13" the reverse, "ipad-14" both but no orientation lock, and "desktop" only dark mode.
INSTANTIATE_TEST_SUITE_P(Presets, AdvancedSettingsOnDevicesTest,
                         ::testing::Values(DeviceRows{"iphone8-12", true, false, true, true, true, true},
                                           DeviceRows{"iphoneX-13", false, true, true, true, true, true},
                                           DeviceRows{"ipad-14", true, true, false, true, true, true},
                                           DeviceRows{"desktop", false, true, false, false, false, false}));

// The autocorrection, badge and orientation rows are missing on the desktop preset, so their
// handlers are tested on a phone.
class AdvancedSettingsOnAPhoneTest : public AdvancedSettingsTest {
protected:
    AdvancedSettingsOnAPhoneTest() : AdvancedSettingsTest("iphone8-12") {}
};

TEST_F(AdvancedSettingsOnAPhoneTest, TheAutocorrectionChoiceTellsTheHub) {
    show(screen);
    choose(0, rowOf(0, u"Autocorrection"), 1);
    EXPECT_EQ(UserDefaults::standard().integer(shell::AutocorrectionTypeDefaultsKey), 1);
    EXPECT_EQ(shell::applicationHub().autocorrectionType(), 1);
}

TEST_F(AdvancedSettingsOnAPhoneTest, TheBadgeSwitchTellsTheHub) {
    show(screen);
    flip(controlAt<platform::Switch>(*screen, 2, rowOf(2, u"Show Badge Number")));
    EXPECT_TRUE(shell::applicationHub().iconBadgeNumberEnabled());
}

TEST_F(AdvancedSettingsOnAPhoneTest, LockingTheOrientationInPortraitStoresOneAndTheSwitchStaysOn) {
    show(screen);
    auto& toggle = controlAt<platform::Switch>(*screen, 3, rowOf(3, u"Lock Orientation"));
    flip(toggle);
    EXPECT_TRUE(UserDefaults::standard().boolean(shell::LockOrientationDefaultsKey));
    // The held orientation is stored under a key of its own, beside the on/off flag; portrait is
    // 1.
    EXPECT_EQ(UserDefaults::standard().integer(shell::LockedOrientationDefaultsKey), 1);
    // Dropping the cached values makes the screen read the defaults again. The switch is then
    // fetched anew instead of through toggle, so the check reads the cell now in the table.
    EXPECT_TRUE(screen->clearDefaultsCaches());
    screen->tableView().layoutIfNeeded();
    EXPECT_TRUE(controlAt<platform::Switch>(*screen, 3, rowOf(3, u"Lock Orientation")).on());
}

}  // namespace
}  // namespace settings
