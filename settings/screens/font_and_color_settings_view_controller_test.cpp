/*
 * Drives the font and colour screens inside a test sheet and checks what a user would meet there:
 * row labels, footers, check marks, the colour preview and the values left in the defaults. The
 * fixture gives a screen its model, shows it and reads its rows back as text, while the tests tap
 * rows, flip switches or write to the defaults directly. A direct write that concerns the theme is
 * followed by the hub's clearDefaultsCaches and then by a build, since the rows are made from what
 * the theme and the defaults say at that moment. The last fixture repeats the set-up on an older
 * phone, where the colours lie on the screen itself.
 */
#include "settings/screens/font_and_color_settings_view_controller.hpp"

#include <gtest/gtest.h>

#include "platform/foundation/bundle.hpp"
#include "platform/foundation/user_defaults.hpp"
#include "platform/graphics/fixed_metrics_engine.hpp"
#include "platform/graphics/font_catalogue.hpp"
#include "platform/graphics/graphics_environment.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/navigation_item.hpp"
#include "platform/ui/slider.hpp"
#include "platform/ui/switch.hpp"
#include "settings/color_picker/hex_color_view.hpp"
#include "settings/color_picker/hex_color_view_controller.hpp"
#include "settings/screens/font_family_list_view_controller.hpp"
#include "settings/screens/font_style_list_view_controller.hpp"
#include "settings/table/if_link_cell_controller.hpp"
#include "settings/table/if_preferences_model.hpp"
#include "settings/table/testing/if_table_test_support.hpp"
#include "settings/testing/close_button_check.hpp"
#include "shell/application_hub.hpp"
#include "shell/color_defaults.hpp"
#include "shell/defaults_keys.hpp"
#include "shell/theme.hpp"

namespace settings {
namespace {

using platform::UserDefaults;
using platform::Value;

// The helpers take the screen as an argument, so the same ones serve the main screen and the two
// colour screens. The preset names the simulated device and is handed on to IFScreenFixture, which
// lets a derived fixture change the device and keep the rest.
class FontAndColorTest : public IFScreenFixture {
protected:
    explicit FontAndColorTest(std::string_view preset = "desktop") : IFScreenFixture(preset) {
        shell::applicationHub();   // registers the hub's defaults
    }
    // The model goes in before the screen is shown, because each row controller is handed model()
    // when the groups are constructed.
    void build(std::shared_ptr<IFGenericTableViewController> shown) {
        shown->setModel(std::make_shared<IFPreferencesModel>());
        show(shown);
    }
    // Reads the texts from the table's cells and not from the groups, so a row counts only when
    // the table reports it. A section without rows gives an empty vector.
    std::vector<std::u16string> labels(IFGenericTableViewController& shown, int section) {
        std::vector<std::u16string> texts;
        for (int row = 0; row < shown.tableView().numberOfRows(section); ++row)
            texts.push_back(cellAt(shown, section, row).textLabel().text());
        return texts;
    }
    // An empty result means that the section has no footer at all, which the tests check with
    // EXPECT_FALSE.
    std::optional<std::u16string> footer(IFGenericTableViewController& shown, int section) {
        return shown.titleForFooter(shown.tableView(), section);
    }
    // Returns nothing when the key has no value or when the value is not data. Registered defaults
    // are found as well as stored ones, and the note colour test depends on that: nobody has
    // chosen those colours, yet the lookup must find them.
    std::optional<platform::Color> storedColor(std::string_view key) {
        std::optional<Value> value = UserDefaults::standard().object(key);
        const platform::Bytes* data = value ? value->asData() : nullptr;
        if (!data) return std::nullopt;
        return shell::unarchivedColor(*data);
    }

