/*
 * Draws single rows into a recording context and checks which fills, texts and images come out, in
 * what order, where and in which colours. A line of text becomes a section, the cell combines it
 * with the stored settings, and the recorded operations are then picked out by kind. Fills are in
 * painting order, the paper first and tag colours or selection tints over it. The fixture's one
 * cell is reused from draw to draw, so its selected and edited states last until a test resets
 * them. Redrawing after a change is tested apart, with a cell in a window.
 */
#include "outline_view/iphone_document_view_cell.hpp"

#include <gtest/gtest.h>

#include <memory>

#include "model/task_symbol_choices.hpp"
#include "outline_view/iphone_document_view_cell_additions.hpp"
#include "outline_view/testing/row_drawing_fixture_for_tests.hpp"
#include "platform/graphics/image.hpp"
#include "platform/graphics/recording_context.hpp"
#include "platform/ui/screen.hpp"
#include "platform/ui/window.hpp"

namespace outline_view {
namespace {

using platform::Appearance;
using platform::Color;
using platform::Rect;

class RowCellDrawingTest : public testing::RowDrawingTest {
protected:
    // A row of 320 × 28 points: one line of the 16-point base font.
    platform::RecordingContext drawRow(std::u16string_view line, Appearance look = Appearance::Light) {
        // Only the section is replaced; selection and editing carry over from the draw before. The
        // look given here governs how colour pairs resolve and does not touch the screen's
        // appearance, which tests set separately.
        cell.setSection(section(line));
        platform::AppearanceScope scope(look);
        platform::RecordingContext context;
        cell.draw(context, cell.bounds());
        return context;
    }
    // The order is kept because tests rely on it: the first colour is the paper, index 1 the first
    // fill over it, and the last one is what shows.
    static std::vector<Color> fillColors(const platform::RecordingContext& context) {
        std::vector<Color> colors;
        for (const auto& op : context.opsOf<platform::FillRectOp>()) colors.push_back(op.color);
        return colors;
    }
    static Color paper() { return hub().paperColor(); }
    // The colour of the tinted symbol's most opaque pixel.
    static Color symbolColor(const platform::ImageOp& op) {
        const platform::SizeI size = op.image.pixelSize();
        // Pixels at a symbol's edge can be partly transparent, so the most opaque one stands for
        // the tint. The comparison is strict, so the first of equal pixels is kept, and an image
        // that is transparent throughout gives transparent black.
        platform::Rgba best{0, 0, 0, 0};
        for (int y = 0; y < size.height; ++y)
            for (int x = 0; x < size.width; ++x)
                if (platform::Rgba pixel = op.image.pixel(x, y); pixel.alpha > best.alpha) best = pixel;
        return Color::rgba(best.red, best.green, best.blue, best.alpha);
    }
    // The shape of an image: its alpha, pixel by pixel.
    static std::vector<int> shape(const platform::Image& image) {
        // Colour is left out so that a tinted symbol can be compared with the untinted image it
        // came from. Alpha is rounded to whole steps of 255: 0.5 gives 127.5 + 0.5 = 128.
        std::vector<int> alphas;
        for (int y = 0; y < image.pixelSize().height; ++y)
            for (int x = 0; x < image.pixelSize().width; ++x)
                alphas.push_back(static_cast<int>(image.pixel(x, y).alpha * 255 + 0.5));
        return alphas;
    }
    static void expectNear(const Color& actual, const Color& expected) {
        // The components are optional, so they are checked before they are read. A failed ASSERT
        // leaves only this helper; the calling test goes on. The tolerance of 0.01 is between two
        // and three steps of an 8-bit channel, enough for colours read back from pixels.
        auto a = actual.rgba(), e = expected.rgba();
        ASSERT_TRUE(a && e);
        EXPECT_NEAR(a->red, e->red, 0.01);
        EXPECT_NEAR(a->green, e->green, 0.01);
        EXPECT_NEAR(a->blue, e->blue, 0.01);
        EXPECT_NEAR(a->alpha, e->alpha, 0.01);
    }

