// The fade gradient, the fade strip that draws it, and the rounded-rectangle path.

#include <cmath>

#include <gtest/gtest.h>

#include "platform/graphics/recording_context.hpp"
#include "platform/testing/ui/ui_test_context.hpp"
#include "platform/ui/window.hpp"
#include "shell/draw_fade_function.hpp"
#include "shell/gradient_fade_view.hpp"
#include "shell/rounded_rect.hpp"

namespace shell {
namespace {

using platform::Color;
using platform::GradientOp;
using platform::Point;
using platform::Rect;
using platform::RecordingContext;

// The tests use 1.571 for a quarter turn, about 0.0002 too much. Over the 44-unit square,
// stretched to a width of 200, that shifts an end by about 0.04, just inside this tolerance.
constexpr double kNear = 0.05;

struct DeviceEnds {
    Point from, to;
};

// The operation is recorded in the coordinates of the 44-unit square, so its own transform has to
// be applied before the ends can be compared with device points.
DeviceEnds deviceEnds(const GradientOp& op) { return {op.transform.apply(op.from), op.transform.apply(op.to)}; }

TEST(DrawFadeFunction, RunsAcrossTheRectangleInTheAnglesDirection) {
    struct Case {
        double angle;
        Point from, to;   // device points, for a 200 × 10 rectangle at (20, 30)
    } cases[] = {
        {0, {20, 30}, {220, 30}},          // left to right
        {-1.571, {220, 30}, {220, 40}},    // top to bottom
        {1.571, {20, 40}, {20, 30}},       // bottom to top
    };
    // The ends come from the top edge of the rotated bounding box. At a quarter turn to the
    // negative side its left corner turns back to the square's (44, 0), which lands at (220, 30);
    // that is why the downward fade runs along the right edge and the upward one along the left.
    for (const Case& c : cases) {
        RecordingContext context;
        DrawFadeFunction(context, Color::rgba(0.2, 0.4, 0.6, 1), 20, 30, 200, 10, c.angle);
        auto gradients = context.opsOf<GradientOp>();
        ASSERT_EQ(gradients.size(), 1u);
        DeviceEnds ends = deviceEnds(gradients[0]);
        EXPECT_NEAR(ends.from.x, c.from.x, kNear) << c.angle;
        EXPECT_NEAR(ends.from.y, c.from.y, kNear) << c.angle;
        EXPECT_NEAR(ends.to.x, c.to.x, kNear) << c.angle;
        EXPECT_NEAR(ends.to.y, c.to.y, kNear) << c.angle;
    }
}

TEST(DrawFadeFunction, FullColourFadesToTransparentAndTheStateIsRestored) {
    RecordingContext context;
    // Two device pixels per point, so the 320 × 10 rectangle has to end at 640 × 20 in the
    // recorded clip.
    context.scale(2, 2);
    platform::AffineTransform before = context.transform();
    DrawFadeFunction(context, Color::rgba(0.2, 0.4, 0.6, 0.8), 0, 0, 320, 10, -1.571);
    auto gradients = context.opsOf<GradientOp>();
    ASSERT_EQ(gradients.size(), 1u);
    const GradientOp& g = gradients[0];
    EXPECT_EQ(g.c0, Color::rgba(0.2, 0.4, 0.6, 0.8));
    // The far end keeps the red, green and blue and drops only the alpha, so the fade does not
    // pass through another colour.
    EXPECT_EQ(g.c1, Color::rgba(0.2, 0.4, 0.6, 0));
    EXPECT_DOUBLE_EQ(g.s0, 0.1);
    EXPECT_DOUBLE_EQ(g.s1, 1.0);
    EXPECT_TRUE(g.extendBefore && g.extendAfter);
    // Clipped to the rectangle, in device pixels.
    ASSERT_TRUE(g.clip);
    EXPECT_NEAR(g.clip->maxX(), 640, kNear);
    EXPECT_NEAR(g.clip->maxY(), 20, kNear);
    EXPECT_EQ(context.transform(), before);
    // Drawing after it is not clipped.
    context.fillRect(Rect(0, 0, 1, 1), Color::rgba(0, 0, 0));
    // The fill comes after the function has returned, so a clip recorded with it would mean an
    // unbalanced save and restore.
    EXPECT_FALSE(context.opsOf<platform::FillRectOp>()[0].clip);
}

TEST(DrawFadeFunction, SquareSnapsToWholeDevicePixels) {
    RecordingContext context;
    context.scale(2, 2);
    // The rectangle has the size of the square, so only the context's scale counts: (1 + 1) × 0.5
    // × √4 = 2 pixels per unit, and round(88) / 2 leaves the side at 44.
    DrawFadeFunction(context, Color::rgba(0, 0, 0), 0, 0, 44, 44, -1.571);
    std::vector<platform::ClipOp> paths;
    for (const auto& clip : context.opsOf<platform::ClipOp>())
        if (clip.kind == platform::ClipOp::Kind::Path) paths.push_back(clip);
    // The clip to the rectangle is filtered out above; what remains is the square's own path.
    ASSERT_EQ(paths.size(), 1u);
    EXPECT_EQ(paths[0].rule, platform::FillRule::EvenOdd);
    Rect square = paths[0].path.transformed(paths[0].transform).bounds();
    EXPECT_NEAR(square.width(), 88, 1e-9);
    EXPECT_NEAR(square.height(), 88, 1e-9);
}

class GradientFadeViewTest : public platform::UiTestContext {
protected:
    // The container is not put into the window here, so each test starts with the strip outside
    // one and can choose when it enters.
    GradientFadeViewTest() : window(std::make_shared<platform::Window>(Rect(0, 0, 320, 480))) {
        strip = std::make_shared<GradientFadeView>(Rect(0, 0, 320, 10));
        container = std::make_shared<platform::View>(Rect(0, 0, 320, 480));
        container->addSubview(strip);
    }

