#include "browser/bar.hpp"

#include <gtest/gtest.h>

#include <memory>

#include "browser/testing/bar_test_support.hpp"
#include "browser/searchbar.hpp"
#include "browser/titlebar.hpp"
#include "browser/toolbar.hpp"
#include "platform/foundation/user_defaults.hpp"
#include "platform/graphics/recording_context.hpp"
#include "platform/testing/ui/ui_test_context.hpp"
#include "platform/ui/application.hpp"
#include "platform/ui/window.hpp"
#include "shell/application_hub.hpp"
#include "shell/color_helpers.hpp"
#include "shell/defaults_keys.hpp"
#include "support/shared_string_flags.hpp"
#include "support/window_modes.hpp"
#include "shell/view_helpers.hpp"

namespace browser {
namespace {

using platform::Color;
using platform::EdgeInsets;
using platform::Rect;

// A tablet keeps the line-height multiple (1.3) in full screen; the fixed
// text metrics make a line 1.25 times the font size.
class BarTest : public platform::UiTestContext {
protected:
    BarTest() : UiTestContext("ipad-12") {}

    void setFontSize(double size) {
        platform::UserDefaults::standard().set(shell::FontSizeDefaultsKey, size);
        shell::applicationHub().clearDefaultsCaches(true);
    }
};

TEST_F(BarTest, HeightIsTwiceTheLeadingRoundedInSinglePrecision) {
    // 1.25 × 14 × float(1.3) is 22.7499992: doubled it rounds up only in single precision.
    setFontSize(14);
    ASSERT_NEAR(shell::applicationHub().leading(), 22.75, 1e-5);
    ASSERT_LT(shell::applicationHub().leading(), 22.75);
    Bar bar;
    EXPECT_EQ(bar.frame().size, (platform::Size{0, 46}));
    EXPECT_EQ(bar.sizeThatFits({321, 5}), (platform::Size{321, 46}));
}

TEST_F(BarTest, ThemeRefreshResizesEveryBarToTheNewLineHeight) {
    auto window = std::make_shared<platform::Window>(Rect(0, 0, 768, 1024));
    std::vector<std::shared_ptr<Bar>> bars{std::make_shared<Titlebar>(), std::make_shared<Searchbar>(),
                                           std::make_shared<Toolbar>()};
    for (auto& bar : bars) {
        bar->setFrame(Rect(0, 100, 768, 30));
        window->addSubview(bar);
    }
    setFontSize(20);   // leading 25 × float(1.3)
    for (auto& bar : bars) EXPECT_EQ(bar->frame(), Rect(0, 100, 768, 65)) << bar->className();
}

TEST_F(BarTest, EachKindOfBarStartsWithItsOwnDividers) {
    struct Case {
        std::shared_ptr<Bar> bar;
        bool top, bottom;
    } cases[] = {{std::make_shared<Bar>(), false, false},
                 {std::make_shared<Titlebar>(), false, true},
                 {std::make_shared<Searchbar>(), false, true},
                 {std::make_shared<Toolbar>(), true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bar->className());
        EXPECT_EQ(c.bar->drawTopDivider(), c.top);
        EXPECT_EQ(c.bar->drawBottomDivider(), c.bottom);
        EXPECT_EQ(c.bar->topDivider().hidden(), !c.top);
        EXPECT_EQ(c.bar->bottomDivider().hidden(), !c.bottom);
        EXPECT_TRUE(c.bar->opaque());
    }
    Bar bar;
    bar.setDrawTopDivider(true);
    bar.setDrawBottomDivider(true);
    EXPECT_FALSE(bar.topDivider().hidden());
    bar.setDrawTopDivider(false);
    EXPECT_TRUE(bar.topDivider().hidden());
    EXPECT_FALSE(bar.topDivider().userInteractionEnabled());
}

TEST_F(BarTest, DividersSpanTheContentAndTheBottomOneKeepsToTheLastRow) {
    auto bar = std::make_shared<Bar>();
    bar->setFrame(Rect(0, 0, 300, 52));
    bar->setPadding({5, 10, 7, 20});
    EXPECT_EQ(bar->padding(), (EdgeInsets{5, 10, 7, 20}));
    bar->addSubview(std::make_shared<platform::View>(Rect(0, 0, 300, 52)));
    bar->layoutIfNeeded();
    EXPECT_EQ(bar->topDivider().frame(), Rect(10, 5, 270, 1));
    EXPECT_EQ(bar->bottomDivider().frame(), Rect(10, 51, 270, 1));
    // In front of whatever was added since.
    const auto& subviews = bar->subviews();
    EXPECT_EQ(subviews[subviews.size() - 2].get(), &bar->topDivider());
    EXPECT_EQ(subviews.back().get(), &bar->bottomDivider());

    shell::ApplicationViewController& hub = shell::applicationHub();
    Color line = shell::dm_colorWithColorLight(hub.inkColorByPercent(0.8), hub.darkInkColorByPercent(0.8));
    EXPECT_EQ(bar->topDivider().backgroundColor(), line);
    EXPECT_EQ(bar->bottomDivider().backgroundColor(), line);
}

TEST_F(BarTest, ViewsInsideFindTheBarsPadding) {
    auto bar = std::make_shared<Bar>();
    auto button = std::make_shared<platform::View>();
    bar->addSubview(button);
    bar->setPadding({1, 2, 3, 4});
    EXPECT_EQ(shell::ancestorPadding(*button), (EdgeInsets{1, 2, 3, 4}));
}

TEST_F(BarTest, PaintsTheBackgroundOfTheViewBehindIt) {
    auto behind = std::make_shared<platform::View>(Rect(0, 0, 300, 100));
    auto bar = std::make_shared<Bar>();
    platform::RecordingContext alone;
    bar->draw(alone, Rect(0, 0, 300, 52));
    EXPECT_TRUE(alone.ops().empty());

    behind->addSubview(bar);
    platform::RecordingContext plain;
    bar->draw(plain, Rect(0, 0, 300, 52));
    EXPECT_TRUE(plain.ops().empty());   // nothing behind has a colour

    behind->setBackgroundColor(Color::rgba(0.2, 0.4, 0.6, 1));
    platform::RecordingContext painted;
    bar->draw(painted, Rect(10, 0, 50, 52));
    auto fills = painted.opsOf<platform::FillRectOp>();
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].rect, Rect(10, 0, 50, 52));
    EXPECT_EQ(fills[0].color, Color::rgba(0.2, 0.4, 0.6, 1));
}

