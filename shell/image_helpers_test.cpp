/*
 * Checks colorizeImage on a small half-opaque image: the shape takes the new colour, the clear
 * part stays clear, and pixel size and scale carry over at scales 1 and 2.
 */
#include "shell/image_helpers.hpp"

#include <gtest/gtest.h>

#include "platform/testing/test_context.hpp"

namespace shell {
namespace {

using platform::Color;
using platform::Image;

// A 4 × 2 pixel image: the left half opaque blue, the right half transparent.
Image halfOpaque(double scale) {
    std::vector<std::uint32_t> pixels;
    // Each row is two pixels of full alpha and full blue, then two of zero.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) pixels.push_back(x < 2 ? 0xFF0000FFu : 0x00000000u);
    return Image::fromPixels({4, 2}, std::move(pixels), scale);
}

TEST(ColorizeImage, NoImageGivesNone) { EXPECT_FALSE(colorizeImage(std::nullopt, Color::rgba(1, 0, 0))); }

TEST(ColorizeImage, FillsTheShapeAndKeepsTheScale) {
    for (double scale : {1.0, 2.0}) {
        Image source = halfOpaque(scale);
        auto tinted = colorizeImage(source, Color::rgba(1, 0, 0));
        ASSERT_TRUE(tinted);
        EXPECT_EQ(tinted->scale(), scale);
        EXPECT_EQ(tinted->pixelSize().width, 4);
        EXPECT_EQ(tinted->pixelSize().height, 2);
        EXPECT_EQ(tinted->size().width, source.size().width);
        for (int y = 0; y < 2; ++y) {
            // The source was pure blue, so red 1 with blue 0 shows that the tint replaces the
            // colour instead of blending with it.
            EXPECT_EQ(tinted->pixel(0, y), (platform::Rgba{1, 0, 0, 1})) << scale;
            EXPECT_EQ(tinted->pixel(1, y), (platform::Rgba{1, 0, 0, 1})) << scale;
            EXPECT_EQ(tinted->pixel(2, y).alpha, 0) << scale;
            EXPECT_EQ(tinted->pixel(3, y).alpha, 0) << scale;
        }
    }
}

}  // namespace
}  // namespace shell
