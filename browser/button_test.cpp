#include "browser/button.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "browser/press_indicator_view.hpp"
#include "platform/graphics/qt/bitmap_context.hpp"
#include "platform/testing/ui/touch_injector.hpp"
#include "platform/testing/ui/ui_test_context.hpp"
#include "platform/ui/animation.hpp"
#include "platform/ui/window.hpp"
#include "shell/application_hub.hpp"
#include "shell/color_defaults.hpp"
#include "shell/defaults_keys.hpp"
#include "shell/refreshes_from_defaults.hpp"

namespace browser {
namespace {

using platform::Appearance;
using platform::Color;
using platform::EdgeInsets;
using platform::Image;
using platform::Point;
using platform::Rect;
using platform::Size;
using platform::Window;
namespace control_state = platform::control_state;

// A red square at half alpha: tinting must replace the colour and keep the alpha.
Image redSquare(int side) {
    platform::BitmapContext bitmap({side, side}, 1);
    bitmap.context().fillRect(Rect(0, 0, side, side), Color::rgba(1, 0, 0, 0.5));
    return bitmap.image();
}

void expectPixelIs(const std::optional<Image>& image, const Color& color, double alpha) {
    ASSERT_TRUE(image.has_value());
    platform::Rgba pixel = image->pixel(image->pixelSize().width / 2, image->pixelSize().height / 2);
    platform::Rgba want = *color.rgba();
    const double tolerance = 1.5 / 255;
    EXPECT_NEAR(pixel.red, want.red, tolerance);
    EXPECT_NEAR(pixel.green, want.green, tolerance);
    EXPECT_NEAR(pixel.blue, want.blue, tolerance);
    EXPECT_NEAR(pixel.alpha, alpha, tolerance);
}

class ButtonTest : public platform::UiTestContext {
protected:
    shell::ApplicationViewController& hub() { return shell::applicationHub(); }
    Color lightShade(double fraction) { return hub().inkColorByPercent(fraction); }

    std::shared_ptr<Button> imageButton(Button::Action action = {}, EdgeInsets insets = {0, 5, 0, 10}) {
        return Button::buttonWithImage(redSquare(24), u"Hide Keyboard", u"Hides the keyboard", std::move(action),
                                       insets);
    }
    int indicatorsIn(Window& w) {
        int count = 0;
        for (const auto& subview : w.subviews()) count += subview->tag() == PressIndicatorView::kTag;
        return count;
    }