// What scrolls under a bar stays hidden however the bar is resized: its
// fill is drawn again over the whole new size, for every kind of bar.
TEST_F(BarTest, AResizedBarFillsItsWholeNewSize) {
    auto window = std::make_shared<platform::Window>(Rect(0, 0, 768, 1024));
    window->makeKeyAndVisible();
    auto behind = std::make_shared<platform::View>(Rect(0, 0, 768, 1024));
    behind->setBackgroundColor(Color::rgba(0.2, 0.4, 0.6, 1));
    window->addSubview(behind);
    for (const std::shared_ptr<Bar>& bar : std::vector<std::shared_ptr<Bar>>{
             std::make_shared<Bar>(), std::make_shared<Titlebar>(), std::make_shared<Searchbar>(),
             std::make_shared<Toolbar>()}) {
        SCOPED_TRACE(bar->className());
        behind->addSubview(bar);
        for (const Rect& frame : {Rect(0, 0, 300, 52), Rect(0, 0, 700, 52), Rect(0, 0, 700, 60), Rect(0, 0, 200, 40)}) {
            bar->setFrame(frame);
            settle();
            EXPECT_EQ(bar->displayList().bounds(), bar->bounds()) << "at " << frame.size.width << " x " << frame.size.height;
        }
        bar->removeFromSuperview();
    }
}

// The bars' frames by device and orientation. A 400-point title bar of a single
// document with a 40-point left button, and a 300-point tool bar whose fixed
// items (40, 50, 60, 30) leave 100 points to three flexible spaces; both with
// 10 points of side padding, the tool bar 4 at the top.
struct BarFrames {
    const char* name;
    const char* preset;
    bool landscape;
    Rect titleLeft, title;
    Rect toolFirst;
    EdgeInsets toolFirstInsets;
    Rect toolSecond, toolThird, toolLast;
    EdgeInsets toolLastInsets;
};

class BarFramesTest : public platform::UiTestContext, public ::testing::WithParamInterface<BarFrames> {
protected:
    BarFramesTest() : UiTestContext(GetParam().preset) {}
};

