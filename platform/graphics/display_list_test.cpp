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

}  // namespace
}  // namespace platform
