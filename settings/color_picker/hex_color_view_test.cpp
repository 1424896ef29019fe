/*
 * Checks the colour picker view through its three ways in: setColor, touches on the map and the
 * two bars, and text entered in the hex field. Whichever way a colour arrives, the view has to
 * keep its held colour, marks, gradients, hex text and delegate reports in step. The fixture puts
 * the picker at the origin of a larger window, so touch points equal picker coordinates and a drag
 * can leave the picker without leaving the window. Expected positions come from fractions of the
 * map and bar frames, and most are compared with a small tolerance.
 */
#include "settings/color_picker/hex_color_view.hpp"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/testing/ui/touch_injector.hpp"
#include "platform/testing/ui/ui_test_context.hpp"
#include "platform/ui/image_view.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/text_field.hpp"
#include "platform/ui/window.hpp"
#include "settings/color_picker/hex_color_delegate.hpp"
#include "settings/color_picker/wm_color_picker_wheel_gradient_view.hpp"
#include "shell/color_helpers.hpp"

namespace settings {
namespace {

using platform::Color;
using platform::Point;
using platform::Rect;

// Keeps the reports in order, so a case can check both how many there were and what hex text each
// carried.
struct RecordingHexColorDelegate : HexColorDelegate {
    void callSelectedColorWithTag(const std::u16string& hex) override { reports.push_back(hex); }
    std::vector<std::u16string> reports;
};

// Both colours must convert to RGB, since the results are dereferenced unchecked. The channels get
// a tolerance for rounding in the HSB conversion, while alpha has to match exactly.
void expectColorNear(const Color& actual, const Color& expected, const char* what) {
    platform::Rgba a = *actual.rgba(), e = *expected.rgba();
    EXPECT_NEAR(a.red, e.red, 1e-9) << what;
    EXPECT_NEAR(a.green, e.green, 1e-9) << what;
    EXPECT_NEAR(a.blue, e.blue, 1e-9) << what;
    EXPECT_EQ(a.alpha, e.alpha) << what;
}

void expectPointNear(Point actual, Point expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-9) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-9) << what;
}

// A 400 by 520 picker at the window's origin: the map is (10, 70, 380, 300),
// the saturation bar (10, 380, 380, 40), the brightness bar (10, 430, 380, 40).
class HexColorViewTest : public platform::UiTestContext {
protected:
    // Members are initialised in the order they are declared, so the window exists before the
    // touch injector binds to it. The delegate is attached after the first layout, so the reports
    // begin with what a case does itself.
    HexColorViewTest()
        : window(std::make_shared<platform::Window>(Rect(0, 0, 600, 800))),
          picker(std::make_shared<HexColorView>(Rect(0, 0, 400, 520))),
          touches(*window, loop()) {
        window->addSubview(picker);
        settle();
        picker->setHexcolorDelegate(&delegate);
    }

    std::shared_ptr<platform::Window> window;
    std::shared_ptr<HexColorView> picker;
    platform::TouchInjector touches;
    RecordingHexColorDelegate delegate;
};

TEST_F(HexColorViewTest, StacksItsViewsBackToFrontAndLaysThemOutFromItsOwnSize) {
    const auto& subviews = picker->subviews();
    std::vector<const platform::View*> order;
    // Subviews are compared by address, so the order and the exact set both have to match; an
    // extra view fails as well.
    for (const auto& view : subviews) order.push_back(view.get());
    std::vector<const platform::View*> expected{
        &picker->rgbTextField(),   &picker->colorPreviewView(),    &picker->hueImage(),
        &picker->brightnessView(), &picker->brightnessIndicator(), &picker->saturationView(),
        &picker->saturationIndicator(), &picker->colorBubble()};
    EXPECT_EQ(order, expected);
    EXPECT_TRUE(picker->hueImage().image()) << "the map image ships with the app";
    EXPECT_TRUE(picker->brightnessIndicator().image()) << "the arrow image ships with the app";
    EXPECT_EQ(picker->brightnessIndicator().frame().size, (platform::Size{16, 48}));
    EXPECT_EQ(picker->colorBubble().frame().size, (platform::Size{38, 38}));

    struct Case {
        platform::Size size;
        Rect hex, preview, map, saturation, brightness;
    };
    // The width less 20 goes to the map and bars, and the width less 174 to the preview. The map
    // takes the height less 220, so 520 gives 300 and 640 gives 420. The bars then follow below it
    // with gaps of 10: 70 + 420 + 10 = 500, and 500 + 40 + 10 = 550.
    const Case cases[] = {
        {{400, 520}, {10, 10, 144, 50}, {164, 10, 226, 50}, {10, 70, 380, 300}, {10, 380, 380, 40}, {10, 430, 380, 40}},
        {{500, 640}, {10, 10, 144, 50}, {164, 10, 326, 50}, {10, 70, 480, 420}, {10, 500, 480, 40}, {10, 550, 480, 40}},
    };
    for (const Case& c : cases) {
        picker->setFrame(Rect({0, 0}, c.size));
        // Layout has to run before the frames are read, and it must also move the marks, since no
        // colour is set between the two sizes.
        settle();
        EXPECT_EQ(picker->rgbTextField().frame(), c.hex);
        EXPECT_EQ(picker->colorPreviewView().frame(), c.preview);
        EXPECT_EQ(picker->hueImage().frame(), c.map);
        EXPECT_EQ(picker->saturationView().frame(), c.saturation);
        EXPECT_EQ(picker->brightnessView().frame(), c.brightness);
        // Red: the bubble at the map's top-left corner, both arrows at their bars' left ends.
        expectPointNear(picker->colorBubble().center(), {10, 70}, "bubble");
        expectPointNear(picker->saturationIndicator().center(), {10, c.saturation.midY()}, "saturation arrow");
        expectPointNear(picker->brightnessIndicator().center(), {10, c.brightness.midY()}, "brightness arrow");
    }
}

