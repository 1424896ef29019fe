/*
 * Opens a HexColorViewController the way its opener would and checks the wheel view it builds, the
 * preview it sets up and the colours it hands on. Each case goes through openPicker, which
 * configures the controller, sizes its view and then announces the appearance; from there the
 * checks read the wheel view or what a RecordingOpener has stored. The frame cases share
 * expectPickerFrames, while the case for colours set by the user puts the controller in a real
 * window and sends touches and typed text through it.
 */
#include "settings/color_picker/hex_color_view_controller.hpp"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/testing/ui/touch_injector.hpp"
#include "platform/testing/ui/ui_test_context.hpp"
#include "platform/ui/application.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/text_field.hpp"
#include "platform/ui/ui_context.hpp"
#include "platform/ui/window.hpp"
#include "settings/color_picker/hex_color_view.hpp"
#include "settings/color_picker/hex_color_wheel_delegate.hpp"
#include "shell/application_hub.hpp"
#include "shell/color_helpers.hpp"

namespace settings {
namespace {

using platform::Color;
using platform::Orientation;
using platform::Rect;

// One call to the opener, kept by value except for the picker, which is stored as a bare pointer
// and used only to compare identity.
struct Selection {
    HexColorViewController* picker;
    Color color;
    std::int64_t userTag;
};

// The controller is given a plain pointer to this recorder, so the cases declare it before the
// picker and it is destroyed after it.
struct RecordingOpener : HexColorWheelDelegate {
    void colorPicker(HexColorViewController& picker, const Color& color, std::int64_t userTag) override {
        selections.push_back({&picker, color, userTag});
    }
    std::vector<Selection> selections;
};

// Everything is set before viewWillAppear, so the first appearance already sees the final colour,
// tags and bounds. The delegate is in place by then too, which is what lets a case prove that
// opening reports nothing.
std::shared_ptr<HexColorViewController> openPicker(Rect bounds, std::optional<Color> color, std::int64_t colorTag,
                                                   std::int64_t userTag, HexColorWheelDelegate* opener = nullptr) {
    auto picker = std::make_shared<HexColorViewController>();
    picker->setHexColor(color);
    picker->setColorTag(colorTag);
    picker->setUserTag(userTag);
    picker->setDelegate(opener);
    picker->view()->setFrame(bounds);
    picker->viewWillAppear(false);
    return picker;
}

struct FrameCase {
    Orientation orientation;
    Rect bounds, picker;
};

// A template because the phone and pad fixtures are separate classes, each making settle()
// reachable through its own settleNow().
template <class Fixture>
void expectPickerFrames(Fixture& fixture, const std::vector<FrameCase>& cases) {
    for (const FrameCase& c : cases) {
        // The rotation comes before the picker is opened, so the frame is worked out in the
        // orientation under check.
        platform::Application::shared().rotate(c.orientation);
        auto picker = openPicker(c.bounds, Color::rgba(0, 0, 1), 1, 0);
        // A failed ASSERT leaves only this helper, so the remaining orientations are then skipped.
        ASSERT_NE(picker->wheelView(), nullptr);
        EXPECT_EQ(picker->wheelView()->frame(), c.picker) << static_cast<int>(c.orientation);
        EXPECT_EQ(picker->wheelView()->superview(), picker->view().get());
        fixture.settleNow();
    }
}

class HexColorViewControllerPhoneTest : public platform::UiTestContext {
public:
    HexColorViewControllerPhoneTest() : UiTestContext("iphone8-12") {}
    void settleNow() { settle(); }
};

class HexColorViewControllerPadTest : public platform::UiTestContext {
public:
    HexColorViewControllerPadTest() : UiTestContext("ipad-12") {}
    void settleNow() { settle(); }
};

TEST_F(HexColorViewControllerPhoneTest, ThePickerFrameFollowsTheOrientation) {
    // Upright, the picker starts at (10, 100), is 10 narrower than the bounds (375 - 10 = 365) and
    // takes the height divided by 1.5, so 600 gives 400. Sideways it keeps 10 at each side and
    // starts at 50, leaving 667 - 20 = 647 by 375 - 60 = 315.
    expectPickerFrames(*this, {
        {Orientation::Portrait, {0, 0, 375, 667}, {10, 100, 365, 667 / 1.5}},
        {Orientation::UpsideDown, {0, 0, 375, 600}, {10, 100, 365, 400}},
        {Orientation::LandscapeLeft, {0, 0, 667, 375}, {10, 50, 647, 315}},
        {Orientation::LandscapeRight, {0, 0, 667, 375}, {10, 50, 647, 315}},
    });
}

TEST_F(HexColorViewControllerPadTest, ThePickerFrameIsTheBoundsLessItsMarginsInEveryOrientation) {
    // Here one rule serves both orientations: 20 off the width and 200 off the height, so 768 by
    // 1024 leaves 748 by 824.
    expectPickerFrames(*this, {
        {Orientation::Portrait, {0, 0, 768, 1024}, {10, 100, 748, 824}},
        {Orientation::LandscapeLeft, {0, 0, 1024, 768}, {10, 100, 1004, 568}},
    });
}

class HexColorViewControllerTest : public platform::UiTestContext {
protected:
    const Rect kBounds{0, 0, 768, 1024};   // the picker: (10, 100, 748, 824)
};

TEST_F(HexColorViewControllerTest, OpeningShowsTheStartingColourWithoutReportingItAndBuildsTheViewOnce) {
    RecordingOpener opener;
    auto picker = openPicker(kBounds, Color::rgba(0.2, 0.4, 0.6), 2, 5, &opener);
    HexColorView* view = picker->wheelView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->color(), Color::rgba(0.2, 0.4, 0.6));
    // 0.2, 0.4 and 0.6 of 255 are 51, 102 and 153, which are 33, 66 and 99 in hex.
    EXPECT_EQ(view->rgbTextField().text(), u"336699");
    EXPECT_EQ(view->hexcolorDelegate(), picker.get());
    EXPECT_TRUE(opener.selections.empty());

