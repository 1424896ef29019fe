/*
 * Checks the hexadecimal conversions, the component getters and the light/dark pairing. The plain
 * tests set up no UI context; the two fixtures differ only in the device preset they hand to their
 * base, and that decides whether the pairing gives a dynamic colour or the light one.
 */
#include "shell/color_helpers.hpp"

#include <gtest/gtest.h>

#include "platform/testing/ui/ui_test_context.hpp"

namespace shell {
namespace {

using platform::Appearance;
using platform::AppearanceScope;
using platform::Color;

TEST(ColorHelpers, HexStringOfColors) {
    struct Case {
        Color color;
        std::u16string hex;
    } cases[] = {
        {Color::rgba(1, 0, 0), u"FF0000"},
        {Color::white(0.5), u"808080"},   // a grey gives its level three times; 127.5 rounds up
        {Color::rgba(0, 0, 0), u"000000"},
        {Color::rgba(1, 1, 1, 0.2), u"FFFFFF"},   // alpha is left out
        {Color::rgba(0.1, 0.2, 0.3), u"1A334D"},
        {Color::rgba(1.5, -0.5, 2), u"FF00FF"},   // clamped, not wrapped into the next channel
    };
    for (const Case& c : cases) EXPECT_EQ(hexStringFromColorNoAlpha(c.color), c.hex);
    // The number is checked apart from the text: 1.5 and 2 end at FF and -0.5 at 00, with no
    // borrow or carry between channels.
    EXPECT_EQ(rgbHex(Color::rgba(1.5, -0.5, 2)), 0xFF00FFu);
}

TEST(ColorHelpers, HexStringsToColors) {
    struct Case {
        std::u16string text;
        std::optional<Color> color;
    } cases[] = {
        {u"FF0000", Color::rgba(1, 0, 0, 1)},
        {u"00ff00", Color::rgba(0, 1, 0, 1)},
        {u"0xFF0000", Color::rgba(1, 0, 0, 1)},   // the prefix does not turn it into RGBA
        {u"  0X0000FF", Color::rgba(0, 0, 1, 1)},
        {u"FF000080", Color::rgba(1, 0, 0, 128 / 255.0)},
        {u"0xFF000080", Color::rgba(1, 0, 0, 128 / 255.0)},
        {u"FF0000zz", Color::rgba(1, 0, 0, 1)},   // scanning stops at the first non-digit
        {u"#FF0000", std::nullopt},
        {u"", std::nullopt},
        {u"xyz", std::nullopt},
        {u"FFF", std::nullopt},
        {u"FF00000", std::nullopt},
        {u"FF0000FF00", std::nullopt},
        {u"0x", std::nullopt},
    };
    // The message narrows each character to a byte, which is enough because the texts in the table
    // are ASCII.
    for (const Case& c : cases) EXPECT_EQ(colorWithHexString(c.text), c.color) << std::string(c.text.begin(), c.text.end());
}

TEST(ColorHelpers, HexRoundTripsThroughText) {
    // 0x000000 and 0x0080FF need their leading zeros in the text; without them fewer than six
    // digits would be read and no colour would come back.
    for (std::uint32_t hex : {0x000000u, 0x123456u, 0xABCDEFu, 0xFFFFFFu, 0x0080FFu}) {
        auto color = colorWithHexString(hexStringFromColorNoAlpha(colorWithRGBHex(hex)));
        // Stops the test here, since the next line dereferences the optional.
        ASSERT_TRUE(color);
        EXPECT_EQ(rgbHex(*color), hex);
    }
}

TEST(ColorHelpers, ComponentsOfGreyAndRgbColors) {
    // -1 lies outside the expected components, so a place left unwritten shows in the comparison.
    double r = -1, g = -1, b = -1, a = -1;
    EXPECT_TRUE(red(Color::white(0.25, 0.5), &r, &g, &b, &a));
    EXPECT_EQ((std::vector<double>{r, g, b, a}), (std::vector<double>{0.25, 0.25, 0.25, 0.5}));
    // Null places are skipped without disturbing the others: only green and alpha are written
    // here.
    EXPECT_TRUE(red(Color::rgba(0.1, 0.2, 0.3, 0.4), nullptr, &g, nullptr, &a));
    EXPECT_DOUBLE_EQ(g, 0.2);
    EXPECT_DOUBLE_EQ(a, 0.4);
    EXPECT_DOUBLE_EQ(blue(Color::rgba(0.1, 0.2, 0.3)), 0.3);
    EXPECT_EQ(colorSpaceModel(Color::white(1)), 0);
    EXPECT_EQ(colorSpaceModel(Color::rgba(1, 1, 1)), 1);
}

class DynamicColorTest : public platform::UiTestContext {
protected:
    // The preset is a parameter so that a derived fixture can choose an older system; the default
    // sits exactly on the threshold of 13.
    explicit DynamicColorTest(std::string_view preset = "iphoneX-13") : UiTestContext(preset) {}
};

TEST_F(DynamicColorTest, PairResolvesByAppearance) {
    Color light = Color::rgba(1, 1, 1), dark = Color::rgba(0, 0, 0);
    Color pair = dm_colorWithColorLight(light, dark);
    EXPECT_EQ(pair.resolved(Appearance::Light), light);
    EXPECT_EQ(pair.resolved(Appearance::Dark), dark);
    // The pair was made before this scope began, so black here shows that its components are
    // resolved when read, not when the pair is made.
    AppearanceScope inDark(Appearance::Dark);
    EXPECT_EQ(rgbHex(pair), 0x000000u);
}

TEST_F(DynamicColorTest, WithoutDarkColorBothAppearancesAreLight) {
    Color light = Color::rgba(0.5, 0.2, 0.1);
    Color pair = dm_colorWithColorLight(light, std::nullopt);
    EXPECT_EQ(pair.resolved(Appearance::Light), light);
    EXPECT_EQ(pair.resolved(Appearance::Dark), light);
}

class OldSystemColorTest : public DynamicColorTest {
protected:
    // System 12 is just below the threshold, so systemHasDynamicColors answers no.
    OldSystemColorTest() : DynamicColorTest("iphone8-12") {}
};

TEST_F(OldSystemColorTest, BeforeDynamicColorsTheLightColorItself) {
    Color light = Color::rgba(1, 1, 1);
    Color result = dm_colorWithColorLight(light, Color::rgba(0, 0, 0));
    // Comparing with the light colour is not enough: the result must also not be a dynamic wrapper
    // around it.
    EXPECT_FALSE(result.isDynamic());
    EXPECT_EQ(result, light);
}

}  // namespace
}  // namespace shell