    IPhoneDocumentViewCell cell{Rect(0, 0, 320, 28)};
};

TEST_F(RowCellDrawingTest, ACellIsAnOpaqueViewThatTakesNoTouches) {
    EXPECT_TRUE(cell.opaque());
    EXPECT_FALSE(cell.userInteractionEnabled());
    EXPECT_EQ(IPhoneDocumentViewCell().frame(), Rect::zero());
    // At level 3 the text starts 8 + 3 × 20 = 68 from the row's left edge and stops 8 before its
    // right, so the width loses 76. Above and below it 4 points stay free, which leaves 20 of 28.
    // The row's own origin is added, so the result is in the same coordinates as the rect passed
    // in.
    EXPECT_EQ(IPhoneDocumentViewCell::textRectForSection(*section(u"\t\t\t- x"), Rect(10, 100, 320, 28)),
              Rect(10 + 68, 104, 320 - 76, 20));
    EXPECT_EQ(cell.sizeThatFits({320, 1e9}), (platform::Size{0, 0})) << "no section";
    cell.setSection(section(u"- x"));
    EXPECT_EQ(cell.sizeThatFits({300, 1e9}), sizeThatFits(*cell.section(), {300, 1e9}));
}

TEST_F(RowCellDrawingTest, AnOpenTaskShowsItsSymbolLeftOfTheIndentedText) {
    auto context = drawRow(u"\t\t- walk the dog");
    auto texts = context.opsOf<platform::TextOp>();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, u"walk the dog");
    // Two levels put the text at 8 + 2 × 20 = 48, and the symbol's place is counted back from
    // there.
    EXPECT_EQ(texts[0].origin, (platform::Point{48, 4}));
    EXPECT_EQ(texts[0].style.font, hub().font());
    EXPECT_EQ(texts[0].style.color, ink());
    EXPECT_FALSE(texts[0].style.underline || texts[0].style.strike);

    auto images = context.opsOf<platform::ImageOp>();
    ASSERT_EQ(images.size(), 1u);
    ASSERT_TRUE(platform::Image::named("0A"));
    EXPECT_EQ(images[0].image.size(), platform::Image::named("0A")->size());
    // 48 − 10 − 14 / 1.5 and 4 + 20 × 0.5 − 14 / 1.9, truncated.
    EXPECT_EQ(images[0].rect, Rect(28, 6, 14, 14));
    expectNear(symbolColor(images[0]), ink());
    ASSERT_TRUE(hub().bullet());
    EXPECT_EQ(hub().bullet()->png(), images[0].image.png()) << "the symbol goes through the hub's bullet slot";

    EXPECT_EQ(fillColors(context), std::vector<Color>{paper()}) << "only the paper";

