/*
 * Checks the gradient bar at two levels: the gradient it stores and the drawing it issues. The
 * drawing cases call draw directly on a recording context and need no window. The redraw case does
 * use one, because settling it clears the pending display flag that the case then watches.
 */
#include "settings/color_picker/wm_color_picker_wheel_gradient_view.hpp"

#include <memory>

#include <gtest/gtest.h>

#include "platform/graphics/recording_context.hpp"
#include "platform/testing/ui/ui_test_context.hpp"
#include "platform/ui/window.hpp"

namespace settings {
namespace {

using platform::Color;
using platform::Rect;

class WMColorPickerWheelGradientViewTest : public platform::UiTestContext {};

TEST_F(WMColorPickerWheelGradientViewTest, TheGradientWaitsForBothEndsAndKeepsOnlyTheirRGB) {
    WMColorPickerWheelGradientView bar(Rect(10, 20, 200, 40));
    bar.setColor1(Color::rgba(1, 0, 0, 0.5));
    EXPECT_FALSE(bar.gradient());
    platform::RecordingContext before;
    bar.draw(before, bar.bounds());
    EXPECT_TRUE(before.ops().empty()) << "one end alone draws nothing";

    // White at level 0.5 becomes (0.5, 0.5, 0.5), and its alpha of 0.25 is replaced by 1.
    bar.setColor2(Color::white(0.5, 0.25));
    ASSERT_TRUE(bar.gradient());
    EXPECT_EQ(bar.gradient()->start, Color::rgba(1, 0, 0, 1));
    EXPECT_EQ(bar.gradient()->end, Color::rgba(0.5, 0.5, 0.5, 1));
    EXPECT_EQ(bar.color1(), Color::rgba(1, 0, 0, 0.5)) << "the ends are kept as given";
}

TEST_F(WMColorPickerWheelGradientViewTest, DrawsOneHorizontalGradientClippedToItsSizeAndNotExtended) {
    WMColorPickerWheelGradientView bar(Rect(10, 20, 200, 40));
    bar.setColor1(Color::rgba(0, 0, 1));
    bar.setColor2(Color::rgba(0, 1, 0));
    platform::RecordingContext context;
    bar.draw(context, bar.bounds());

    auto gradients = context.opsOf<platform::GradientOp>();
    ASSERT_EQ(gradients.size(), 1u);
    const platform::GradientOp& op = gradients.front();
    EXPECT_EQ(op.c0, Color::rgba(0, 0, 1));
    EXPECT_EQ(op.c1, Color::rgba(0, 1, 0));
    EXPECT_EQ(op.s0, 0);
    EXPECT_EQ(op.s1, 1);
    // Points and clip are in the bar's own coordinates, so its frame origin of (10, 20) must not
    // appear in them.
    EXPECT_EQ(op.from, (platform::Point{0, 0}));
    EXPECT_EQ(op.to, (platform::Point{200, 0}));
    EXPECT_FALSE(op.extendBefore);
    EXPECT_FALSE(op.extendAfter);
    EXPECT_EQ(op.clip, Rect(0, 0, 200, 40));
}

TEST_F(WMColorPickerWheelGradientViewTest, OnlyANewColourRebuildsAndRedraws) {
    auto window = std::make_shared<platform::Window>(Rect(0, 0, 320, 200));
    auto bar = std::make_shared<WMColorPickerWheelGradientView>(Rect(10, 20, 200, 40));
    window->addSubview(bar);
    bar->setColor1(Color::rgba(1, 0, 0));
    bar->setColor2(Color::rgba(0, 0, 0));
    // Setting the ends has marked the bar for display. That has to be worked off first, or the
    // checks below could not tell an old request from a new one.
    settle();
    ASSERT_FALSE(bar->needsDisplay());

    bar->setColor1(Color::rgba(1, 0, 0));
    bar->setColor2(Color::rgba(0, 0, 0));
    EXPECT_FALSE(bar->needsDisplay()) << "the colours it holds are ignored";

    // Changing one end is enough, since the other is still held.
    bar->setColor2(Color::rgba(0, 0, 0.5));
    EXPECT_TRUE(bar->needsDisplay());
    EXPECT_EQ(bar->gradient()->end, Color::rgba(0, 0, 0.5));
}

}  // namespace
}  // namespace settings
