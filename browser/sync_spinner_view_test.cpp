/*
 * Checks the spinner pixel by pixel against the image files it is built from, and its turning
 * against the test context's clock. The fixture compares both frame lists with one expected
 * colour; the tests then vary the time, the highlight, the ink setting and the window's
 * appearance. Expected colours come from the hub at the moment of each check, so they follow the
 * setting just changed.
 */
#include "browser/sync_spinner_view.hpp"

#include <gtest/gtest.h>

#include <string>

#include "platform/testing/ui/ui_test_context.hpp"
#include "platform/ui/window.hpp"
#include "shell/application_hub.hpp"
#include "shell/color_defaults.hpp"
#include "shell/defaults_keys.hpp"
#include "shell/refreshes_from_defaults.hpp"

namespace syncing {
namespace {

using platform::Appearance;
using platform::Color;
using platform::Image;

// Every pixel of the frame has the drawn file's alpha and, where it shows, the colour.
void expectFrameIs(const Image& frame, int index, const Color& color) {
    // The index picks the file to compare with, so frames in the wrong order fail on their shape.
    std::optional<Image> drawn = Image::named("spinner" + std::to_string(index) + ".png");
    ASSERT_TRUE(drawn);
    ASSERT_EQ(frame.pixelSize(), drawn->pixelSize());
    platform::Rgba want = *color.rgba();
    // One and a half steps of an 8-bit channel, about 0.006; the colour checks below allow twice
    // that, about 0.012.
    const double tolerance = 1.5 / 255;
    int shown = 0;
    for (int y = 0; y < frame.pixelSize().height; ++y)
        for (int x = 0; x < frame.pixelSize().width; ++x) {
            platform::Rgba got = frame.pixel(x, y);
            ASSERT_NEAR(got.alpha, drawn->pixel(x, y).alpha, tolerance) << "frame " << index << " at " << x << "," << y;
            // Faint pixels are checked for alpha only; colour is compared from half opacity up.
            if (got.alpha < 0.5) continue;
            ++shown;
            ASSERT_NEAR(got.red, want.red, 2 * tolerance) << "frame " << index;
            ASSERT_NEAR(got.green, want.green, 2 * tolerance) << "frame " << index;
            ASSERT_NEAR(got.blue, want.blue, 2 * tolerance) << "frame " << index;
        }
    // Without this count, a frame with no pixel of at least half opacity would pass with no colour
    // compared.
    EXPECT_GT(shown, 0) << "frame " << index << " shows something";
}

class SyncSpinnerViewTest : public platform::UiTestContext {
protected:
    shell::ApplicationViewController& hub() { return shell::applicationHub(); }

    void expectFramesAre(const SyncSpinnerView& spinner, const Color& color) {
        // A failed ASSERT leaves this helper at once, so the loop can't index past the end of a
        // short list.
        ASSERT_EQ(spinner.animationImages.size(), 9u);
        ASSERT_EQ(spinner.highlightedAnimationImages.size(), 9u);
        for (int i = 0; i < 9; ++i) {
            expectFrameIs(spinner.animationImages[i], i, color);
            expectFrameIs(spinner.highlightedAnimationImages[i], i, color);
        }
    }

    std::shared_ptr<platform::Window> window = std::make_shared<platform::Window>(platform::Rect(0, 0, 300, 300));
};

TEST_F(SyncSpinnerViewTest, NineFramesInOrderTurnOnceIn0_75sAtAFifteenPerCentInk) {
    auto spinner = std::make_shared<SyncSpinnerView>();
    EXPECT_EQ(spinner->animationDuration, 0.75);
    expectFramesAre(*spinner, hub().inkColorByPercent(0.15));

    window->addSubview(spinner);
    spinner->startAnimating();
    EXPECT_EQ(spinner->currentFrame(), 0u);
    // With this 1 ms lead, step 1 ends at about 0.084 s, just past the boundary at 0.083 s, and
    // step 9 at 0.751 s, which wraps to frame 0.
    advanceBy(0.001);   // off the frame boundaries
    for (std::size_t step = 1; step <= 9; ++step) {
        advanceBy(0.75 / 9);
        EXPECT_EQ(spinner->currentFrame(), step % 9) << "after step " << step;
    }
}

TEST_F(SyncSpinnerViewTest, SelectingAndDeselectingTheRowKeepsItTurning) {
    auto spinner = std::make_shared<SyncSpinnerView>();
    window->addSubview(spinner);
    spinner->startAnimating();
    // Lands just inside frame 1. The two later advances must then reach frames 2 and 3, which a
    // restart on highlighting or unhighlighting would prevent.
    advanceBy(0.001 + 0.75 / 9);
    spinner->setHighlighted(true);
    EXPECT_TRUE(spinner->isAnimating());
    advanceBy(0.75 / 9);
    EXPECT_EQ(spinner->currentFrame(), 2u);
    spinner->setHighlighted(false);
    EXPECT_TRUE(spinner->isAnimating());
    advanceBy(0.75 / 9);
    EXPECT_EQ(spinner->currentFrame(), 3u);
}

TEST_F(SyncSpinnerViewTest, FramesFollowTheInkColourAndTheAppearance) {
    auto spinner = std::make_shared<SyncSpinnerView>();
    window->addSubview(spinner);

    // Refreshing again keeps the shape and colour: tinting keeps only the alpha.
    shell::refreshSelfAndSubviewsFromDefaults(*window);
    shell::refreshSelfAndSubviewsFromDefaults(*window);
    expectFramesAre(*spinner, hub().inkColorByPercent(0.15));

    platform::UserDefaults::standard().set(shell::InkColorDefaultsKey,
                                           shell::archivedColor(Color::rgba(0.6, 0, 0, 1)));
    // The ink was written straight to the defaults, so the hub's caches are cleared before the
    // refresh reads the colour.
    hub().clearDefaultsCaches(false);
    shell::refreshSelfAndSubviewsFromDefaults(*window);
    expectFramesAre(*spinner, hub().inkColorByPercent(0.15));

    // No refresh is called from here on: the new tint has to arrive through the spinner's own
    // appearance callback.
    window->setOverrideAppearance(Appearance::Dark);
    expectFramesAre(*spinner, hub().darkInkColorByPercent(0.15));
    window->setOverrideAppearance(Appearance::Light);
    expectFramesAre(*spinner, hub().inkColorByPercent(0.15));

    // A spinner made outside the window takes the dark shade when it joins a dark window.
    window->setOverrideAppearance(Appearance::Dark);
    auto late = std::make_shared<SyncSpinnerView>();
    // Still outside the window, so it has the light shade although the window is already dark.
    expectFramesAre(*late, hub().inkColorByPercent(0.15));
    window->addSubview(late);
    expectFramesAre(*late, hub().darkInkColorByPercent(0.15));
}

}  // namespace
}  // namespace syncing
