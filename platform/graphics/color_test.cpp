#include "platform/graphics/color.hpp"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(ColorTest, DynamicColoursResolveWithTheCurrentAppearance) {
    Color pair = Color::dynamic(Color::rgba(1, 1, 1), Color::white(0.1));
    EXPECT_EQ(*pair.rgba(), (Rgba{1, 1, 1, 1}));
    EXPECT_EQ(pair.space(), Color::Space::RGB);
    {
        AppearanceScope dark(Appearance::Dark);
        EXPECT_EQ(*pair.rgba(), (Rgba{0.1, 0.1, 0.1, 1}));
        EXPECT_EQ(pair.space(), Color::Space::Monochrome);
        {
            AppearanceScope light(Appearance::Light);
            EXPECT_EQ(pair.resolvedCurrent(), Color::rgba(1, 1, 1));
        }
        EXPECT_EQ(pair.resolvedCurrent(), Color::white(0.1));
    }
    EXPECT_EQ(pair.resolved(Appearance::Dark), Color::white(0.1));
    // A pair built from pairs keeps the matching variant of each.
    Color nested = Color::dynamic(pair, pair);
    EXPECT_EQ(nested.resolved(Appearance::Light), Color::rgba(1, 1, 1));
    EXPECT_EQ(nested.resolved(Appearance::Dark), Color::white(0.1));
}

TEST(ColorTest, HsbConversions) {
    struct Case { Color color; Hsba expected; } cases[] = {
        {Color::rgba(1, 0, 0), {0, 1, 1, 1}},
        {Color::rgba(0, 1, 0, 0.5), {1.0 / 3, 1, 1, 0.5}},
        {Color::rgba(0, 0, 0.5), {2.0 / 3, 1, 0.5, 1}},
        {Color::white(0.4), {0, 0, 0.4, 1}},   // achromatic: hue 0
        {Color::rgba(0, 0, 0), {0, 0, 0, 1}},
    };
    for (const auto& c : cases) {
        Hsba h = c.color.hsba();
        EXPECT_NEAR(h.hue, c.expected.hue, 1e-9);
        EXPECT_NEAR(h.saturation, c.expected.saturation, 1e-9);
        EXPECT_NEAR(h.brightness, c.expected.brightness, 1e-9);
        EXPECT_EQ(h.alpha, c.expected.alpha);
    }
    for (double hue : {0.0, 0.1, 0.35, 0.5, 0.7, 0.95}) {
        Hsba back = Color::hsb(hue, 0.6, 0.8).hsba();
        EXPECT_NEAR(back.hue, hue, 1e-9);
        EXPECT_NEAR(back.saturation, 0.6, 1e-9);
        EXPECT_NEAR(back.brightness, 0.8, 1e-9);
    }
    EXPECT_EQ(Color::hsb(1.0, 1, 1), Color::rgba(1, 0, 0));   // the hue wraps
}

TEST(ColorTest, ValuesRoundTripAndRejectGarbage) {
    for (const Color& c : {Color::rgba(0.1, 0.2, 0.3, 0.4), Color::white(0.5, 1), Color::systemRed(), Color::clear()}) {
        auto back = Color::fromValue(c.toValue());
        ASSERT_TRUE(back);
        EXPECT_EQ(*back, c);
    }
    EXPECT_FALSE(Color::fromValue(Value(u"red")));
    EXPECT_FALSE(Color::fromValue(Value(Dict{{"space", 1}, {"red", 1}})));
    EXPECT_FALSE(Color::fromValue(Value(Dict{{"space", 7}, {"alpha", 1}})));
    EXPECT_FALSE(Color::fromValue(Value(Dict{{"light", Color::white(1).toValue()}})));
}

TEST(ColorTest, EqualityComparesSpaceComponentsAndVariants) {
    EXPECT_EQ(Color::white(0.5), Color::white(0.5));
    EXPECT_NE(Color::white(0.5), Color::rgba(0.5, 0.5, 0.5));   // same look, other space
    EXPECT_NE(Color::systemRed(), Color::systemRed().resolved(Appearance::Light));
    EXPECT_EQ(Color::systemGrey6(), Color::systemGrey6());
    EXPECT_EQ(Color(), Color::clear());
}

}  // namespace
}  // namespace platform