TEST_F(HexColorViewTest, StartsRedWithoutReporting) {
    auto fresh = std::make_shared<HexColorView>(Rect(0, 0, 400, 520));
    EXPECT_EQ(fresh->color(), Color::rgba(1, 0, 0));
    EXPECT_EQ(fresh->rgbTextField().text(), u"FF0000");
    EXPECT_EQ(fresh->hue(), 0);
    EXPECT_EQ(fresh->saturation(), 1);
    EXPECT_EQ(fresh->brightness(), 1);
    EXPECT_TRUE(delegate.reports.empty());
}

TEST_F(HexColorViewTest, ASetColourMovesTheMarksRecoloursThemAndIsReportedOnce) {
    struct Case {
        const char* name;
        Color color;
        Color held;
        double hue, saturation, brightness;
        Point bubble;
        double saturationArrowX, brightnessArrowX;
        std::u16string hex;
    };
    // In the first row the bubble is at x = 10 + 0.5 * 380 = 200 and y = 70 + (1 - 0.5) * 300 =
    // 220. The bars run from full at the left to zero at the right, so brightness 0.8 puts its
    // arrow at 10 + 0.2 * 380 = 86. The colour is (0.4, 0.8, 0.8) in RGB, hence 66CCCC.
    const Case cases[] = {
        {"rgb", Color::hsb(0.5, 0.5, 0.8), Color::hsb(0.5, 0.5, 0.8), 0.5, 0.5, 0.8, {200, 220}, 200, 86, u"66CCCC"},
        // A grey is held as hue 0 and saturation 0: the bubble sits at the map's bottom-left corner.
        {"grey", Color::white(0.75), Color::rgba(0.75, 0.75, 0.75), 0, 0, 0.75, {10, 370}, 390, 105, u"BFBFBF"},
    };
    for (const Case& c : cases) {
        // The picker and its recorder are shared by the rows, so earlier reports are dropped to
        // make the count below belong to this row.
        delegate.reports.clear();
        picker->setColor(c.color);
        // The held colour is in RGB whichever space it was given in, HSB or white.
        EXPECT_EQ(picker->color().space(), Color::Space::RGB) << c.name;
        expectColorNear(picker->color(), c.held, c.name);
        EXPECT_NEAR(picker->hue(), c.hue, 1e-9) << c.name;
        EXPECT_NEAR(picker->saturation(), c.saturation, 1e-9) << c.name;
        EXPECT_NEAR(picker->brightness(), c.brightness, 1e-9) << c.name;
        expectPointNear(picker->colorBubble().center(), c.bubble, c.name);
        expectPointNear(picker->saturationIndicator().center(), {c.saturationArrowX, 400}, c.name);
        expectPointNear(picker->brightnessIndicator().center(), {c.brightnessArrowX, 450}, c.name);
        // The bubble leaves brightness out and shows hue and saturation at full strength. The
        // brightness bar runs from that same colour to black, and the saturation bar from the pure
        // hue to white, also at full brightness.
        expectColorNear(*picker->colorBubble().backgroundColor(), Color::hsb(c.hue, c.saturation, 1), c.name);
        expectColorNear(*picker->brightnessView().color1(), Color::hsb(c.hue, c.saturation, 1), c.name);
        expectColorNear(*picker->brightnessView().color2(), Color::hsb(c.hue, c.saturation, 0), c.name);
        expectColorNear(*picker->saturationView().color1(), Color::hsb(c.hue, 1, 1), c.name);
        expectColorNear(*picker->saturationView().color2(), Color::hsb(c.hue, 0, 1), c.name);
        EXPECT_EQ(picker->rgbTextField().text(), c.hex) << c.name;
        EXPECT_EQ(delegate.reports, std::vector<std::u16string>{c.hex}) << c.name;

        // Handing back the held colour must be recognised as no change, or a caller that echoes a
        // report would cause another one.
        picker->setColor(picker->color());
        EXPECT_EQ(delegate.reports.size(), 1u) << c.name << ": the colour it holds changes nothing";
    }
}