    // Under the row editor, which shows the text, the row keeps its symbol and draws no text.
    cell.setEdited(true);
    auto edited = drawRow(u"\t\t- walk the dog");
    EXPECT_TRUE(edited.opsOf<platform::TextOp>().empty());
    ASSERT_EQ(edited.opsOf<platform::ImageOp>().size(), 1u);
    // The same rect as with the text drawn: the symbol must not jump when the row editor opens
    // over the row.
    EXPECT_EQ(edited.opsOf<platform::ImageOp>()[0].rect, Rect(28, 6, 14, 14));
    cell.setEdited(false);
    EXPECT_EQ(drawRow(u"\t\t- walk the dog").opsOf<platform::TextOp>().size(), 1u);
}

TEST_F(RowCellDrawingTest, TopLevelTasksHaveNoSymbolAndEmptyTasksOnlyTheirSymbol) {
    // By the sum used for deeper levels, a symbol here would start at 8 − 10 − 9.33, left of the
    // row's edge.
    auto topLevel = drawRow(u"- top");
    ASSERT_EQ(topLevel.opsOf<platform::TextOp>().size(), 1u);
    EXPECT_EQ(topLevel.opsOf<platform::TextOp>()[0].origin, (platform::Point{8, 4}));
    EXPECT_TRUE(topLevel.opsOf<platform::ImageOp>().empty());
    EXPECT_TRUE(hub().bullet()) << "the slot is filled all the same";

    auto empty = drawRow(u"\t- ");
    EXPECT_TRUE(empty.opsOf<platform::TextOp>().empty());
    EXPECT_EQ(empty.opsOf<platform::ImageOp>().size(), 1u);

    EXPECT_TRUE(drawRow(u"\tnote").opsOf<platform::ImageOp>().empty()) << "only tasks";
}

TEST_F(RowCellDrawingTest, TheSymbolChoicesAreReadWhenTheCellIsMadeAndStoredByTheSetters) {
    // The setting has to be stored before the cell is made, since the constructor reads it. The
    // fixture's own cell was made before this line ran and so has no choice; such a cell draws
    // image 0.
    defaults().set(model::TaskSymbolChoices::SetNotDoneDefaultsKey, platform::Value(u"3"));
    IPhoneDocumentViewCell chosen;
    EXPECT_EQ(chosen.selectedImageNotDone(), u"3");
    EXPECT_EQ(chosen.selectedImage(), std::nullopt);

    IPhoneDocumentViewCell chooser;
    chooser.setSelectedImage(u"12");
    chooser.setSelectedImageNotDone(u"16");
    const model::TaskSymbolChoices stored = model::TaskSymbolChoices::readFromDefaults();
    EXPECT_EQ(stored.selectedImage, u"12");
    EXPECT_EQ(stored.selectedImageNotDone, u"16");
    EXPECT_EQ(chosen.selectedImageNotDone(), u"3") << "cells made earlier keep what they read";
    EXPECT_EQ(cell.selectedImageNotDone(), std::nullopt);

    // The cell was made without a frame and has no size, so it needs one before its bounds can be
    // drawn.
    chosen.setFrame(Rect(0, 0, 320, 28));
    chosen.setSection(section(u"\t- open"));
    platform::RecordingContext context;
    chosen.draw(context, chosen.bounds());
    ASSERT_EQ(context.opsOf<platform::ImageOp>().size(), 1u);
    EXPECT_EQ(shape(context.opsOf<platform::ImageOp>()[0].image), shape(*platform::Image::named("3A")));
    // Were the two images alike in shape, the check above would pass for the wrong symbol too.
    EXPECT_NE(shape(*platform::Image::named("3A")), shape(*platform::Image::named("0A")));

    // Every choice of the lists has its image; a done choice past 13 has none, and draws none.
    for (int index = 0; index <= 16; ++index) {
        EXPECT_TRUE(platform::Image::named(std::to_string(index) + "A")) << index;
        EXPECT_EQ(platform::Image::named(std::to_string(index) + "B").has_value(), index <= 13) << index;
    }
    chooser.setFrame(Rect(0, 0, 320, 28));
    // An open task takes the image with A after its number, a done one the image with B. 14 exists
    // only as A, so this done row finds no image.
    chooser.setSelectedImage(u"14");
    chooser.setSection(section(u"\t- finished @done"));
    platform::RecordingContext none;
    chooser.draw(none, chooser.bounds());
    EXPECT_TRUE(none.opsOf<platform::ImageOp>().empty());
    // The slot was filled when the open row was drawn above. A row whose image is missing empties
    // it, so no earlier symbol is left behind.
    EXPECT_FALSE(hub().bullet());
}

TEST_F(RowCellDrawingTest, TheLastMatchingColouredDefaultTagFillsTheRowUnlessSelected) {
    const Color red = Color::rgba(1, 0, 0), green = Color::rgba(0, 1, 0), blue = Color::rgba(0, 0, 1);
    // Colour and tag share a position: high is 1 and red, italic 2 and green, low 3 and blue. The
    // paper colour at either end would show up as an extra fill if a wrong position matched.
    storeColors(shell::StoredTagAndColors, {paper(), red, green, blue, paper()});
    const std::u16string line = u"- call @italic @high";   // positions 2 and 1
    EXPECT_EQ(fillColors(drawRow(line)), std::vector<Color>{paper()}) << "colours switched off";
    defaults().set(UseColoredTagEnabled, true);
    // Each matching tag is filled in the order of the default tags, not of the line. @italic is
    // written first, yet green at position 2 is painted after red at 1 and is the one seen.
    EXPECT_EQ(fillColors(drawRow(line)), (std::vector<Color>{paper(), red, green}));
    EXPECT_EQ(fillColors(drawRow(u"- call @low @high(x)")), (std::vector<Color>{paper(), red, blue}));
    EXPECT_EQ(fillColors(drawRow(u"- call @italic @done")), std::vector<Color>{paper()}) << "done rows: no fill";

    cell.setSelected(true);
    // Selection takes the place of the tag fills: red and green go and one tint comes, so three
    // fills become two.
    auto selected = fillColors(drawRow(line));
    ASSERT_EQ(selected.size(), 2u) << "paper and the selection tint only";
    EXPECT_NE(selected[1], green);
    cell.setSelected(false);
    cell.setSecondarySelected(true);
    EXPECT_EQ(fillColors(drawRow(line)).size(), 2u);
    cell.setSecondarySelected(false);
    EXPECT_EQ(fillColors(drawRow(line)).back(), green) << "the tag colour returns";

    // Under the row editor: no selection tint, and the tag colour only when not selected.
    cell.setEdited(true);
    EXPECT_EQ(fillColors(drawRow(line)).back(), green);
    cell.setSelected(true);
    EXPECT_EQ(fillColors(drawRow(line)), std::vector<Color>{paper()});
}

TEST_F(RowCellDrawingTest, ShortArraysAndEmptyTagPiecesFillNothing) {
    const Color red = Color::rgba(1, 0, 0), green = Color::rgba(0, 1, 0), blue = Color::rgba(0, 0, 1);
    defaults().set(UseColoredTagEnabled, true);
    // The pieces are first at 0, an empty one at 1 and second at 2, so @second must give blue.
    // Green would mean that the empty piece had been dropped.
    setDefaultTags(u"first,,second");
    storeColors(shell::StoredTagAndColors, {red, green, blue});
    EXPECT_EQ(fillColors(drawRow(u"- x @second")), (std::vector<Color>{paper(), blue})) << "the third colour";
    EXPECT_EQ(fillColors(drawRow(u"- x @")), std::vector<Color>{paper()}) << "an empty piece matches no tag";

    // One colour covers position 0 only; @second at 2 lies past the end of the array and gets no
    // fill.
    storeColors(shell::StoredTagAndColors, {red});
    EXPECT_EQ(fillColors(drawRow(u"- x @second")), std::vector<Color>{paper()});
    // Position 0 exists this time, so it is the entry itself that cannot be read as a colour. The
    // row then keeps its plain paper.
    storeArray(shell::StoredTagAndColors, {platform::Value(u"not a colour"), platform::Value(u"nor this")});
    EXPECT_EQ(fillColors(drawRow(u"- x @first")), std::vector<Color>{paper()});
    platform::CloudMirroredDefaults(defaults(), platform::CloudKeyValueStore::defaultStore())
        .write(shell::StoredTagAndColors, platform::Value(platform::Bytes{'x'}));
    EXPECT_EQ(fillColors(drawRow(u"- x @first")), std::vector<Color>{paper()}) << "not an archive";
}

TEST_F(RowCellDrawingTest, TheDarkArrayServesOnlyADarkScreenWithItsOwnSwitchOn) {
    const Color red = Color::rgba(1, 0, 0), green = Color::rgba(0, 1, 0);
    // Both arrays hold one colour, for the single tag set below, so red or green tells which array
    // was read.
    storeColors(shell::StoredTagAndColors, {red});
    storeColors(shell::DarkStoredTagAndColors, {green});
    defaults().set(UseColoredTagEnabled, true);
    platform::Screen::main().setAppearance(Appearance::Dark);
    setDefaultTags(u"flag");
    // A dark screen falls back to the light array while the dark switch is off and the light one
    // is on.
    EXPECT_EQ(fillColors(drawRow(u"- x @flag", Appearance::Dark)).back(), red) << "the dark switch is off";
    defaults().set(UseDarkColoredTagEnabled, true);
    EXPECT_EQ(fillColors(drawRow(u"- x @flag", Appearance::Dark)).back(), green);
    defaults().set(UseColoredTagEnabled, false);
    EXPECT_EQ(fillColors(drawRow(u"- x @flag", Appearance::Dark)).back(), green) << "the dark switch alone";
    // The fallback does not work the other way: the dark switch is still on, but a light screen
    // with its own switch off gets no tag colour.
    platform::Screen::main().setAppearance(Appearance::Light);
    EXPECT_EQ(fillColors(drawRow(u"- x @flag")).size(), 1u) << "a light screen reads the light switch";
}

TEST_F(RowCellDrawingTest, SelectionTintsMixTheDarkenedEditorColourIntoThePaper) {
    // Darkening takes 0.15 off each component and stops at 0: 0.65 becomes 0.5, 0.15 becomes 0 and
    // 1 becomes 0.85.
    defaults().set(shell::EditorColorDefaultsKey, platform::Value(shell::archivedColor(Color::rgba(0.65, 0.15, 1))));
    defaults().set(shell::PaperColorDefaultsKey, platform::Value(shell::archivedColor(Color::rgba(1, 1, 1))));
    // The hub caches its base colours, so the new editor and paper colours count only after this.
    hub().clearDefaultsCaches(false);
    cell.setSelected(true);
    // Darkened: 0.5, 0, 0.85; a quarter of the way from white.
    expectNear(fillColors(drawRow(u"- x"))[1], Color::rgba(0.875, 0.75, 0.9625));
    cell.setSelected(false);
    cell.setSecondarySelected(true);
    // The secondary tint goes 0.15 of the way from the paper: red is 1 − 0.15 × 0.5 = 0.925, green
    // 1 − 0.15 = 0.85 and blue 1 − 0.15 × 0.15 = 0.9775.
    expectNear(fillColors(drawRow(u"- x"))[1], Color::rgba(0.925, 0.85, 0.9775));

    // This flag swaps the editor colour for ink shades. It is read at each draw, so the caches
    // need no clearing here.
    defaults().set(shell::TintColorDefaultsKey, true);
    EXPECT_EQ(fillColors(drawRow(u"- x"))[1], inkShadeOf(0.05));
    // Secondary selection is still on, so the 0.1 shade also shows that the main selection wins
    // when both are set.
    cell.setSelected(true);
    EXPECT_EQ(fillColors(drawRow(u"- x"))[1], inkShadeOf(0.1));
    EXPECT_EQ(fillColors(drawRow(u"- x", Appearance::Dark))[1], inkShadeOf(0.1, Appearance::Dark));
}

TEST_F(RowCellDrawingTest, DoneRowsAreStruckThroughAndTakeNoFormat) {
    defaults().set(UseColoredTagEnabled, true);
    defaults().set(UseFontTagEnabled, true);
    // under, at position 1, stands for Underline and red, bold, at 2, for Bold and green. The done
    // row carries both tags and must show none of the four.
    setDefaultTags(u"done under bold");
    storeColors(shell::StoredTagAndColors, {paper(), Color::rgba(1, 0, 0), Color::rgba(0, 1, 0)});
    storeFormats({u"Default", u"Underline", u"Bold"});
    // With the tint off, text, strike and symbol all keep the full ink, and only the line through
    // the text marks the row as done.
    defaults().set(shell::TintDoneItems, false);

    auto done = drawRow(u"\t- finished @under @bold @done");
    EXPECT_EQ(fillColors(done), std::vector<Color>{paper()});
    auto texts = done.opsOf<platform::TextOp>();
    ASSERT_EQ(texts.size(), 2u) << "the text, then the strike-through";
    EXPECT_EQ(texts[0].style.font, hub().font());
    EXPECT_FALSE(texts[0].style.underline);
    EXPECT_TRUE(texts[1].style.strike);
    EXPECT_EQ(texts[1].style.color, ink());
    EXPECT_EQ(texts[1].style.strikeColor, ink());
    expectNear(symbolColor(done.opsOf<platform::ImageOp>().at(0)), ink());

    defaults().set(shell::TintDoneItems, true);
    done = drawRow(u"\t- finished @under @bold @done");
    texts = done.opsOf<platform::TextOp>();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].style.color, inkShadeOf(0.35));
    EXPECT_EQ(texts[1].style.strikeColor, inkShadeOf(0.35));
    expectNear(symbolColor(done.opsOf<platform::ImageOp>().at(0)), inkShadeOf(0.35));

    // Open, the same tags underline and embolden.
    auto open = drawRow(u"\t- open @under @bold");
    // An underline is layered the other way round from a strike: the decorated text comes first
    // and the plain text is drawn over it at the same origin. A strike is drawn last, on top.
    texts = open.opsOf<platform::TextOp>();
    ASSERT_EQ(texts.size(), 2u) << "the underlined text under the plain one";
    EXPECT_TRUE(texts[0].style.underline);
    EXPECT_EQ(texts[0].style.underlineColor, ink());
    EXPECT_FALSE(texts[1].style.underline);
    EXPECT_EQ(texts[0].origin, texts[1].origin);
    EXPECT_EQ(texts[1].style.font, hub().highFont());
}

