// Buttons, labels and image views.
#include <gtest/gtest.h>

#include "platform/graphics/qt/bitmap_context.hpp"
#include "platform/graphics/recording_context.hpp"
#include "platform/testing/ui/ui_test_context.hpp"
#include "platform/ui/image_view.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/ui_button.hpp"
#include "platform/ui/window.hpp"

namespace platform {
namespace {

// An image of w by h pixels at scale 1, so its size in points is the same. The tests look only at
// the size, never at the colour.
Image blank(int w, int h) {
    BitmapContext bitmap({w, h}, 1);
    bitmap.context().fillRect(Rect(0, 0, w, h), Color::white(0));
    return bitmap.image();
}

class ControlsTest : public UiTestContext {
protected:
    std::shared_ptr<Window> window = std::make_shared<Window>(Rect(0, 0, 300, 300));
};

TEST_F(ControlsTest, ButtonsCentreImageAndTitleAndFallBackToTheNormalState) {
    auto button = std::make_shared<UIButton>(Rect(0, 0, 100, 40));
    window->addSubview(button);
    button->setImage(blank(20, 20), control_state::Normal);
    button->setTitle(u"Done", control_state::Normal);   // 4 × 8.5 = 34 wide at 17 points, fixed metrics
    button->setTitle(u"Hold", control_state::Highlighted);
    settle();
    // Image and title together are 20 + 34 = 54 wide, so (100 - 54) / 2 = 23 is left on each side.
    // The title starts where the image ends, at 43, and the image sits (40 - 20) / 2 = 10 down.
    EXPECT_EQ(button->imageView().frame(), Rect(23, 10, 20, 20));
    EXPECT_EQ(button->titleLabel().frame().origin.x, 43);
    EXPECT_EQ(button->titleLabel().frame().size.width, 34);
    EXPECT_EQ(button->currentTitle(), u"Done");
    button->setHighlighted(true);
    EXPECT_EQ(button->currentTitle(), u"Hold");
    EXPECT_TRUE(button->currentImage().has_value()) << "the normal image serves the other states";
    // The button is still highlighted, but Disabled takes precedence; having no title of its own,
    // that state shows the normal one and not "Hold".
    button->setEnabled(false);
    EXPECT_EQ(button->state(), control_state::Disabled);
    EXPECT_EQ(button->currentTitle(), u"Done");

    // Left and right add 3 + 5 = 8 to the width, top and bottom 2 + 4 = 6 to the height. The
    // title's 17 × 1.25 = 21.25 rounds up to 22 and is taller than the image, which makes 28 in
    // all.
    button->contentEdgeInsets = {2, 3, 4, 5};
    button->setHighlighted(false);
    button->setEnabled(true);
    EXPECT_EQ(button->sizeThatFits({}), (Size{20 + 34 + 8, std::ceil(17 * 1.25) + 6}));
}

TEST_F(ControlsTest, LabelsMeasureInWholePointsAndDrawCentredVertically) {
    auto label = std::make_shared<Label>(Rect(0, 0, 100, 50));
    label->setFont(Font::system(10));
    label->setText(u"abc");
    // Three characters of 5 points are 15 wide, and the line height of 12.5 is rounded up to 13.
    EXPECT_EQ(label->sizeThatFits({0, 0}), (Size{15, 13}));
    window->addSubview(label);
    settle();
    RecordingContext recording;
    label->displayList().replay(recording);
    auto texts = recording.opsOf<TextOp>();
    ASSERT_EQ(texts.size(), 1u);
    // Centring uses the exact height of 12.5, not the rounded 13, which puts the text at 18.75.
    EXPECT_EQ(texts[0].origin, (Point{0, (50 - 12.5) / 2}));
    EXPECT_EQ(texts[0].text, u"abc");

    label->setText(u"a long text that does not fit");
    settle();
    EXPECT_EQ(label->layout().lines().size(), 1u);
    EXPECT_EQ(label->layout().lines()[0].displayText.back(), u'\u2026');
    // From here the font gives way before the text is cut. A minimum factor of 0.5 allows sizes
    // down to 5, and the 6.9 needed here is above that.
    label->setAdjustsFontSizeToFitWidth(true);
    label->setMinimumScaleFactor(0.5);
    // 29 units are 145 points at size 10: shrunk to fit the 100 points, but not below the minimum.
    EXPECT_NEAR(label->layout().style().font.pointSize(), 10 * 100.0 / 145, 1e-9);
    // Fitting would take a factor of about 0.69, which is under the new minimum, so the size stops
    // at 10 × 0.8 = 8 although the text is then still 116 points wide.
    label->setMinimumScaleFactor(0.8);
    EXPECT_EQ(label->layout().style().font.pointSize(), 8);
}

TEST_F(ControlsTest, ImageViewsStepTheirFramesOnATimer) {
    auto view = std::make_shared<ImageView>(blank(4, 4));
    EXPECT_EQ(view->frame().size, (Size{4, 4}));
    // Each frame has its own width, so the width of the shown image tells which frame is up. Three
    // frames in 0.75 seconds make 0.25 a frame, the step used below.
    view->animationImages = {blank(1, 1), blank(2, 2), blank(3, 3)};
    view->animationDuration = 0.75;
    window->addSubview(view);
    view->startAnimating();
    EXPECT_TRUE(view->isAnimating());
    EXPECT_EQ(view->shownImage()->pixelSize().width, 1);
    advanceBy(0.25);
    EXPECT_EQ(view->currentFrame(), 1u);
    view->setHighlighted(true);   // does not stop it
    advanceBy(0.25);
    EXPECT_EQ(view->currentFrame(), 2u);
    advanceBy(0.25);
    EXPECT_EQ(view->currentFrame(), 0u);
    // Stopping brings back the view's own 4 pixel image and must leave no timer behind, which
    // expectNoPending() checks.
    view->stopAnimating();
    EXPECT_EQ(view->shownImage()->pixelSize().width, 4);
    expectNoPending();

    // Frames alone size the view to the first of them.
    auto framesOnly = std::make_shared<ImageView>();
    framesOnly->animationImages = {blank(20, 20), blank(30, 30)};
    framesOnly->sizeToFit();
    EXPECT_EQ(framesOnly->frame().size, (Size{20, 20}));
}

TEST_F(ControlsTest, EdgeInsetsMoveTheButtonImageWithoutSqueezingIt) {
    struct Case {
        Rect bounds;
        EdgeInsets insets;
        Rect expected;
    };
    // Insets are top, left, bottom, right. In the first case 39 - 5 - 10 leaves 24, just the
    // image's width, so it only moves to 5. In the last, 30 - 10 - 10 leaves 10, so the width
    // shrinks to 10 while the height stays 24.
    const Case cases[] = {
        {Rect(0, 0, 39, 24), {0, 5, 0, 10}, Rect(5, 0, 24, 24)},      // insets that add up to the extra width
        {Rect(0, 0, 59, 24), {0, 25, 0, 10}, Rect(25, 0, 24, 24)},    // a wider button, the image kept in place
        {Rect(0, 0, 24, 34), {10, 0, 0, 0}, Rect(0, 10, 24, 24)},     // moved down
        {Rect(0, 0, 30, 24), {0, 10, 0, 10}, Rect(10, 0, 10, 24)},    // the inset area is narrower: fitted
    };
    for (const Case& c : cases) {
        auto button = std::make_shared<UIButton>(c.bounds);
        button->setImage(blank(24, 24), control_state::Normal);
        button->imageEdgeInsets = c.insets;
        window->addSubview(button);
        button->layoutIfNeeded();
        // The second pass must give the same frame as the first: a layout that started from the
        // frame it had set before would shift or shrink the image a little more each time.
        button->setNeedsLayout();
        button->layoutIfNeeded();
        EXPECT_EQ(button->imageView().frame(), c.expected) << c.bounds.size.width << " wide";
    }
}

}  // namespace
}  // namespace platform
