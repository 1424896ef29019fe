// The theme of the hub: fonts, line height, colours and shades.

#include <gtest/gtest.h>

#include "platform/graphics/fixed_metrics_engine.hpp"
#include "platform/graphics/font_catalogue.hpp"
#include "platform/graphics/graphics_environment.hpp"
#include "platform/ui/application.hpp"
#include "platform/ui/window.hpp"
#include "shell/color_defaults.hpp"
#include "shell/defaults_keys.hpp"
#include "shell/testing/hub_test_support.hpp"

namespace shell {
namespace {

using platform::Color;
using platform::Face;

// The family is the text before the first hyphen, so "Avenir-MediumItalic" belongs to "Avenir";
// without a hyphen find gives npos and the whole name is its own family. The other values are the
// same for each face, so tests tell faces apart by name and family alone.
Face face(std::string name) {
    std::string family = name.substr(0, name.find('-'));
    return {name, family, "Regular", 400, false};
}

class ThemeTest : public HubTest {
protected:
    explicit ThemeTest(std::string_view preset = "iphone8-12") : HubTest(preset) {}

    // Only these fonts are installed; text metrics are the fixed engine's
    // (line height 1.25 × the size).
    void installFonts(std::vector<std::string> names) {
        std::vector<Face> faces;
        for (auto& name : names) faces.push_back(face(name));
        // Replaces the graphics environment of the test's platform context. An empty list leaves
        // no face installed while the metrics still answer, which is what the leading tests use.
        platformContext().setExtension(std::make_unique<platform::GraphicsEnvironment>(
            std::make_shared<platform::ListFontCatalogue>(faces), std::make_shared<platform::FixedMetricsEngine>()));
    }
    // Writes the defaults only; a hub that has already read its fonts keeps them until
    // clearDefaultsCaches.
    void storeFont(std::u16string name, double size) {
        defaults().set(FontNameDefaultsKey, name);
        defaults().set(FontSizeDefaultsKey, size);
    }
};

// Shades are blended in floating point, so they are compared with a tolerance instead of exactly.
// The colour must have RGBA components, since the optional is dereferenced.
void expectNear(const Color& color, platform::Rgba expected) {
    platform::Rgba c = *color.rgba();
    EXPECT_NEAR(c.red, expected.red, 1e-9);
    EXPECT_NEAR(c.green, expected.green, 1e-9);
    EXPECT_NEAR(c.blue, expected.blue, 1e-9);
    EXPECT_NEAR(c.alpha, expected.alpha, 1e-9);
}

struct FontExpectation {
    std::string name;
    double size;
};

void expectFont(const platform::Font& font, const FontExpectation& expected, const char* which) {
    EXPECT_EQ(font.name(), expected.name) << which;
    EXPECT_EQ(font.pointSize(), expected.size) << which;
}

TEST_F(ThemeTest, DerivedFontsSearchTheNameThenTheFamily) {
    installFonts({"Avenir-Medium", "Avenir-Heavy", "Avenir-Light", "Avenir-MediumItalic"});
    storeFont(u"Avenir-Medium", 16.5);
    auto hub = makeHub();
    // Only the base font keeps the fraction: from 16.5 the derived fonts come out at 16, and the
    // project font, two points larger, at 18.
    expectFont(hub->font(), {"Avenir-Medium", 16.5}, "font");
    expectFont(hub->projectFont(), {"Avenir-Heavy", 18}, "project");      // on the family
    expectFont(hub->lightFont(), {"Avenir-Light", 16}, "light");          // on the family
    expectFont(hub->italicFont(), {"Avenir-MediumItalic", 16}, "italic");  // on the name
    expectFont(hub->highFont(), {"Avenir-Medium", 16}, "high");           // no candidate: the stored name
}

TEST_F(ThemeTest, NameWithoutHyphenSkipsTheFamilyCandidates) {
    installFonts({"Plain", "Plain-Heavy", "Plain-Semibold"});
    storeFont(u"Plain", 16);
    auto hub = makeHub();
    // The weight is looked for on the full stored name, "Plain" plus "-Semibold", so this
    // candidate needs no hyphen in that name.
    expectFont(hub->highFont(), {"Plain-Semibold", 16}, "high");
    // "Plain-Heavy" is a family candidate only: the stored name at 18 points instead.
    expectFont(hub->projectFont(), {"Plain", 18}, "project");
}

TEST_F(ThemeTest, MissingFontFallsBackToTheSystemFontAndDerivedFontsAreNeverAbsent) {
    installFonts({"DejaVuSans", "DejaVuSans-Bold", "DejaVuSans-Oblique"});
    auto hub = makeHub();   // "SFUIText-Medium" at 16
    expectFont(hub->font(), {"DejaVuSans", 16}, "font");
    expectFont(hub->projectFont(), {"DejaVuSans-Bold", 18}, "project");
    expectFont(hub->highFont(), {"DejaVuSans-Bold", 16}, "high");
    // No candidate exists and the stored name names no font either: the base font at that size.
    expectFont(hub->lightFont(), {"DejaVuSans", 16}, "light");
    // The installed "DejaVuSans-Oblique" is not among the italic candidates, so the plain face is
    // used.
    expectFont(hub->italicFont(), {"DejaVuSans", 16}, "italic");
}

TEST_F(ThemeTest, FontsStayCachedUntilClearDefaultsCaches) {
    installFonts({"DejaVuSans", "DejaVuSans-Bold"});
    auto hub = makeHub();
    EXPECT_EQ(hub->font().pointSize(), 16);
    EXPECT_EQ(hub->projectFont().pointSize(), 18);
    defaults().set(FontSizeDefaultsKey, 20);
    // The store already says 20, but both cached fonts stand until the clear; then the project
    // font follows the new base, 20 + 2 = 22.
    EXPECT_EQ(hub->font().pointSize(), 16);
    hub->clearDefaultsCaches(false);
    EXPECT_EQ(hub->font().pointSize(), 20);
    EXPECT_EQ(hub->projectFont().pointSize(), 22);
}

TEST_F(ThemeTest, LeadingOnAPhoneDropsTheMultipleInLandscape) {
    installFonts({});
    auto hub = makeHub();
    double h = 20;   // 1.25 × 16
    // The multiple passes through float, and 1.1 as a float differs from the double 1.1 by far
    // more than EXPECT_DOUBLE_EQ tolerates, so the expectation needs the same cast.
    EXPECT_DOUBLE_EQ(hub->leading(), static_cast<float>(1.1) * h);
    platform::Application::shared().rotate(platform::Orientation::LandscapeLeft);
    // No cache is cleared between the two calls, so leading has to take the orientation into
    // account on each call.
    EXPECT_DOUBLE_EQ(hub->leading(), h);

    // A multiple of at most 1 applies in every orientation.
    defaults().set(LineHeightMultipleDefaultsKey, 0.9);
    hub->clearDefaultsCaches(false);
    // Still in landscape: 0.9 × 20 gives about 18, where a multiple above 1 would have left 20.
    EXPECT_DOUBLE_EQ(hub->leading(), static_cast<float>(0.9) * h);
}

class PadThemeTest : public ThemeTest {
protected:
    PadThemeTest() : ThemeTest("ipad-12") {}
};

TEST_F(PadThemeTest, LeadingOnATabletKeepsTheMultipleInFullScreenOnly) {
    installFonts({});
    // A tablet's built-in multiple is 1.3, against 1.1 on the phone; 1.3 × 20 gives about 26
    // points.
    double multiple = static_cast<double>(static_cast<float>(1.3)) * 20;
    auto fullScreen = makeHub();   // not in a window: counts as full screen
    auto split = makeHub();
    auto window = std::make_shared<platform::Window>(platform::Rect(0, 0, 400, 1024));
    // At 400 points the window is narrower than the tablet's 768-point portrait screen, so this
    // hub counts as sharing the screen.
    window->setRootViewController(split);

    EXPECT_DOUBLE_EQ(fullScreen->leading(), multiple);
    // A shared screen alone does not drop the multiple; it takes landscape as well, so the two
    // hubs differ only after the rotation.
    EXPECT_DOUBLE_EQ(split->leading(), multiple);
    platform::Application::shared().rotate(platform::Orientation::LandscapeRight);
    EXPECT_DOUBLE_EQ(fullScreen->leading(), multiple);
    EXPECT_DOUBLE_EQ(split->leading(), 20);
}

TEST_F(ThemeTest, ColoursComeFromTheStoreElseTheirBuiltInValues) {
    defaults().set(InkColorDefaultsKey, archivedColor(Color::rgba(0.3, 0.2, 0.1, 1)));
    defaults().set(PaperColorDefaultsKey, platform::Bytes{'n', 'o', 't'});   // does not unarchive
    defaults().set(DarkPaperColorDefaultsKey, u"a string");
    auto hub = makeHub();
    EXPECT_EQ(hub->inkColor(), Color::rgba(0.3, 0.2, 0.1, 1));
    EXPECT_EQ(hub->paperColor(), Color::rgba(252 / 255.0, 251 / 255.0, 250 / 255.0, 1));
    EXPECT_EQ(hub->darkPaperColor(), Color::rgba(29 / 255.0, 31 / 255.0, 33 / 255.0, 1));
    EXPECT_EQ(hub->darkInkColor(), Color::rgba(1, 1, 1, 1));
    EXPECT_EQ(hub->editorColor(), Color::rgba(0.862745, 0.0784313, 0.2352941, 1));
    EXPECT_EQ(hub->darkEditorColor(), Color::rgba(0.862745, 0.0784313, 0.2352941, 1));
    EXPECT_EQ(hub->highlightColor(), Color::systemRed());
}

TEST_F(ThemeTest, ShadesLieBetweenPaperAndInk) {
    defaults().set(InkColorDefaultsKey, archivedColor(Color::rgba(0, 0, 0, 1)));
    defaults().set(PaperColorDefaultsKey, archivedColor(Color::rgba(1, 1, 1, 1)));
    defaults().set(DarkInkColorDefaultsKey, archivedColor(Color::rgba(1, 0.5, 0, 1)));
    defaults().set(DarkPaperColorDefaultsKey, archivedColor(Color::rgba(0, 0.5, 1, 1)));
    // The weight of the ink is brightness × fraction, held to 0..1, and each component is paper +
    // weight × (ink − paper). With 0.25 the dark red is 0 + 0.25 × 1 = 0.25 and the dark blue 1 −
    // 0.25 = 0.75; 3.0 × 0.5 = 1.5 counts as 1, and 0.5 × −1 as 0.
    struct Case {
        double brightness, fraction;
        Color light, dark;
    } cases[] = {
        {1.0, 0, Color::rgba(1, 1, 1, 1), Color::rgba(0, 0.5, 1, 1)},
        {1.0, 1, Color::rgba(0, 0, 0, 1), Color::rgba(1, 0.5, 0, 1)},
        {1.0, 0.25, Color::rgba(0.75, 0.75, 0.75, 1), Color::rgba(0.25, 0.5, 0.75, 1)},
        {3.0, 0.5, Color::rgba(0, 0, 0, 1), Color::rgba(1, 0.5, 0, 1)},   // clamped to the ink
        {0.5, -1, Color::rgba(1, 1, 1, 1), Color::rgba(0, 0.5, 1, 1)},    // clamped to the paper
    };
    for (const Case& c : cases) {
        defaults().set(SecondaryBrightnessDefaultsKey, c.brightness);
        // A fresh hub for each row, because a hub keeps the brightness it has read.
        auto hub = makeHub();
        EXPECT_EQ(hub->inkColorByPercent(c.fraction), c.light) << c.brightness << " " << c.fraction;
        EXPECT_EQ(hub->darkInkColorByPercent(c.fraction), c.dark) << c.brightness << " " << c.fraction;
    }
}

TEST_F(ThemeTest, ShadesAndBrightnessChangeOnlyThroughClearDefaultsCaches) {
    auto hub = makeHub();
    Color before = hub->inkColorByPercent(1);
    expectNear(before, *hub->inkColor().rgba());
    defaults().set(InkColorDefaultsKey, archivedColor(Color::rgba(0.5, 0, 0, 1)));
    defaults().set(SecondaryBrightnessDefaultsKey, 0.5);
    EXPECT_EQ(hub->inkColorByPercent(1), before);
    EXPECT_EQ(hub->inkColor(), Color::rgba(0.1, 0.1, 0.1, 1));

    hub->clearDefaultsCaches(false);
    EXPECT_EQ(hub->inkColor(), Color::rgba(0.5, 0, 0, 1));
    // Brightness 0.5: fraction 1 is halfway from the paper to the new ink.
    Color paper = hub->paperColor();
    auto p = *paper.rgba();
    // With the built-in paper the red is 252/255, about 0.988, so halfway to 0.5 is about 0.744.
    expectNear(hub->inkColorByPercent(1),
               {p.red + 0.5 * (0.5 - p.red), p.green + 0.5 * (0 - p.green), p.blue + 0.5 * (0 - p.blue), 1});
}

TEST_F(ThemeTest, KeyboardAppearanceIsReadOnEachCallAndTheBulletIsDropped) {
    auto hub = makeHub();
    EXPECT_EQ(hub->keyboardAppearance(), 0);
    // Unlike the fonts and colours, this setting takes effect with no clearDefaultsCaches in
    // between.
    defaults().set(DarkNightKeyboard, true);
    EXPECT_EQ(hub->keyboardAppearance(), 1);

    hub->setBullet(platform::Image::fromPixels({1, 1}, {0xFF000000u}));
    EXPECT_TRUE(hub->bullet());
    hub->clearDefaultsCaches(false);
    EXPECT_FALSE(hub->bullet());
}

}  // namespace
}  // namespace shell