TEST_F(RowCellDrawingTest, DoneProjectsAndNotesStrikeInTheirExclusiveColourWhenUntinted) {
    const Color red = Color::rgba(1, 0, 0), blue = Color::rgba(0, 0, 1);
    storeTypeColor(shell::ProjectColorDefaultsKey, red);
    storeTypeColor(shell::NoteColorDefaultsKey, blue);
    defaults().set(shell::ColorForProjectsExclusive, true);
    defaults().set(shell::ColorForNotesExclusive, true);
    // The tint has to be off for the type colours to reach the strike. Once it is on again below,
    // the 0.35 shade replaces the note's blue.
    defaults().set(shell::TintDoneItems, false);
    EXPECT_EQ(drawRow(u"Plans: @done").opsOf<platform::TextOp>().at(1).style.strikeColor, red);
    EXPECT_EQ(drawRow(u"remark @done").opsOf<platform::TextOp>().at(1).style.strikeColor, blue);
    defaults().set(shell::TintDoneItems, true);
    EXPECT_EQ(drawRow(u"remark @done").opsOf<platform::TextOp>().at(1).style.strikeColor, inkShadeOf(0.35));
}

TEST_F(RowCellDrawingTest, AProjectShowsItsWrittenLineWithTheColon) {
    // The level tab turns into the indent and is not part of the text. The tag after the colon
    // stays, since the whole written line is shown.
    auto texts = drawRow(u"\tHoliday: @today").opsOf<platform::TextOp>();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, u"Holiday: @today") << "without the level tab and the line feed";
    EXPECT_EQ(texts[0].style.font, hub().projectFont());
    EXPECT_TRUE(drawRow(u"\t").opsOf<platform::TextOp>().empty()) << "an empty note draws no text";
}