TEST_F(HexColorViewTest, OnlyTheFollowTagMakesThePreviewBackgroundTrackTheColour) {
    // The background is set by hand to a colour the picker never takes here, so any tracking
    // without the tag would show.
    picker->colorPreviewView().setBackgroundColor(Color::white(1));
    picker->setColor(Color::rgba(0, 0, 1));
    EXPECT_EQ(picker->colorPreviewView().backgroundColor(), Color::white(1));

    picker->setBackgroundTag(HexColorView::kPreviewFollowsColorTag);
    picker->setColor(Color::rgba(0, 1, 0));
    EXPECT_EQ(picker->colorPreviewView().backgroundColor(), Color::rgba(0, 1, 0));
}

TEST_F(HexColorViewTest, ADragKeepsSteeringTheMapItStartedOnWithTheBubbleHeldAtItsEdge) {
    // The point is half way across and half way down the map: (200 - 10) / 380 = 0.5 for hue and 1
    // - (220 - 70) / 300 = 0.5 for saturation.
    touches.down(1, {200, 220});
    EXPECT_EQ(picker->focusView(), &picker->hueImage());
    EXPECT_NEAR(picker->hue(), 0.5, 1e-9);
    EXPECT_NEAR(picker->saturation(), 0.5, 1e-9);
    EXPECT_NEAR(picker->brightness(), 1, 1e-9) << "the brightness stays";
    expectColorNear(picker->color(), Color::hsb(0.5, 0.5, 1), "after touch-down");
    // The red channel is 0.5 * 255 = 127.5, which is rounded up to 128, or 80 in hex.
    EXPECT_EQ(picker->rgbTextField().text(), u"80FFFF") << "a drag writes upper-case digits";

    // The focus was fixed at touch-down, so the brightness bar under the finger is ignored. The
    // point is held one unit inside the map's bottom edge of 370, at 369, which gives saturation 1
    // - 299 / 300.
    touches.move(1, {200, 450});   // over the brightness bar
    EXPECT_EQ(picker->focusView(), &picker->hueImage());
    expectPointNear(picker->colorBubble().center(), {200, 369}, "bubble held inside the map");
    EXPECT_NEAR(picker->saturation(), 1.0 / 300, 1e-9) << "clamping never reaches zero";
    EXPECT_NEAR(picker->hue(), 0.5, 1e-9);

    touches.up(1, {200, 450});
    EXPECT_EQ(picker->focusView(), nullptr);
    // One report came from the touch-down and one from the move; lifting the finger adds none.
    EXPECT_EQ(delegate.reports.size(), 2u);
    EXPECT_EQ(delegate.reports.back(), shell::hexStringFromColorNoAlpha(picker->color()));

    // The earlier release cleared the focus, so a new touch chooses its area afresh. Brightness
    // here is 1 - (105 - 10) / 380 = 0.75.
    touches.down(2, {105, 450});   // now the brightness bar
    EXPECT_EQ(picker->focusView(), &picker->brightnessView());
    EXPECT_NEAR(picker->brightness(), 0.75, 1e-9);
    EXPECT_NEAR(picker->hue(), 0.5, 1e-9) << "the hue stays";
    expectPointNear(picker->brightnessIndicator().center(), {105, 450}, "brightness arrow");
    touches.up(2, {105, 450});
}