TEST_P(BarFramesTest, TitleAndToolBarFramesFollowTheDeviceAndOrientation) {
    const BarFrames& c = GetParam();
    if (c.landscape) platform::Application::shared().rotate(platform::Orientation::LandscapeLeft);
    shell::sharedStringFlags().CurrentDocumentURL = std::string(shell::WindowModeNewCloud);

    auto window = std::make_shared<platform::Window>(Rect(0, 0, 400, 600));
    auto title = std::make_shared<Titlebar>();
    title->setFrame(Rect(0, 0, 400, 44));
    title->setPadding({0, 10, 0, 10});
    window->addSubview(title);
    auto wrapper = std::make_shared<RecordingPathViewWrapper>();
    title->setPathViewWrapper(wrapper, false);
    auto left = sideButton(40);
    title->setLeftButton(left);

    auto tool = std::make_shared<Toolbar>();
    tool->setFrame(Rect(0, 0, 300, 44));
    tool->setPadding({4, 10, 0, 10});
    auto first = sideButton(40, {0, 15, 0, 15}), second = sideButton(50), third = sideButton(60),
         last = sideButton(30, {0, 15, 0, 15});
    tool->setToolbarItems({first, Toolbar::flexibleSpace(), second, Toolbar::flexibleSpace(), third,
                           Toolbar::flexibleSpace(), last});
    // Each pass starts again from the widths and insets recorded with the items.
    for (int pass = 0; pass < 2; ++pass) {
        for (platform::View* bar : {static_cast<platform::View*>(title.get()), static_cast<platform::View*>(tool.get())}) {
            bar->setNeedsLayout();
            bar->layoutIfNeeded();
        }
        EXPECT_EQ(left->frame(), c.titleLeft);
        EXPECT_EQ(left->imageEdgeInsets.left, 15);
        EXPECT_EQ(wrapper->frame(), c.title);
        EXPECT_EQ(first->frame(), c.toolFirst);
        EXPECT_EQ(first->imageEdgeInsets, c.toolFirstInsets);
        EXPECT_EQ(second->frame(), c.toolSecond);
        EXPECT_EQ(third->frame(), c.toolThird);
        EXPECT_EQ(last->frame(), c.toolLast);
        EXPECT_EQ(last->imageEdgeInsets, c.toolLastInsets);
    }
}

const EdgeInsets kRecorded{0, 15, 0, 15};
// Three spaces of 33 points; a tablet leaves the edge items where they fall.
const BarFrames kTablet{"", "", false, Rect(0, 0, 150, 44), Rect(90, 0, 220, 44), Rect(10, 0, 40, 40), kRecorded,
                            Rect(83, 0, 50, 40), Rect(166, 0, 60, 40), Rect(259, 0, 30, 40), kRecorded};
// A phone moves them to the bar's edges, its title bar's left button past the screen's edge.
const BarFrames kPhone{"", "", false, Rect(-20, 0, 150, 44), Rect(90, 0, 220, 44), Rect(0, 4, 50, 40),
                           EdgeInsets{0, 25, 0, 15}, Rect(83, 0, 50, 40), Rect(166, 0, 60, 40), Rect(260, 4, 40, 40),
                           EdgeInsets{0, 15, 0, 25}};

BarFrames row(const char* name, const char* preset, bool landscape, BarFrames frames) {
    frames.name = name;
    frames.preset = preset;
    frames.landscape = landscape;
    return frames;
}

BarFrames notchLandscape() {
    BarFrames frames = row("notch_phone_landscape", "iphoneX-13", true, kPhone);
    // Clear of the rounded corners.
    frames.toolFirst = Rect(15, 4, 50, 40);
    frames.toolLast = Rect(240, 4, 40, 40);
    return frames;
}

INSTANTIATE_TEST_SUITE_P(Devices, BarFramesTest,
                         ::testing::Values(row("tablet_portrait", "ipad-12", false, kTablet),
                                           row("tablet_landscape", "ipad-12", true, kTablet),
                                           row("phone_portrait", "iphone8-12", false, kPhone),
                                           row("phone_landscape", "iphone8-12", true, kPhone),
                                           row("notch_phone_portrait", "iphoneX-13", false, kPhone), notchLandscape()),
                         [](const ::testing::TestParamInfo<BarFrames>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace browser