    // A second appearance with other bounds would expose a rebuild, either as a different pointer
    // or as a second subview.
    picker->view()->setFrame(Rect(0, 0, 500, 500));
    picker->viewWillAppear(true);
    EXPECT_EQ(picker->wheelView(), view) << "later appearances keep the view";
    EXPECT_EQ(picker->view()->subviews().size(), 1u);
    EXPECT_TRUE(opener.selections.empty());
}

TEST_F(HexColorViewControllerTest, WithoutAStartingColourThePickerStaysRed) {
    RecordingOpener opener;
    auto picker = openPicker(kBounds, std::nullopt, 1, 3, &opener);
    EXPECT_EQ(picker->wheelView()->color(), Color::rgba(1, 0, 0));
    EXPECT_TRUE(opener.selections.empty());
}

TEST_F(HexColorViewControllerTest, EachColourTheUserSetsReachesTheOpenerRebuiltFromSixHexDigits) {
    RecordingOpener opener;
    auto picker = openPicker(kBounds, Color::rgba(0.2, 0.4, 0.6), 2, 7, &opener);
    auto window = std::make_shared<platform::Window>(kBounds);
    window->setRootViewController(picker);
    settle();
    platform::TouchInjector touches(*window, loop());

    // A drag on the map, which lies at (20, 170) to (748, 774) in the window.
    touches.down(1, {300, 400});
    touches.up(1, {300, 400});
    // The release at the same point adds no second report.
    ASSERT_EQ(opener.selections.size(), 1u);
    const Selection& selection = opener.selections.front();
    EXPECT_EQ(selection.picker, picker.get());
    EXPECT_EQ(selection.userTag, 7);
    const Color& dragged = picker->wheelView()->color();
    EXPECT_NE(selection.color, dragged) << "the drag's colour is finer than 8 bits a channel";
    EXPECT_EQ(selection.color, *shell::colorWithHexString(shell::hexStringFromColorNoAlpha(dragged)));
    EXPECT_EQ(selection.color.alpha(), 1);

    // The field is emptied first because it refuses text that would make it longer than six
    // characters.
    picker->wheelView()->rgbTextField().setText(u"");
    picker->wheelView()->rgbTextField().insertText(u"00FF00");
    ASSERT_EQ(opener.selections.size(), 2u);
    EXPECT_EQ(opener.selections.back().color, Color::rgba(0, 1, 0));
}

TEST_F(HexColorViewControllerTest, ThePreviewShowsTextForTextColourRowsAndASwatchOtherwise) {
    const Color start = Color::rgba(0.2, 0.4, 0.6);
    const Color paper = shell::applicationHub().paperColor();
    const Color ink = shell::applicationHub().inkColor();
    struct Case {
        std::int64_t colorTag, userTag;
        bool swatch;
        Color textColor, background;
    };
    // With colour tag 1, user tags 0, 4 and 6 show the words in the picked colour on the paper
    // colour, and user tag 1 shows them in the ink colour on the picked colour. The other pairs
    // listed give a swatch, whose label is empty and filled with the picked colour.
    const Case cases[] = {
        {1, 0, false, start, paper}, {1, 4, false, start, paper}, {1, 6, false, start, paper},
        {1, 1, false, ink, start},   {1, 2, true, start, start},  {1, 5, true, start, start},
        {2, 0, true, start, start},  {2, 1, true, start, start},  {2, 4, true, start, start},
    };
    for (const Case& c : cases) {
        auto picker = openPicker(kBounds, start, c.colorTag, c.userTag);
        HexColorView& view = *picker->wheelView();
        const platform::Label& preview = view.colorPreviewView();
        std::string row = std::to_string(c.colorTag) + "/" + std::to_string(c.userTag);
        EXPECT_EQ(preview.text(), c.swatch ? u"" : u"Text Color") << row;
        EXPECT_EQ(view.backgroundTag() == HexColorView::kPreviewFollowsColorTag, c.swatch) << row;
        EXPECT_EQ(preview.textColor(), c.textColor) << row;
        EXPECT_EQ(preview.backgroundColor(), c.background) << row;
        if (!c.swatch) {
            EXPECT_EQ(preview.font().pointSize(), 26) << row;
            EXPECT_EQ(preview.alignment(), platform::Alignment::Center) << row;
        }

        // The preview is held by reference, so the check below reads the same label after the
        // change. In row 1/1 the background began as the picked colour and still must not follow
        // it.
        view.setColor(Color::rgba(0, 1, 0));
        EXPECT_EQ(preview.backgroundColor(), c.swatch ? Color::rgba(0, 1, 0) : c.background)
            << row << ": only a swatch follows the colour";
    }
}

}  // namespace
}  // namespace settings
