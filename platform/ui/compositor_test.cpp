// Renders small view trees through the Qt back end and checks colours at points.
#include "platform/ui/compositor.hpp"

#include <gtest/gtest.h>

#include "platform/graphics/qt/bitmap_context.hpp"
#include "platform/graphics/recording_context.hpp"
#include "platform/testing/ui/ui_test_context.hpp"
#include "platform/ui/animation.hpp"
#include "platform/ui/screen.hpp"
#include "platform/ui/window.hpp"

namespace platform {
namespace {

::testing::AssertionResult looks(Rgba got, Rgba want) {
    // Eight-bit channels can't hold 0.5 exactly: 127/255 is 0.498 and 128/255 is 0.502. The 0.03
    // margin lets both pass while full and half strength stay far apart.
    auto close = [](double a, double b) { return std::abs(a - b) < 0.03; };
    if (close(got.red, want.red) && close(got.green, want.green) && close(got.blue, want.blue) && close(got.alpha, want.alpha))
        return ::testing::AssertionSuccess();
    // Prints only the colour found, as red, green, blue and alpha; the expected one can be read at
    // the call.
    return ::testing::AssertionFailure() << got.red << "," << got.green << "," << got.blue << "," << got.alpha;
}

// Fills just the top left 10 by 10 of its own coordinates, whatever its frame, so a test can tell
// drawn content from the rest of the view. It makes exactly one fill, which lets the recording
// tests count the views drawn. Green turns to blue in the dark appearance.
class Painted : public View {
public:
    using View::View;
    void draw(Context& c, Rect) override { c.fillRect(Rect(0, 0, 10, 10), Color::dynamic(Color::rgba(0, 1, 0), Color::rgba(0, 0, 1))); }
};

class CompositorTest : public UiTestContext {
protected:
    // Settles first so that pending work is done before the picture is taken. The bitmap has 60 ×
    // scale pixels a side, so at scale 2 it is 120 pixels wide while the image still measures 60
    // points.
    Image render(double scale = 1) {
        settle();
        BitmapContext bitmap({static_cast<int>(60 * scale), static_cast<int>(60 * scale)}, scale);
        composite(*window, bitmap.context());
        return bitmap.image();
    }
    // The origin is away from zero on purpose: the pictures start at the window's own corner, so
    // the points checked below are window coordinates and the 100 must not show up in them.
    std::shared_ptr<Window> window = std::make_shared<Window>(Rect(100, 100, 60, 60));
};

TEST_F(CompositorTest, SnapshotShowsBackgroundsDrawingsClipsAndAlpha) {
    window->setBackgroundColor(Color::white(1));
    auto red = std::make_shared<View>(Rect(0, 0, 20, 20));
    red->setBackgroundColor(Color::rgba(1, 0, 0));
    auto painted = std::make_shared<Painted>(Rect(30, 0, 20, 20));
    auto clip = std::make_shared<View>(Rect(0, 30, 20, 20));
    clip->setClipsToBounds(true);
    // In the window this covers 10 to 40 across and 40 to 70 down, but the clip ends at 20 and 50.
    // So (15, 45) shows black and (25, 45) does not.
    auto overflow = std::make_shared<View>(Rect(10, 10, 30, 30));
    overflow->setBackgroundColor(Color::rgba(0, 0, 0));
    clip->addSubview(overflow);
    // Covers the whole window and goes in above the first three views, so if it were drawn by
    // mistake nearly every check below would find magenta.
    auto hidden = std::make_shared<View>(Rect(0, 0, 60, 60));
    hidden->setBackgroundColor(Color::rgba(1, 0, 1));
    hidden->setHidden(true);
    auto faint = std::make_shared<View>(Rect(40, 40, 20, 20));
    faint->setBackgroundColor(Color::rgba(0, 0, 1));
    faint->setAlpha(0.5);
    // The order here is the stacking order, back to front. The cast on `painted` is needed because
    // a braced list in a range-for must hold a single type.
    for (auto& v : {red, std::shared_ptr<View>(painted), clip, hidden, faint}) window->addSubview(v);

    Image image = render(2);
    EXPECT_EQ(image.size(), (Size{60, 60}));
    // Takes points and doubles them, since the image was rendered with two pixels to a point.
    auto at = [&](double x, double y) { return image.pixel(static_cast<int>(x * 2), static_cast<int>(y * 2)); };
    EXPECT_TRUE(looks(at(5, 5), {1, 0, 0, 1}));
    EXPECT_TRUE(looks(at(35, 5), {0, 1, 0, 1}));        // drawn content
    EXPECT_TRUE(looks(at(45, 15), {1, 1, 1, 1}));       // outside what it drew
    EXPECT_TRUE(looks(at(15, 45), {0, 0, 0, 1}));       // the overflow inside the clip
    EXPECT_TRUE(looks(at(25, 45), {1, 1, 1, 1}));       // clipped off
    EXPECT_TRUE(looks(at(50, 50), {0.5, 0.5, 1, 1}));   // half transparent over white

    // The first render has already left a drawing made with the light variant, so this passes only
    // if the change of appearance makes the view draw again. At scale 1 a pixel is a point, hence
    // (35, 5) as it stands.
    window->setOverrideAppearance(Appearance::Dark);
    Image dark = render(1);
    EXPECT_TRUE(looks(dark.pixel(35, 5), {0, 0, 1, 1})) << "redrawn with the dark variant";
}

TEST_F(CompositorTest, ScrolledContentAndAnimationsRenderAtPresentationValues) {
    auto scroller = std::make_shared<View>(Rect(0, 0, 60, 60));
    scroller->setClipsToBounds(true);
    auto content = std::make_shared<View>(Rect(0, 100, 60, 20));
    content->setBackgroundColor(Color::rgba(1, 0, 0));
    scroller->addSubview(content);
    window->addSubview(scroller);
    // Scrolling by 90 moves the content from 100–120 to 10–30 in the window. Row 5 is above it and
    // stays fully transparent, as no view here has another background; row 15 is inside it.
    scroller->setBounds(Rect(0, 90, 60, 60));
    Image scrolled = render();
    EXPECT_TRUE(looks(scrolled.pixel(30, 5), {0, 0, 0, 0}));
    EXPECT_TRUE(looks(scrolled.pixel(30, 15), {1, 0, 0, 1}));

    // The model alpha is 0 as soon as the block has run, so drawing from the model would show
    // nothing. Half way through a linear second the presented alpha is 0.5, and with nothing
    // underneath the pixel keeps that alpha.
    animation::animate(1.0, 0, {AnimationOptions{.curve = Curve::Linear}}, [&] { content->setAlpha(0); });
    advanceBy(0.5);
    EXPECT_TRUE(looks(render().pixel(30, 15), {1, 0, 0, 0.5}));
}

TEST_F(CompositorTest, OnlyVisibleSubtreesAreVisited) {
    auto scroller = std::make_shared<View>(Rect(0, 0, 60, 60));
    scroller->setClipsToBounds(true);
    window->addSubview(scroller);
    // The rows fill 4000 points. Row 3 starts at 60, exactly on the lower edge, and must not count
    // as visible.
    for (int i = 0; i < 200; ++i) {
        auto row = std::make_shared<Painted>(Rect(0, i * 20, 60, 20));
        scroller->addSubview(row);
    }
    settle();
    RecordingContext recording;
    composite(*window, recording);
    // Three rows show (0–60): only their drawings are replayed.
    EXPECT_EQ(recording.opsOf<FillRectOp>().size(), 3u);

    // A row leaving for far away still shows while it moves off.
    View* far = scroller->subviews()[150].get();
    // Set outside the animation block, so this is where the movement starts from. After 0.001 of
    // the linear second the row has gone 3990 × 0.001, about 4 points, and is at 14: it shows
    // along with the three resting rows.
    far->setFrame(Rect(0, 10, 60, 20));
    animation::animate(1.0, 0, {AnimationOptions{.curve = Curve::Linear}}, [&] { far->setFrame(Rect(0, 4000, 60, 20)); });
    advanceBy(0.001);
    recording.clear();
    composite(*window, recording);
    EXPECT_EQ(recording.opsOf<FillRectOp>().size(), 4u) << "drawn where it shows, not where its model frame is";
    // With the animation over, the presented frame is the model frame at 4000 and the row drops
    // out of the count again.
    animation::finishAll();
    recording.clear();
    composite(*window, recording);
    EXPECT_EQ(recording.opsOf<FillRectOp>().size(), 3u);
}

// The screen's snapshot keeps what the visible windows showed when it was
// Repainting part of a window draws only what lies in that part: a view
// that does not clip is still visited for a subview reaching into the part,
// without putting down its own drawing, background or border elsewhere.
TEST_F(CompositorTest, ARepaintedPartDrawsOnlyWhatLiesInIt) {
    // The holder spans 0 to 10 down and its subview 40 to 50, entirely outside it; as the holder
    // does not clip, the subview still shows.
    auto holder = std::make_shared<Painted>(Rect(0, 0, 10, 10));
    holder->setBackgroundColor(Color::rgba(1, 0, 0));
    holder->layer().borderWidth = 1;
    holder->layer().borderColor = Color::rgba(0, 0, 0);
    auto reaching = std::make_shared<Painted>(Rect(0, 40, 10, 10));
    holder->addSubview(reaching);
    window->addSubview(holder);
    settle();

    RecordingContext recording;
    // The part runs from 30 to 60 down, so it meets the subview and misses the holder. One fill
    // too many would mean the holder's background or drawing was put down as well.
    composite(*window, recording, Rect(0, 30, 60, 30));
    EXPECT_EQ(recording.opsOf<FillRectOp>().size(), 1u) << "the subview's drawing alone";
    EXPECT_TRUE(recording.opsOf<StrokePathOp>().empty()) << "no border of the holder";

    recording.clear();
    // Now the part runs from 0 to 20: the holder's two fills and its border fall in it, and the
    // subview at 40 stays out.
    composite(*window, recording, Rect(0, 0, 60, 20));
    EXPECT_EQ(recording.opsOf<FillRectOp>().size(), 2u) << "the holder's background and drawing";
    EXPECT_EQ(recording.opsOf<StrokePathOp>().size(), 1u);
}

// taken, at their places on the screen, whatever happens to them later.
TEST_F(CompositorTest, ScreenSnapshotKeepsWhatTheVisibleWindowsShowed) {
    window->setBackgroundColor(Color::rgba(1, 0, 0));
    window->makeKeyAndVisible();
    auto unseen = std::make_shared<Window>(Rect(0, 0, 400, 400));   // never made visible
    unseen->setBackgroundColor(Color::rgba(0, 0, 1));
    settle();

    std::shared_ptr<View> snapshot = Screen::main().snapshotView();
    EXPECT_EQ(snapshot->frame(), Screen::main().bounds());
    EXPECT_FALSE(snapshot->userInteractionEnabled());
    // Changed after the snapshot was taken; a snapshot that drew the live window would turn green
    // below.
    window->setBackgroundColor(Color::rgba(0, 1, 0));

    auto holder = std::make_shared<Window>(Rect(0, 0, 200, 200));
    holder->setBackgroundColor(Color::white(1));
    snapshot->setFrame(Rect(0, 0, 200, 200));
    holder->addSubview(snapshot);
    settle();
    // At scale 1 a pixel is a screen point. The red window stood at 100 to 160, so (130, 130) lies
    // in it, while (50, 50) shows the holder's white through the empty part of the snapshot.
    BitmapContext bitmap({200, 200}, 1);
    composite(*holder, bitmap.context());
    Image image = bitmap.image();
    EXPECT_TRUE(looks(image.pixel(130, 130), {1, 0, 0, 1})) << "the window as it was, at its screen place";
    EXPECT_TRUE(looks(image.pixel(50, 50), {1, 1, 1, 1})) << "no window there, and none drawn that was never shown";
}

}  // namespace
}  // namespace platform