TEST_F(RowCellDrawingTest, ChangesAndRefreshesRedrawTheCell) {
    auto window = std::make_shared<platform::Window>(Rect(0, 0, 320, 480));
    auto shown = std::make_shared<IPhoneDocumentViewCell>(Rect(0, 0, 320, 28));
    shown->setSection(section(u"- x"));
    window->addSubview(shown);
    // Lets the draws due from adding the cell happen now, so that they are not counted for the
    // first change.
    settle();
    // Compares the cell's draw count before the change with the count once things have settled.
    // More than one draw also passes.
    auto redraws = [&](auto change) {
        const int before = shown->stats().draws;
        change();
        settle();
        return shown->stats().draws > before;
    };
    EXPECT_TRUE(redraws([&] { shown->setSelected(true); }));
    EXPECT_TRUE(redraws([&] { shown->setSecondarySelected(true); }));
    EXPECT_TRUE(redraws([&] { shown->setEdited(true); }));
    EXPECT_TRUE(redraws([&] { shown->setSection(section(u"- y")); }));
    EXPECT_TRUE(redraws([&] { shown->refreshFromDefaults(); }));
    // Without this case, a cell that redraws at every settling would pass all the checks above.
    EXPECT_FALSE(redraws([] {}));
}

}  // namespace
}  // namespace outline_view
