/*
 * Checks that recorded operations keep the state and colours of the moment they were drawn, that
 * clips combine, and that text is recorded line by line as it was broken. The appearance is
 * switched by scopes around single draws, so the expected colours depend on where each scope ends.
 * The last test is about Path alone and needs no fixture.
 */
#include "platform/graphics/recording_context.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/testing/graphics/graphics_test_support.hpp"
#include "platform/graphics/text_layout.hpp"

namespace platform {
namespace {

class RecordingContextTest : public GraphicsTest {};

TEST_F(RecordingContextTest, OperationsKeepTheirStateAndResolvedColours) {
    RecordingContext context;
    Color paper = Color::dynamic(Color::white(1), Color::white(0.1));
    context.fillRect(Rect(0, 0, 10, 10), paper);
    context.save();
    context.translate(5, 7);
    context.clipRect(Rect(0, 0, 20, 20));
    context.setAlpha(0.5);
    {
        AppearanceScope dark(Appearance::Dark);
        // The same dynamic colour as in the first fill, now drawn in the dark, must resolve to its
        // second value.
        context.fillRect(Rect(1, 1, 2, 2), paper);
    }
    context.restore();
    Path ring;
    ring.addEllipse(Rect(1.5, 1.5, 9, 9));
    // Drawn after both the dark scope and the restore, so it expects the light red and none of the
    // saved section's state.
    context.strokePath(ring, Color::systemRed(), 3);

    auto fills = context.opsOf<FillRectOp>();
    ASSERT_EQ(fills.size(), 2u);
    EXPECT_EQ(fills[0].color, Color::white(1));
    EXPECT_FALSE(fills[0].clip);
    EXPECT_EQ(fills[1].color, Color::white(0.1));
    // The rect at (1, 1) moved by the translation (5, 7) lands at (6, 8).
    EXPECT_EQ(fills[1].deviceRect(), Rect(6, 8, 2, 2));
    // The clip was set under the same translation, so its device bounds start at (5, 7).
    EXPECT_EQ(*fills[1].clip, Rect(5, 7, 20, 20));
    EXPECT_EQ(fills[1].alpha, 0.5);

    auto strokes = context.opsOf<StrokePathOp>();
    ASSERT_EQ(strokes.size(), 1u);
    EXPECT_TRUE(strokes[0].transform.isIdentity());   // restored
    EXPECT_EQ(strokes[0].alpha, 1);
    EXPECT_EQ(strokes[0].width, 3);
    EXPECT_EQ(strokes[0].color, Color::systemRed().resolved(Appearance::Light));
    Rect b = strokes[0].path.bounds();
    EXPECT_NEAR(b.minX(), 1.5, 1e-9);
    // The ellipse spans 1.5 to 1.5 + 9 = 10.5: the stroke width of 3 is recorded beside the path
    // and does not widen it.
    EXPECT_NEAR(b.maxY(), 10.5, 1e-9);
    EXPECT_EQ(context.ops().size(), 4u);   // two fills, a clip, a stroke
}

TEST_F(RecordingContextTest, ClipsIntersectAndTextRecordsItsDrawnLines) {
    RecordingContext context;
    context.clipRect(Rect(0, 0, 100, 100));
    Path hole;
    hole.addRect(Rect(50, 50, 100, 100));
    context.clipPath(hole, FillRule::EvenOdd);
    TextStyle style;
    style.font = Font::system(10);
    style.color = Color::dynamic(Color::white(0), Color::white(1));
    style.underline = true;
    // A width of 50 makes the text break after the space, giving two lines.
    TextLayout layout(u"hello world", style, 50);
    {
        AppearanceScope dark(Appearance::Dark);
        // The layout was made outside the dark scope; its colour is expected to resolve when it is
        // drawn.
        layout.draw(context, {3, 4});
    }
    auto texts = context.opsOf<TextOp>();
    ASSERT_EQ(texts.size(), 1u);
    // The space before the break stays in the first line's text, and the newline stands for the
    // break.
    EXPECT_EQ(texts[0].text, u"hello \nworld");
    EXPECT_EQ(texts[0].style.color, Color::white(1));
    EXPECT_TRUE(texts[0].style.underline);
    EXPECT_EQ(texts[0].origin, (Point{3, 4}));
    // The clip (0, 0, 100, 100) meets the path's bounds (50, 50, 100, 100) in a square of 50.
    EXPECT_EQ(*texts[0].clip, Rect(50, 50, 50, 50));
    auto clips = context.opsOf<ClipOp>();
    ASSERT_EQ(clips.size(), 2u);
    EXPECT_EQ(clips[1].rule, FillRule::EvenOdd);
}

TEST(PathTest, ArcToPointRoundsACorner) {
    Path p;
    p.moveTo({0, 0});
    // At a right angle the tangent points lie one radius from the corner (10, 0): (6, 0) and (10,
    // 4), with the centre at (6, 4).
    p.arcToPoint({10, 0}, {10, 10}, 4);   // a right-angle corner
    p.lineTo({10, 10});
    const auto& points = p.subpaths().front().points;
    EXPECT_NEAR(points[1].x, 6, 1e-9);   // the first tangent point
    EXPECT_NEAR(points[1].y, 0, 1e-9);
    // Everything between the two tangent points lies on the circle round (6, 4).
    ASSERT_GE(points.size(), 4u);
    // The first point is the start and the last is the end of the lineTo; both lie off the circle,
    // so the loop leaves them out.
    for (std::size_t i = 1; i + 1 < points.size(); ++i)
        EXPECT_NEAR(std::hypot(points[i].x - 6, points[i].y - 4), 4, 1e-9);
    EXPECT_NEAR(points[points.size() - 2].x, 10, 1e-9);
    EXPECT_NEAR(points[points.size() - 2].y, 4, 1e-9);
    EXPECT_NEAR(p.bounds().maxX(), 10, 1e-9);
    EXPECT_NEAR(p.bounds().maxY(), 10, 1e-9);
    Path straight;
    straight.moveTo({0, 0});
    straight.arcToPoint({5, 0}, {10, 0}, 3);   // collinear: a line to the corner
    EXPECT_EQ(straight.subpaths().front().points.back(), (Point{5, 0}));
    EXPECT_TRUE(Path().bounds().isNull());
}

}  // namespace
}  // namespace platform