TEST_F(HexColorViewTest, ATouchFromOutsideDoesNothingUntilItEntersAnArea) {
    Color start = picker->color();
    // The bar starts at x = 10, so this point misses it by 5.
    touches.down(1, {5, 400});   // left of the saturation bar
    EXPECT_EQ(picker->focusView(), nullptr);
    EXPECT_EQ(picker->color(), start);
    EXPECT_TRUE(delegate.reports.empty());

    // An unfocused touch takes the first area it moves into, here with saturation 1 - (48 - 10) /
    // 380 = 0.9.
    touches.move(1, {48, 400});   // into the saturation bar
    EXPECT_EQ(picker->focusView(), &picker->saturationView());
    EXPECT_NEAR(picker->saturation(), 0.9, 1e-9);
    expectPointNear(picker->saturationIndicator().center(), {48, 400}, "saturation arrow");

    // Only x matters to a bar: 200 gives saturation 0.5, and the hue stays 0 although the finger
    // is over the map.
    touches.move(1, {200, 200});   // over the map: the bar keeps the focus
    EXPECT_EQ(picker->focusView(), &picker->saturationView());
    EXPECT_NEAR(picker->saturation(), 0.5, 1e-9);
    EXPECT_NEAR(picker->hue(), 0, 1e-9);

    // The point is also outside the picker, yet the drag still reaches it. It is held at 389, one
    // short of the bar's right end at 390, so saturation is 1 - 379 / 380.
    touches.move(1, {590, 400});   // past the bar's right end
    EXPECT_NEAR(picker->saturation(), 1.0 / 380, 1e-9);
    expectPointNear(picker->saturationIndicator().center(), {389, 400}, "arrow at the right end");
    touches.up(1, {590, 400});
    EXPECT_EQ(picker->focusView(), nullptr);
}

TEST_F(HexColorViewTest, AnAreaLaidOutEmptyDuringADragChangesNothing) {
    touches.down(1, {200, 220});
    // Taken as a copy, so it keeps the value from before the resize.
    Color during = picker->color();
    std::size_t reports = delegate.reports.size();
    // A width of 20 less the margins of 20 leaves nothing. The map still has the focus, but a
    // position along a zero width has no fraction to turn into a hue, so the move has to be
    // dropped.
    picker->setFrame(Rect(0, 0, 20, 520));   // the map and the bars lose their width
    settle();
    touches.move(1, {15, 220});
    EXPECT_EQ(picker->color(), during);
    EXPECT_EQ(delegate.reports.size(), reports);
    touches.up(1, {15, 220});
}

TEST_F(HexColorViewTest, TheHexFieldTakesSixDigitsAndSetsTheColourTheyName) {
    platform::TextField& field = picker->rgbTextField();
    // Starting from blue makes the later red a real change, which an initial red would hide.
    picker->setColor(Color::rgba(0, 0, 1));
    delegate.reports.clear();
    field.setText(u"");
    // Typed one character at a time, so each intermediate length passes through the field's
    // checks.
    for (char16_t digit : std::u16string(u"ff000")) field.insertText(std::u16string(1, digit));
    EXPECT_EQ(picker->color(), Color::rgba(0, 0, 1)) << "five digits change nothing";
    field.insertText(u"0");
    EXPECT_EQ(picker->color(), Color::rgba(1, 0, 0));
    EXPECT_EQ(field.text(), u"ff0000") << "the typed text stays as typed";
    // The report is written from the colour in upper case, independently of the lower-case text
    // left in the field.
    EXPECT_EQ(delegate.reports, std::vector<std::u16string>{u"FF0000"});

    field.insertText(u"1");
    EXPECT_EQ(field.text(), u"ff0000") << "a seventh character is refused";
    // The limit applies to the resulting length: 6 - 6 + 7 = 7 is refused whole, not cut down to
    // six.
    field.replace({0, 6}, u"1234567");
    EXPECT_EQ(field.text(), u"ff0000") << "so is a paste that would make seven";

    // The field checks length alone, so the g is let in; it is the later conversion that fails and
    // leaves colour and reports as they were.
    field.replace({0, 6}, u"12345g");
    EXPECT_EQ(field.text(), u"12345g");
    EXPECT_EQ(picker->color(), Color::rgba(1, 0, 0)) << "six characters the hex reader rejects change nothing";
    EXPECT_EQ(delegate.reports.size(), 1u);

    field.replace({0, 6}, u"00ff00");
    EXPECT_EQ(picker->color(), Color::rgba(0, 1, 0));
}

TEST_F(HexColorViewTest, ReturnEndsEditingAndTypesNothing) {
    platform::TextField& field = picker->rgbTextField();
    // Asserted first, because the check that the field has lost the focus would otherwise pass
    // without the key doing anything.
    ASSERT_TRUE(field.becomeFirstResponder());
    field.handleKey(u"\r");
    EXPECT_FALSE(field.isFirstResponder());
    EXPECT_EQ(field.text(), u"FF0000");
    EXPECT_TRUE(delegate.reports.empty());
}

}  // namespace
}  // namespace settings