    std::shared_ptr<Window> window = std::make_shared<Window>(Rect(0, 0, 400, 400));
    platform::TouchInjector touches{*window, loop()};
};

TEST_F(ButtonTest, FactoriesSizeTheButtonToItsContentPlusTheInsets) {
    auto image = imageButton();
    EXPECT_EQ(image->frame(), Rect(0, 0, 39, 24));
    EXPECT_EQ(image->imageEdgeInsets, (EdgeInsets{0, 5, 0, 10}));
    EXPECT_EQ(image->accessibilityLabel, u"Hide Keyboard");
    EXPECT_EQ(image->accessibilityHint, u"Hides the keyboard");

    auto noHint = Button::buttonWithImage(redSquare(20), u"Focus", std::nullopt, {}, {1, 2, 3, 4});
    EXPECT_EQ(noHint->frame(), Rect(0, 0, 26, 24));
    EXPECT_EQ(noHint->accessibilityHint, u"");

    // Fixed metrics: 8.5 points a character and 1.25 × 17 points a line, in whole points.
    auto text = Button::buttonWithTitle(u"Done", {}, {2, 3, 4, 5});
    EXPECT_EQ(text->frame(), Rect(0, 0, 34 + 8, 22 + 6));
    EXPECT_EQ(text->titleEdgeInsets, (EdgeInsets{2, 3, 4, 5}));
    EXPECT_EQ(text->title(control_state::Normal), u"Done");
    EXPECT_FALSE(text->titleColor(control_state::Normal)) << "the title colour waits for the first refresh";
    window->addSubview(text);
    EXPECT_EQ(text->titleColor(control_state::Normal), Color::dynamic(hub().inkColor(), hub().darkInkColor()));
}

TEST_F(ButtonTest, NormalImageShowsTheInkAtTheButtonsBrightness) {
    auto full = imageButton();
    auto dim = imageButton();
    EXPECT_EQ(full->brightness(), 0);
    // Made, the image carries the plain ink; the alpha of the original stays.
    expectPixelIs(full->image(control_state::Normal), hub().inkColor(), 0.5);

    window->addSubview(full);
    EXPECT_EQ(full->brightness(), 1) << "0 becomes full ink at the first refresh";
    expectPixelIs(full->image(control_state::Normal), lightShade(1), 0.5);

    window->addSubview(dim);
    dim->setBrightness(0.15);
    EXPECT_EQ(dim->brightness(), 0.15);
    expectPixelIs(dim->image(control_state::Normal), lightShade(0.15), 0.5);
    settle();   // drawing refreshes again and keeps the shade
    expectPixelIs(dim->image(control_state::Normal), lightShade(0.15), 0.5);
    int draws = dim->stats().draws;
    settle();
    settle();
    EXPECT_EQ(dim->stats().draws, draws) << "refreshing inside draw does not ask for another draw";

    // Images set later for another state get the plain ink.
    dim->setImage(redSquare(10), control_state::Highlighted);
    expectPixelIs(dim->image(control_state::Highlighted), hub().inkColor(), 0.5);
}

TEST_F(ButtonTest, ImagesAndTitlesFollowTheThemeAndAppearanceAtTheNextRefresh) {
    auto button = imageButton();
    button->setBrightness(0.15);
    window->addSubview(button);
    settle();

    window->setOverrideAppearance(Appearance::Dark);
    settle();   // an appearance change redraws, and drawing refreshes
    expectPixelIs(button->image(control_state::Normal), hub().darkInkColorByPercent(0.15), 0.5);
    EXPECT_EQ(button->titleColor(control_state::Normal)->resolved(Appearance::Dark), hub().darkInkColor());

    window->setOverrideAppearance(Appearance::Light);
    platform::UserDefaults::standard().set(shell::InkColorDefaultsKey,
                                           shell::archivedColor(Color::rgba(0.5, 0, 0, 1)));
    hub().clearDefaultsCaches(false);
    shell::refreshSelfAndSubviewsFromDefaults(*window);
    EXPECT_EQ(hub().inkColor(), Color::rgba(0.5, 0, 0, 1));
    expectPixelIs(button->image(control_state::Normal), lightShade(0.15), 0.5);
    EXPECT_EQ(button->titleColor(control_state::Normal)->resolved(Appearance::Light), Color::rgba(0.5, 0, 0, 1));
}

TEST_F(ButtonTest, PressingFadesTheIndicatorOverTheImageInAndOut) {
    std::vector<double> alphaSeenByAction;
    auto container = std::make_shared<platform::View>(Rect(50, 60, 300, 300));
    window->addSubview(container);
    auto button = imageButton([&](platform::Control&) {
        alphaSeenByAction.push_back(PressIndicatorView::inWindow(*window)->alpha());
    });
    button->setFrame(Rect(100, 200, 39, 24));
    container->addSubview(button);
    settle();
    EXPECT_EQ(indicatorsIn(*window), 0) << "made at the first press";

    touches.down(1, {170, 272});
    PressIndicatorView* indicator = PressIndicatorView::inWindow(*window);
    ASSERT_TRUE(indicator);
    EXPECT_EQ(indicator->superview(), window.get());
    EXPECT_FALSE(indicator->userInteractionEnabled());
    EXPECT_EQ(indicator->frame().size, (Size{44, 44}));
    // The image area (5, 0, 24, 24) of the button, in the window: centre (50 + 100 + 17, 60 + 200 + 12).
    EXPECT_EQ(indicator->center(), (Point{167, 272}));
    EXPECT_EQ(indicator->alpha(), 1);
    EXPECT_TRUE(platform::animation::isAnimating(*indicator));
    advanceBy(0.05);
    EXPECT_TRUE(platform::animation::isAnimating(*indicator));
    advanceBy(0.05);
    EXPECT_FALSE(platform::animation::isAnimating(*indicator)) << "the fade takes 0.1 s";

    // Out of the button and its 70 points of slack, and back.
    touches.move(1, {170, 372});
    EXPECT_EQ(indicator->alpha(), 0);
    EXPECT_TRUE(platform::animation::isAnimating(*indicator));
    advanceBy(0.1);
    EXPECT_FALSE(platform::animation::isAnimating(*indicator));
    touches.move(1, {171, 273});
    EXPECT_EQ(indicator->alpha(), 1);
    advanceBy(0.1);

    touches.up(1, {171, 273});
    EXPECT_EQ(alphaSeenByAction, (std::vector<double>{0})) << "the indicator hides before the action runs";
    EXPECT_TRUE(platform::animation::isAnimating(*indicator));
    advanceBy(0.1);

    // A cancelled touch hides it as well, without the action.
    touches.down(1, {170, 272});
    EXPECT_EQ(indicator->alpha(), 1);
    touches.cancel(1);
    EXPECT_EQ(indicator->alpha(), 0);
    EXPECT_EQ(alphaSeenByAction.size(), 1u);
    EXPECT_EQ(PressIndicatorView::inWindow(*window), indicator) << "kept for good";
    EXPECT_EQ(indicatorsIn(*window), 1);
}

TEST_F(ButtonTest, ButtonsOfOneWindowShareItsIndicatorAndEachWindowHasItsOwn) {
    auto first = imageButton();
    auto second = imageButton();
    second->setFrame(Rect(200, 100, 39, 24));
    window->addSubview(first);
    window->addSubview(second);
    auto other = std::make_shared<Window>(Rect(0, 0, 200, 200));
    auto third = imageButton();
    other->addSubview(third);

    first->pressGrow();
    PressIndicatorView* shared = PressIndicatorView::inWindow(*window);
    ASSERT_TRUE(shared);
    first->pressShrink();
    second->pressGrow();
    EXPECT_EQ(PressIndicatorView::inWindow(*window), shared);
    EXPECT_EQ(shared->center(), (Point{217, 112}));
    EXPECT_EQ(indicatorsIn(*window), 1);
    EXPECT_EQ(indicatorsIn(*other), 0);

    third->pressGrow();
    ASSERT_TRUE(PressIndicatorView::inWindow(*other));
    EXPECT_NE(PressIndicatorView::inWindow(*other), shared);
    EXPECT_EQ(shared->alpha(), 1) << "the first window's indicator is untouched";

    // A view deeper in the window with the same tag is not taken for the indicator.
    auto fresh = std::make_shared<Window>(Rect(0, 0, 200, 200));
    auto tagged = std::make_shared<platform::View>(Rect(0, 0, 10, 10));
    tagged->setTag(PressIndicatorView::kTag);
    auto holder = std::make_shared<platform::View>(Rect(0, 0, 100, 100));
    holder->addSubview(tagged);
    fresh->addSubview(holder);
    auto fourth = imageButton();
    fresh->addSubview(fourth);
    fourth->pressGrow();
    EXPECT_TRUE(PressIndicatorView::inWindow(*fresh));
    EXPECT_EQ(tagged->alpha(), 1);

    // Out of any window a press shows nothing, and does not fail.
    auto loose = imageButton();
    loose->pressGrow();
    loose->pressShrink();
}

TEST_F(ButtonTest, IndicatorIsRetintedOnlyWhenItsTintChanges) {
    auto button = imageButton();
    window->addSubview(button);
    button->pressGrow();
    PressIndicatorView* indicator = PressIndicatorView::inWindow(*window);
    ASSERT_TRUE(indicator);
    Color half = hub().inkColorByPercent(0.5);
    EXPECT_EQ(indicator->lastTintInkColor(), half);
    expectPixelIs(indicator->image(), half, indicator->image()->pixel(22, 22).alpha);
    EXPECT_GT(indicator->image()->pixel(22, 22).alpha, 0.9) << "a disc, solid in the middle";
    EXPECT_EQ(indicator->image()->pixel(0, 0).alpha, 0) << "and clear at the corners";

    const void* pixels = &indicator->image()->argbPremultiplied();
    shell::refreshSelfAndSubviewsFromDefaults(*window);
    EXPECT_EQ(&indicator->image()->argbPremultiplied(), pixels) << "same tint: the image is kept";

    window->setOverrideAppearance(Appearance::Dark);
    EXPECT_EQ(indicator->lastTintInkColor(), hub().darkInkColorByPercent(0.5));
    expectPixelIs(indicator->image(), hub().darkInkColorByPercent(0.5), indicator->image()->pixel(22, 22).alpha);

    window->setOverrideAppearance(Appearance::Light);
    platform::UserDefaults::standard().set(shell::InkColorDefaultsKey,
                                           shell::archivedColor(Color::rgba(0, 0, 0.6, 1)));
    hub().clearDefaultsCaches(false);
    shell::refreshSelfAndSubviewsFromDefaults(*window);
    EXPECT_EQ(indicator->lastTintInkColor(), hub().inkColorByPercent(0.5));
    expectPixelIs(indicator->image(), hub().inkColorByPercent(0.5), indicator->image()->pixel(22, 22).alpha);
}

}  // namespace
}  // namespace browser