    // Made anew for each test and still without a model, so a test must pass it to build before
    // reading rows. The tests of the light and dark screens leave it unused.
    std::shared_ptr<FontAndColorSettingsViewController> screen = std::make_shared<FontAndColorSettingsViewController>();
};

// Checks the five groups of the newer layout in their order, then the same screen with the system
// dark option off.
TEST_F(FontAndColorTest, FromSystem13TheColoursAreBehindLinksAndTheDarkOneFollowsTheSystemOption) {
    build(screen);
    EXPECT_EQ(labels(*screen, 0),
              (std::vector<std::u16string>{u"Font", u"Font Size", u"Italic Font for Notes", u"Margin"}));
    EXPECT_EQ(labels(*screen, 1), std::vector<std::u16string>{u"Dark Mode Colors"});
    EXPECT_EQ(labels(*screen, 2), std::vector<std::u16string>{u"Normal/ Light Mode Colors"});
    EXPECT_EQ(labels(*screen, 3), std::vector<std::u16string>{u"Format Tags"});
    EXPECT_EQ(labels(*screen, 4), (std::vector<std::u16string>{u"Tint @done Items", u"Tint Document Browser",
                                                               u"Interface Tint", u"Tint Cursor"}));
    EXPECT_EQ(footer(*screen, 1), u"Colors for System Dark Mode");
    EXPECT_EQ(footer(*screen, 2), u"Colors for Normal/ Light Mode");
    EXPECT_EQ(footer(*screen, 4), u"Tint Color: For cursor, text selection, etc.");
    EXPECT_FALSE(screen->titleForHeader(screen->tableView(), 0));
    EXPECT_TRUE(hasCloseButton(*screen));
    ASSERT_TRUE(screen->userActivity);
    EXPECT_EQ(screen->userActivity->activityType, platform::Bundle::main().identifier() + ".openFCSettings");
    EXPECT_EQ(screen->userActivity->title, u"Open Font Settings");

    // Turning the option off takes the row and the footer from group 1 but leaves the group in
    // place, so the tint rows are still section 4. Their footer changes too, from "Tint Color" to
    // "Tint Cursor".
    UserDefaults::standard().set(shell::SystemDarkModeOption, Value(false));
    screen->updateAndReload();
    EXPECT_TRUE(labels(*screen, 1).empty());
    EXPECT_FALSE(footer(*screen, 1));
    EXPECT_EQ(footer(*screen, 4), u"Tint Cursor: For cursor, text selection, etc.");
}

// Shows that the note and project colour rows are decided while the groups are built, and that the
// light and dark screens read separate keys for their switches.
TEST_F(FontAndColorTest, TheColourScreensShowTheirAppearancesKeysAndNoteRowsFollowTheSwitchesAtBuildTime) {
    auto light = std::make_shared<NormalModeSettingsViewController>();
    build(light);
    EXPECT_EQ(labels(*light, 0),
              (std::vector<std::u16string>{u"Text Color", u"Background Color", u"Editor/Cursor/Selection Color"}));
    EXPECT_EQ(labels(*light, 1), std::vector<std::u16string>{u"Colored Tags"});
    EXPECT_EQ(labels(*light, 2), (std::vector<std::u16string>{u"Color for Notes", u"Color for Projects"}));
    EXPECT_EQ(footer(*light, 1), u"Give Color to your Default Tags. Coloring of done tag will not work.");

    flip(controlAt<platform::Switch>(*light, 2, 0));
    // Row 1 is still the projects switch here, because the first flip has added no row. Had the
    // table been rebuilt at once, row 1 would be Note Color and the switch would have moved to row
    // 2.
    flip(controlAt<platform::Switch>(*light, 2, 1));
    // Only the next build adds the colours.
    EXPECT_EQ(labels(*light, 2).size(), 2u);
    light->updateAndReload();
    EXPECT_EQ(labels(*light, 2), (std::vector<std::u16string>{u"Color for Notes", u"Note Color", u"Color for Projects",
                                                              u"Project Color"}));

    auto dark = std::make_shared<DarkModeSettingsViewController>();
    // The dark screen goes on top of the light one and shares its model. The model is set after
    // the push but before settle and before any row is read.
    sheet->push(dark, false);
    dark->setModel(light->model());
    settle();
    EXPECT_EQ(footer(*dark, 1), u"Give Color to your Default Tags in Dark Mode. Coloring of @done tag will not work.");
    EXPECT_EQ(labels(*dark, 2).size(), 2u);   // the dark switches are apart
}

// Each build registers the theme's current text colour as the default for notes and projects, so a
// colour that nobody chose follows the text colour from one build to the next.
TEST_F(FontAndColorTest, ANoteColourNeverChosenIsTheTextColourOfTheLastBuild) {
    auto light = std::make_shared<NormalModeSettingsViewController>();
    build(light);
    const platform::Color ink = shell::theme().inkColor();
    EXPECT_EQ(storedColor(shell::NoteColorDefaultsKey), ink);
    EXPECT_EQ(storedColor(shell::ProjectColorDefaultsKey), ink);

    const platform::Color red = platform::Color::rgba(1, 0, 0);
    // The order matters: store the new ink, clear the caches so that the theme answers with it,
    // then rebuild so that it is registered. If the theme still gave the old ink, the build would
    // register the old colour again.
    UserDefaults::standard().set(shell::InkColorDefaultsKey, Value(shell::archivedColor(red)));
    shell::applicationHub().clearDefaultsCaches(false);
    light->updateAndReload();
    EXPECT_EQ(storedColor(shell::NoteColorDefaultsKey), red);

    auto dark = std::make_shared<DarkModeSettingsViewController>();
    dark->setModel(light->model());
    // Constructing the groups is enough to register the dark colours; the screen need not be
    // shown.
    dark->constructTableGroups();
    EXPECT_EQ(storedColor(shell::DarkNoteColorDefaultsKey), shell::theme().darkInkColor());
}

// Follows one colour from the wheel to the row's key in the defaults and on to the preview label,
// which the screen styles in its update handler.
TEST_F(FontAndColorTest, ColourChangesAskForTheRefreshAndStyleThePreview) {
    auto light = std::make_shared<NormalModeSettingsViewController>();
    build(light);
    // Row 0 of section 0 is Text Color, so the preview should take the chosen colour as its text
    // and the theme's paper as its background.
    light->tableView().tapRow({0, 0});
    finishTransitions();
    auto* picker = dynamic_cast<HexColorViewController*>(sheet->top());
    ASSERT_NE(picker, nullptr);
    ASSERT_NE(picker->wheelView(), nullptr);
    // The wheel's colour goes to the row, which stores it and tells the screen.
    picker->wheelView()->setColor(platform::Color::rgba(0, 1, 0));
    EXPECT_EQ(storedColor(shell::InkColorDefaultsKey), platform::Color::rgba(0, 1, 0));
    platform::Label& preview = picker->wheelView()->colorPreviewView();
    EXPECT_EQ(preview.textColor(), platform::Color::rgba(0, 1, 0));
    EXPECT_EQ(preview.backgroundColor(), shell::theme().paperColor());
    // A tablet in full screen refreshes at once and keeps the flag down.
    EXPECT_FALSE(light->clearDefaultsCaches());
}

// Walks the whole path of a font choice: font row, family list, style list and back, with the
// stored name, the stored size and the row's text checked at the end.
TEST_F(FontAndColorTest, AChosenFontKeepsTheSizeAndShowsItsNameInTheFontRow) {
    const std::vector<platform::Face> faces{{"Alpha-Regular", "Alpha", "Regular", 400, false},
                                            {"Alpha-Bold", "Alpha", "Bold", 700, false},
                                            {"Beta-Regular", "Beta", "Regular", 400, false}};
    // A catalogue of three invented faces in two families makes the row numbers below fixed,
    // whatever fonts the machine has.
    platformContext().setExtension(std::make_unique<platform::GraphicsEnvironment>(
        std::make_shared<platform::ListFontCatalogue>(faces), std::make_shared<platform::FixedMetricsEngine>()));
    UserDefaults::standard().set(shell::FontNameDefaultsKey, Value(u"Alpha-Regular"));
    // Size 20 differs from the 17 points in which the lists draw their rows, so a face reported at
    // the list's size would fail the size check.
    UserDefaults::standard().set(shell::FontSizeDefaultsKey, Value(20.0));
    shell::applicationHub().clearDefaultsCaches(false);
    build(screen);

    screen->tableView().tapRow({0, 0});
    finishTransitions();
    auto* families = dynamic_cast<FontFamilyListViewController*>(sheet->top());
    ASSERT_NE(families, nullptr);
    EXPECT_EQ(families->families(), (std::vector<std::string>{"Alpha", "Beta"}));
    families->tableView().layoutIfNeeded();
    // Alpha is checked because the stored Alpha-Regular belongs to that family.
    EXPECT_EQ(families->tableView().cellForRow({0, 0})->accessoryType(), platform::Accessory::Checkmark);
    families->tableView().tapRow({0, 0});
    finishTransitions();
    auto* styles = dynamic_cast<FontStyleListViewController*>(sheet->top());
    ASSERT_NE(styles, nullptr);
    ASSERT_EQ(styles->faces().size(), 2u);
    styles->tableView().layoutIfNeeded();
    // The styles are sorted by weight, which puts Regular (400) in row 0 and Bold (700) in row 1.
    styles->tableView().tapRow({0, 1});   // Bold
    finishTransitions();

    // The style list pops itself and the family list, so the main screen is on top again after a
    // single tap.
    EXPECT_EQ(sheet->top(), screen.get());
    EXPECT_EQ(UserDefaults::standard().string(shell::FontNameDefaultsKey), u"Alpha-Bold");
    EXPECT_EQ(UserDefaults::standard().real(shell::FontSizeDefaultsKey), 20.0);
    EXPECT_EQ(screen->linkCell()->choice, u"Alpha-Bold");
    EXPECT_EQ(shell::theme().font().name(), "Alpha-Bold");

    // A stored font that is not installed falls back, and the row names the face the text is drawn in.
    UserDefaults::standard().set(shell::FontNameDefaultsKey, Value(u"Gone-Regular"));
    shell::applicationHub().clearDefaultsCaches(false);
    screen->updateAndReload();
    EXPECT_EQ(screen->linkCell()->choice, platform::u16(platform::Font::system(20).name()));
    EXPECT_EQ(shell::theme().font().name(), platform::Font::system(20).name());
    // Only the name falls back; the stored size of 20 still applies.
    EXPECT_EQ(shell::theme().font().pointSize(), 20.0);
}

// Runs the inherited helpers on the "iphone8-12" preset, which brings out the layout before system
// 13.
class FontAndColorBefore13Test : public FontAndColorTest {
protected:
    FontAndColorBefore13Test() : FontAndColorTest("iphone8-12") {}
};

TEST_F(FontAndColorBefore13Test, TheColoursAreOnTheScreenAndTheFourthGroupIsEmpty) {
    // Both switches are on before the first build, so group 1 has all seven rows from the start:
    // three main colours, two switches and a colour under each switch.
    UserDefaults::standard().set(shell::ColorForNotesExclusive, Value(true));
    UserDefaults::standard().set(shell::ColorForProjectsExclusive, Value(true));
    build(screen);
    EXPECT_EQ(labels(*screen, 1), (std::vector<std::u16string>{
                                      u"Text Color", u"Background Color", u"Editor/Cursor/Selection Color",
                                      u"Color for Notes", u"Note Color", u"Color for Projects", u"Project Color"}));
    EXPECT_EQ(labels(*screen, 2), (std::vector<std::u16string>{u"Colored Tags", u"Format Tags"}));
    // The empty group keeps its place, so the tint group is section 4 in both layouts.
    EXPECT_TRUE(labels(*screen, 3).empty());
    EXPECT_FALSE(screen->titleForHeader(screen->tableView(), 3));
    EXPECT_FALSE(footer(*screen, 3));
    EXPECT_EQ(footer(*screen, 4), u"Tint Cursor: For cursor, text selection, etc.");

    // Off a full-screen tablet the refresh waits for Close.
    const int tint = 2;
    auto& slider = controlAt<platform::Slider>(*screen, 4, tint);
    slider.setValue(2.0f);
    // The action is sent by hand after the value is set, to stand for a user's drag of the slider.
    slider.sendActions(platform::ControlEvent::ValueChanged);
    EXPECT_TRUE(screen->clearDefaultsCaches());
    EXPECT_FLOAT_EQ(static_cast<float>(UserDefaults::standard().real(shell::SecondaryBrightnessDefaultsKey)), 2.0f);
}

}  // namespace
}  // namespace settings
