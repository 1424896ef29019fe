/*
 * Checks which font, colour and height an outline row gets from its type, its tags and the stored
 * settings. The tests write settings through the fixture, build a section from a line of text and
 * compare the answers with the hub's fonts or the fixture's ink shades. A flag that is set counts
 * at the next call, but a new font name needs the hub's caches cleared first. Two appearances are
 * varied apart: the scope's, under which a colour is resolved, and the screen's, which picks the
 * dark exclusive colours.
 */
#include "outline_view/iphone_document_view_cell_additions.hpp"

#include <gtest/gtest.h>

#include <memory>

#include "outline_view/dark_screen.hpp"
#include "outline_view/testing/row_drawing_fixture_for_tests.hpp"
#include "platform/graphics/font_catalogue.hpp"
#include "platform/graphics/graphics_environment.hpp"
#include "platform/graphics/fixed_metrics_engine.hpp"
#include "platform/testing/graphics/graphics_test_support.hpp"
#include "platform/ui/screen.hpp"

namespace outline_view {
namespace {

using platform::Appearance;
using platform::Color;

class RowStyleTest : public testing::RowDrawingTest {};

// A tag finds its format or colour by its position in this list, so an empty piece must stay. Were
// it dropped from "a,,b", b would move from position 2 to 1 and take another tag's look. Space and
// comma each separate, so "a, b" also has an empty piece in the middle.
TEST_F(RowStyleTest, DefaultTagsKeepEmptyPiecesInTheirPlace) {
    struct Case {
        std::u16string setting;
        std::vector<std::u16string> pieces;
    } cases[] = {
        {u"done high italic", {u"done", u"high", u"italic"}},
        {u"a,,b", {u"a", u"", u"b"}},
        {u"a, b", {u"a", u"", u"b"}},
        {u"", {u""}},
    };
    for (const Case& c : cases) EXPECT_EQ(splitDefaultTags(c.setting), c.pieces) << platform::utf8(c.setting);
    defaults().remove(DefaultTagsKey);
    EXPECT_EQ(defaultTags(), std::vector<std::u16string>{u""}) << "no setting: one empty piece, matching nothing";
}

TEST_F(RowStyleTest, FontFollowsTheTypeAndTaskFormatsBoldBeforeLightBeforeItalic) {
    // Formats go by position, not by the tag's name: high is at 1, so @high alone gives Italic,
    // while @italic at 2 gives Bold. Where several tags match, the order in the line does not
    // matter; Bold wins over Italic either way round.
    storeFormats({u"Default", u"Italic", u"Bold", u"Light", u"Underline"});
    defaults().set(UseFontTagEnabled, true);
    struct Case {
        std::u16string line;
        platform::Font font;
    } cases[] = {
        {u"Project:", hub().projectFont()},
        {u"a note @high", hub().font()},
        {u"- plain task", hub().font()},
        {u"- task @high @italic", hub().highFont()},     // Italic at 1, Bold at 2
        {u"- task @italic @high", hub().highFont()},
        {u"- task @high @low", hub().lightFont()},       // Italic at 1, Light at 3
        {u"- task @high", hub().italicFont()},
        {u"- task @high(7)", hub().italicFont()},        // any value
        {u"- task @High", hub().font()},                 // names are case-sensitive
        {u"- task @italic @done", hub().font()},         // done rows take no format
        {u"- task @underline", hub().font()},
    };
    for (const Case& c : cases) EXPECT_EQ(sectionFont(*section(c.line)), c.font) << platform::utf8(c.line);

    defaults().set(UseFontTagEnabled, false);
    EXPECT_EQ(sectionFont(*section(u"- task @italic")), hub().font());
    defaults().set(UseFontTagEnabled, true);
    // Two formats cover positions 0 and 1, so @italic at position 2 has none.
    storeFormats({u"Default", u"Default"});
    EXPECT_EQ(sectionFont(*section(u"- task @italic")), hub().font())
        << "a position beyond the stored formats counts not";
}

TEST_F(RowStyleTest, NotesTakeTheItalicFaceOfTheFamilyOnlyWhenItHasOne) {
    defaults().set(shell::ItalicFontForNotes, true);
    std::optional<platform::Font> italic = hub().font().italicFace();
    ASSERT_TRUE(italic);
    EXPECT_EQ(sectionFont(*section(u"a note")), italic->withSize(hub().font().pointSize()));
    EXPECT_EQ(sectionFont(*section(u"- a task")), hub().font()) << "only notes";

    // A family with no italic face.
    platformContext().setExtension(std::make_unique<platform::GraphicsEnvironment>(
        std::make_shared<platform::ListFontCatalogue>(platform::testFaces()),
        std::make_shared<platform::FixedMetricsEngine>()));
    // The notes setting is still on, so the only thing that can keep the note upright is the
    // family. The hub caches its font; without the clearing and the name check below, the last
    // line could be testing the old family.
    defaults().set(shell::FontNameDefaultsKey, platform::Value(u"Plain-Regular"));
    hub().clearDefaultsCaches(false);
    ASSERT_EQ(hub().font().name(), "Plain-Regular");
    EXPECT_EQ(sectionFont(*section(u"a note")), hub().font());
}

TEST_F(RowStyleTest, ColourByTypeDoneTintAndExclusiveTypeColours) {
    const Color red = Color::rgba(1, 0, 0), green = Color::rgba(0, 1, 0), blue = Color::rgba(0, 0, 1),
                grey = Color::rgba(0.5, 0.5, 0.5);
    storeTypeColor(shell::ProjectColorDefaultsKey, red);
    storeTypeColor(shell::DarkProjectColorDefaultsKey, green);
    storeTypeColor(shell::NoteColorDefaultsKey, blue);
    storeTypeColor(shell::DarkNoteColorDefaultsKey, grey);
    // The colour is resolved while the scope is alive, because it can be a light/dark pair. The
    // scope sets only the appearance being drawn and leaves the screen as it is.
    auto colorOf = [](std::u16string_view line, Appearance look) {
        platform::AppearanceScope scope(look);
        return sectionColor(*section(line)).resolvedCurrent();
    };

    EXPECT_EQ(colorOf(u"- task", Appearance::Light), ink());
    EXPECT_EQ(colorOf(u"- task", Appearance::Dark), ink(Appearance::Dark));
    EXPECT_EQ(colorOf(u"Project:", Appearance::Light), ink()) << "exclusive colours off";
    EXPECT_EQ(colorOf(u"note", Appearance::Light), inkShadeOf(0.4));
    // The done tint goes before the type's own shade: a done note takes 0.35, not the 0.4 of an
    // open one.
    for (auto line : {u"- task @done", u"Project: @done", u"note @done"})
        EXPECT_EQ(colorOf(line, Appearance::Light), inkShadeOf(0.35)) << platform::utf8(line);
    defaults().set(shell::TintDoneItems, false);
    EXPECT_EQ(colorOf(u"- task @done", Appearance::Light), ink());

    defaults().set(shell::ColorForProjectsExclusive, true);
    defaults().set(shell::ColorForNotesExclusive, true);
    EXPECT_EQ(colorOf(u"Project:", Appearance::Light), red);
    EXPECT_EQ(colorOf(u"note", Appearance::Light), blue);
    EXPECT_EQ(colorOf(u"- task", Appearance::Light), ink()) << "tasks have no colour of their own";

    // The dark colours go by the screen, not by the appearance being drawn.
    defaults().set(shell::DarkColorForProjectsExclusive, true);
    defaults().set(shell::DarkColorForNotesExclusive, true);
    EXPECT_EQ(colorOf(u"Project:", Appearance::Dark), red) << "the screen is light";
    platform::Screen::main().setAppearance(Appearance::Dark);
    EXPECT_EQ(colorOf(u"Project:", Appearance::Light), green);
    EXPECT_EQ(colorOf(u"note", Appearance::Light), grey);
    // The screen is still dark and the dark flag still on, yet the dark-screen test now fails, so
    // the choice falls to the light key, whose flag was set above.
    defaults().set(shell::SystemDarkModeOption, false);
    EXPECT_EQ(colorOf(u"note", Appearance::Light), blue) << "dark mode switched off";
}

// The device is passed to the fixture's constructor, so tests on an older system need a class of
// their own.
class OldSystemRowStyleTest : public testing::RowDrawingTest {
protected:
    OldSystemRowStyleTest() : RowDrawingTest("iphone8-12") {}
};

TEST_F(OldSystemRowStyleTest, BelowSystem13TheScreenIsNeverDark) {
    platform::Screen::main().setAppearance(Appearance::Dark);
    EXPECT_FALSE(isScreenDark());
    storeTypeColor(shell::DarkNoteColorDefaultsKey, Color::rgba(0, 1, 0));
    // Only the dark flag is on. A screen taken for dark would give green; the plain note shade
    // shows that neither stored colour was used.
    defaults().set(shell::DarkColorForNotesExclusive, true);
    EXPECT_EQ(sectionColor(*section(u"note")).resolvedCurrent(), inkShadeOf(0.4));
}

// The text width is the row's less 16, and less 20 more for each level. At level 2 that is 320 −
// 16 − 40 = 264, or 33 characters, so 34 need two lines: 2 × 20 + 8 = 48.
TEST_F(RowStyleTest, HeightIsTheWrappedContentInTheRowsTextWidthPlusEight) {
    // Fixed metrics at 16 points: 8 points a character, lines of 20.
    struct Case {
        std::u16string line;
        double width, height;
    } cases[] = {
        {u"- short", 320, 28},
        {u"- ", 320, 28},                                     // empty: one line
        {u"", 320, 28},
        {u"- " + std::u16string(38, u'x'), 320, 28},          // 304 = 320 − 16 fits
        {u"- " + std::u16string(39, u'x'), 320, 48},
        {u"\t\t- " + std::u16string(34, u'x'), 320, 48},      // 264 wide at level 2
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(platform::utf8(c.line));
        EXPECT_EQ(sizeThatFits(*section(c.line), {c.width, 1e9}), (platform::Size{c.width, c.height}));
    }
    // A project is measured as drawn, with its colon: content that just fits
    // one line takes two once the colon is added, so its last word is not cut off.
    const platform::Font projectFont = hub().projectFont();
    const double perChar = projectFont.pointSize() / 2;
    const auto fitting = static_cast<std::size_t>((320 - 16) / perChar);
    // "word " counts for 5 characters, so the content fills the line exactly and the colon goes
    // one over. The space gives the wrapping a place to break. The second project has one p fewer,
    // which leaves room for the colon.
    auto project = section(u"word " + std::u16string(fitting - 5, u'p') + u":");
    // The content leaves the colon out, so measuring it in place of the written line would give
    // one line here.
    ASSERT_EQ(project->content().size(), fitting);
    EXPECT_EQ(sizeThatFits(*project, {320, 1e9}).height, 2 * projectFont.lineHeight() + 8);
    auto fits = section(u"word " + std::u16string(fitting - 6, u'p') + u":");
    EXPECT_EQ(sizeThatFits(*fits, {320, 1e9}).height, projectFont.lineHeight() + 8);
}

}  // namespace
}  // namespace outline_view