    // Calls draw directly on a recording context, so the result depends neither on a window nor on
    // a pending redraw.
    std::vector<GradientOp> drawStrip() {
        RecordingContext context;
        strip->draw(context, strip->bounds());
        return context.opsOf<GradientOp>();
    }

    std::shared_ptr<platform::Window> window;
    std::shared_ptr<platform::View> container;
    std::shared_ptr<GradientFadeView> strip;
};

TEST_F(GradientFadeViewTest, FadesTheSuperviewsBackgroundDownwardsOrUpwardsWhenFlipped) {
    EXPECT_FALSE(strip->userInteractionEnabled());
    EXPECT_FALSE(strip->opaque());
    Color paper = Color::rgba(0.9, 0.9, 0.8);
    container->setBackgroundColor(paper);

    auto down = drawStrip();
    ASSERT_EQ(down.size(), 1u);
    EXPECT_EQ(down[0].c0, paper);
    DeviceEnds ends = deviceEnds(down[0]);
    // Only the vertical positions are compared, since the downward and the upward fade run along
    // opposite sides of the strip.
    EXPECT_NEAR(ends.from.y, 0, kNear);
    EXPECT_NEAR(ends.to.y, 10, kNear);

    strip->setFlipped(true);
    auto up = drawStrip();
    ASSERT_EQ(up.size(), 1u);
    ends = deviceEnds(up[0]);
    EXPECT_NEAR(ends.from.y, 10, kNear);
    EXPECT_NEAR(ends.to.y, 0, kNear);
}

// Covers both ways to have no colour: a superview without a background, and no superview at all.
TEST_F(GradientFadeViewTest, WithoutABackgroundColourNothingIsDrawn) {
    EXPECT_TRUE(drawStrip().empty());
    GradientFadeView alone(Rect(0, 0, 10, 10));
    RecordingContext context;
    alone.draw(context, alone.bounds());
    EXPECT_TRUE(context.ops().empty());
}

TEST_F(GradientFadeViewTest, RedrawsOnRefreshOnEnteringAWindowAndWhenShown) {
    window->addSubview(container);
    // Settling clears the redraw pending from the first display. The same is done before each
    // later step, so that needsDisplay can only come from the step being tested.
    settle();
    ASSERT_FALSE(strip->needsDisplay());
    strip->refreshFromDefaults();
    EXPECT_TRUE(strip->needsDisplay());
    settle();

    strip->setHidden(true);
    settle();
    strip->setHidden(false);
    EXPECT_TRUE(strip->needsDisplay());
    settle();

    container->removeFromSuperview();
    // The removal is settled on its own, so the strip really enters the window anew on the next
    // line.
    settle();
    window->addSubview(container);
    EXPECT_TRUE(strip->needsDisplay());
}

TEST(RoundedRect, ClosedPathAroundTheRectangleWithRoundCorners) {
    // The radius comes first, then x, y, width and height: radius 8 around a 100 × 50 rectangle at
    // (10, 20).
    platform::Path path = CGContextAddRoundedRect(8, 10, 20, 100, 50);
    ASSERT_EQ(path.subpaths().size(), 1u);
    const auto& outline = path.subpaths()[0];
    EXPECT_TRUE(outline.closed);
    EXPECT_EQ(outline.points.front().x, 10);
    // The outline starts on the left edge, one radius below the top: 20 + 8 = 28.
    EXPECT_EQ(outline.points.front().y, 28);
    Rect bounds = path.bounds();
    EXPECT_NEAR(bounds.minX(), 10, 1e-9);
    EXPECT_NEAR(bounds.minY(), 20, 1e-9);
    EXPECT_NEAR(bounds.maxX(), 110, 1e-9);
    EXPECT_NEAR(bounds.maxY(), 70, 1e-9);
    // The corners are cut: no point comes closer to a corner than the arc does.
    const Point corners[] = {{10, 20}, {110, 20}, {110, 70}, {10, 70}};
    // A corner lies 8√2 from its arc's centre, and the arc reaches 8 of that, which leaves about
    // 3.31 as the smallest distance; the 1e-6 allows for rounding.
    for (Point corner : corners)
        for (Point p : outline.points)
            EXPECT_GE(std::hypot(p.x - corner.x, p.y - corner.y), 8 * (std::sqrt(2.0) - 1) - 1e-6);
}

}  // namespace
}  // namespace shell
