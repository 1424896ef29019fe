#include "platform/graphics/display_list.hpp"

#include <gtest/gtest.h>

#include "platform/testing/graphics/graphics_test_support.hpp"
#include "platform/graphics/recording_context.hpp"
#include "platform/graphics/text_layout.hpp"

namespace platform {
namespace {

class DisplayListTest : public GraphicsTest {};

void drawSample(Context& c, const Color& ink) {
    c.fillRect(Rect(0, 0, 10, 10), ink);
    c.save();
    c.translate(5, 5);
    c.clipRect(Rect(0, 0, 4, 4));
    c.setAlpha(0.5);
    Path p;
    p.addEllipse(Rect(0, 0, 4, 4));
    c.strokePath(p, ink, 3);
    c.restore();
    TextStyle style;
    style.font = Font::system(10);
    style.color = ink;
    TextLayout(u"ab", style).draw(c, {1, 2});
}

TEST_F(DisplayListTest, ReplayRepeatsTheCallsWithTheColoursOfTheirTime) {
    Color ink = Color::dynamic(Color::white(0), Color::white(1));
    DisplayList list;
    RecordingContext direct;
    {
        AppearanceScope dark(Appearance::Dark);
        drawSample(list, ink);
        drawSample(direct, ink);
    }
    EXPECT_FALSE(list.empty());
    RecordingContext replayed;
    list.replay(replayed, 0.8);   // replayed in light appearance: the dark colours stay

    auto a = direct.opsOf<FillRectOp>(), b = replayed.opsOf<FillRectOp>();
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(b[0].color, Color::white(1));
    EXPECT_EQ(b[0].alpha, 0.8);
    auto strokes = replayed.opsOf<StrokePathOp>();
    ASSERT_EQ(strokes.size(), 1u);
    EXPECT_EQ(strokes[0].transform, direct.opsOf<StrokePathOp>()[0].transform);
    EXPECT_EQ(*strokes[0].clip, *direct.opsOf<StrokePathOp>()[0].clip);
    EXPECT_DOUBLE_EQ(strokes[0].alpha, 0.4);   // its own alpha times the replay's
    auto texts = replayed.opsOf<TextOp>();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].style.color, Color::white(1));
    EXPECT_TRUE(texts[0].transform.isIdentity()) << "the restore was replayed";
    EXPECT_EQ(replayed.ops().size(), direct.ops().size());
}

// Where a drawing's marks go: a screen repaints those places when it changes.
TEST_F(DisplayListTest, BoundsHoldEveryMarkInsideTheClip) {
    auto holds = [](Rect outer, Rect inner) {
        return outer.minX() <= inner.minX() && outer.minY() <= inner.minY() && outer.maxX() >= inner.maxX() &&
               outer.maxY() >= inner.maxY();
    };
    DisplayList empty;
    EXPECT_TRUE(empty.bounds().isNull());

    DisplayList moved;
    moved.save();
    moved.translate(100, 50);
    moved.fillRect(Rect(0, 0, 10, 10), Color::white(0));
    moved.restore();
    moved.fillRect(Rect(-5, 0, 2, 2), Color::white(0));
    EXPECT_EQ(moved.bounds(), Rect(-5, 0, 115, 60));

    DisplayList clipped;
    clipped.clipRect(Rect(0, 0, 20, 20));
    clipped.fillRect(Rect(10, 10, 100, 100), Color::white(0));
    clipped.drawLinearGradient(Color::white(0), 0, Color::white(1), 1, {0, 0}, {0, 1}, true, true);
    EXPECT_EQ(clipped.bounds(), Rect(0, 0, 20, 20)) << "a gradient fills what the clip leaves";

    DisplayList gradient;
    gradient.drawLinearGradient(Color::white(0), 0, Color::white(1), 1, {0, 0}, {0, 1}, true, true);
    EXPECT_EQ(gradient.bounds(), DisplayList::unbounded());

    DisplayList text;
    TextStyle style;
    style.font = Font::system(10);
    TextLayout layout(u"wide enough", style);
    layout.draw(text, {3, 4});
    ASSERT_FALSE(text.bounds().isNull());
    for (const TextLayout::Line& line : layout.lines()) EXPECT_TRUE(holds(text.bounds(), line.rect.offsetBy(3, 4)));

    DisplayList stroked;
    Path path;
    path.addRect(Rect(10, 10, 10, 10));
    stroked.strokePath(path, Color::white(0), 4);
    EXPECT_TRUE(holds(stroked.bounds(), Rect(8, 8, 14, 14))) << "half the line lies outside the path";
}

}  // namespace
}  // namespace platform
