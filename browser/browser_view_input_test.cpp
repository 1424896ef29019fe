/*
 * Drives a container with injected touches, scroll calls and delegate messages, then checks how
 * its content, margins, heading and focus setting respond. The fixtures build on ContainerTest,
 * which supplies the window, the run loop, the container and install(). A test installs an item
 * first, then acts, then compares the recorded or visible state. Animations and flings progress as
 * advanceBy lets time pass, so checks before and after such a call see different states. The swipe
 * cases come from a parameter table, and each builds its fixture for the device preset it names.
 */
#include <gtest/gtest.h>

#include <memory>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "browser/testing/container_test_support.hpp"
#include "browser/browser_view.hpp"
#include "browser/margin_scroll_view.hpp"
#include "browser/press_indicator_view.hpp"
#include "browser/titlebar.hpp"
#include "browser/toolbar.hpp"
#include "platform/foundation/user_defaults.hpp"
#include "platform/testing/ui/touch_injector.hpp"
#include "platform/ui/table_view.hpp"
#include "shell/defaults_keys.hpp"

namespace browser {
namespace {

using platform::EdgeInsets;
using platform::IndexPath;
using platform::Point;
using platform::Rect;
using platform::ScrollView;

// Runs on the default setup of ContainerTest. The swipe tests need a different device preset for
// each case and so have a fixture of their own.
class ContainerInputTest : public ContainerTest {
protected:
    // A document whose 3000 points of outline start under the title bar.
    std::shared_ptr<RecordingContent> installDocument() {
        // The size is set before the install, so the container meets content that already has far
        // to scroll. The caller gets the same object that was installed and can read its taps and
        // offset directly.
        auto outline = std::make_shared<RecordingContent>();
        outline->contentSize = {343, 3000};
        install(item("Plan.txt", outline, ItemViewController::Kind::File));
        return outline;
    }
    // Both helpers dereference what the container returns without a check, so the margin views
    // must exist when they are called.
    MarginScrollView& left() { return *container->leftMarginScrollView(); }
    MarginScrollView& right() { return *container->rightMarginScrollView(); }

    // Base classes are built before members, so the window and the loop this takes already exist.
    platform::TouchInjector touches{*window, loop()};
};

// In a recorded Tap the first value is true for two fingers and the second is true for the left
// margin; the third is the height in the margin's coordinates. With an offset of -44, for example,
// a touch at 300 is expected at 256.
TEST_F(ContainerInputTest, MarginTapsReachADocumentWithTheirSideAndFingerCount) {
    auto outline = installDocument();
    // In the margin's own coordinates, which scroll with the content.
    const double y = 300 + left().contentOffset().y;
    // x 8 lies in the left margin and x 361 in the right one. The same height is used throughout,
    // so one y serves for the whole expected list.
    touches.tap({8, 300});
    touches.tap({361, 300});
    touches.twoFingerTap({4, 300});
    // Puts a second between the two-finger tap and the pair below, so that they are not taken for
    // one gesture.
    advanceBy(1);
    // Two quick single taps stay two single taps.
    touches.tap({8, 300}, 2);
    using Tap = RecordingContent::Tap;
    // Comparing the whole vector checks the order and the count too: three entries from the
    // separate taps, then two from the pair. A tap reported twice or merged with another would
    // fail here.
    EXPECT_EQ(outline->taps, (std::vector<Tap>{{false, true, y}, {false, false, y}, {true, true, y}, {false, true, y},
                                               {false, true, y}}));

    // A drag in the margin scrolls; it is no tap.
    outline->taps.clear();
    // The finger travels 100 points upwards. The list was emptied first, so a tap found afterwards
    // could only come from this drag.
    touches.drag({{8, 400}, {8, 380}, {8, 340}, {8, 300}}, 0.05);
    EXPECT_TRUE(outline->taps.empty());
}

// The installed view is a table here, and its selection is the witness: neither a single tap on
// the left nor a two-finger tap on the right may leave a row selected.
TEST_F(ContainerInputTest, AFolderListTakesNoMarginTaps) {
    auto table = std::make_shared<platform::TableView>();
    install(item("A", table));
    touches.tap({8, 300});
    touches.twoFingerTap({361, 300});
    EXPECT_EQ(table->indexPathForSelectedRow(), std::nullopt);
}

// Records which messages reach it; implements some of the optional answers only.
struct EarlierDelegate : platform::TableViewDelegate {
    // Messages are kept in the order of arrival, so a test can tell one that came twice from one
    // that came once.
    std::vector<std::string> heard;
    void didScroll(ScrollView&) override { heard.push_back("didScroll"); }
    void willBeginDragging(ScrollView&) override { heard.push_back("willBeginDragging"); }
    void didEndDragging(ScrollView&, bool) override { heard.push_back("didEndDragging"); }
    void willBeginDecelerating(ScrollView&) override { heard.push_back("willBeginDecelerating"); }
    void didEndDecelerating(ScrollView&) override { heard.push_back("didEndDecelerating"); }
    void willBeginScrollingAnimation(ScrollView&) override { heard.push_back("willBeginScrollingAnimation"); }
    void didEndScrollingAnimation(ScrollView&) override { heard.push_back("didEndScrollingAnimation"); }
    // The opposite of the container's own answer, true, so the result shows which of the two was
    // asked.
    std::optional<bool> shouldScrollToTop(ScrollView&) override { return false; }
    // Differs from the table's rowHeight of 52 in the test below, for the same reason.
    std::optional<double> heightForRow(platform::TableView&, IndexPath) override { return 30; }
    void didSelect(platform::TableView&, IndexPath) override { heard.push_back("didSelect"); }
    std::optional<std::u16string> titleForDeleteConfirmation(platform::TableView&, IndexPath) override {
        return u"Remove";
    }
};

// Overrides nothing, so what the test reads with it in place are the container's defaults.
struct SilentDelegate : platform::TableViewDelegate {};

// The delegates are set before the install, which puts the container's own in their place and has
// to remember the earlier one. Messages are then sent to the replacement by hand, so no real
// scrolling is needed.
TEST_F(ContainerInputTest, ContentMessagesGoToTheEarlierDelegateOrGetTheContainersDefaults) {
    auto table = std::make_shared<platform::TableView>();
    table->rowHeight = 52;
    EarlierDelegate earlier;
    table->delegate = &earlier;
    table->tableDelegate = &earlier;
    install(item("A", table));
    // Read after the install, when the table's delegate is no longer the earlier one. The local
    // name hides the fixture's container inside this test, while left() still uses the fixture's.
    platform::TableViewDelegate& container = *table->tableDelegate;
    const IndexPath row{0, 3};

    struct Case {
        // Serves both as the trace label and as the entry expected in heard, so it must match the
        // string the delegate pushes.
        const char* message;
        std::function<void(ScrollView&)> send;
    } forwarded[] = {
        {"didScroll", [&](ScrollView& v) { container.didScroll(v); }},
        {"willBeginDragging", [&](ScrollView& v) { container.willBeginDragging(v); }},
        {"didEndDragging", [&](ScrollView& v) { container.didEndDragging(v, true); }},
        {"willBeginDecelerating", [&](ScrollView& v) { container.willBeginDecelerating(v); }},
        {"didEndDecelerating", [&](ScrollView& v) { container.didEndDecelerating(v); }},
        {"willBeginScrollingAnimation", [&](ScrollView& v) { container.willBeginScrollingAnimation(v); }},
        {"didEndScrollingAnimation", [&](ScrollView& v) { container.didEndScrollingAnimation(v); }},
    };
    for (const Case& c : forwarded) {
        SCOPED_TRACE(c.message);
        earlier.heard.clear();
        c.send(*table);
        // Exactly one entry: a message that is dropped, doubled or turned into another one fails.
        EXPECT_EQ(earlier.heard, std::vector<std::string>{c.message});
        // Never for a margin, even though the earlier delegate has the message.
        earlier.heard.clear();
        c.send(left());
        EXPECT_TRUE(earlier.heard.empty());
    }

    // Implemented answers come from the earlier delegate, the others are the container's.
    EXPECT_EQ(container.shouldScrollToTop(*table), false);
    // The earlier delegate would say false; a margin gets the container's answer even while that
    // delegate is in place.
    EXPECT_EQ(container.shouldScrollToTop(left()), true);
    EXPECT_EQ(container.heightForRow(*table, row), 30);
    EXPECT_EQ(container.titleForDeleteConfirmation(*table, row), u"Remove");
    // The outer optional says that there is an answer, the inner one which row may be selected.
    // The earlier delegate does not override this, so the row passed in comes back unchanged.
    EXPECT_EQ(container.willSelect(*table, row), std::optional<std::optional<IndexPath>>(row));
    EXPECT_EQ(container.editingStyle(*table, row), platform::EditingStyle::None);
    earlier.heard.clear();
    container.didSelect(*table, row);
    EXPECT_EQ(earlier.heard, std::vector<std::string>{"didSelect"});

    // The table is taken out before its delegates change, so that the next install finds the
    // silent one as the earlier delegate. The reference named container is kept, so the checks
    // below count on the same object still answering.
    install(nullptr);
    SilentDelegate silent;
    table->delegate = &silent;
    table->tableDelegate = &silent;
    install(item("B", table));
    EXPECT_EQ(container.shouldScrollToTop(*table), true);
    // Now the table's own rowHeight, where the earlier delegate gave 30.
    EXPECT_EQ(container.heightForRow(*table, row), 52);
    EXPECT_EQ(container.titleForDeleteConfirmation(*table, row), std::nullopt);
    EXPECT_EQ(container.willSelect(*table, row), std::optional<std::optional<IndexPath>>(row));
    // No editing control, unlike the platform's default: a swipe offers no deletion.
    EXPECT_EQ(container.editingStyle(*table, row), platform::EditingStyle::None);
}

// The flag goes up as soon as the content is scrolled by code and comes down when an animated
// scroll reports its end. Half a second is enough for the animations used here.
TEST_F(ContainerInputTest, ProgrammaticScrollsOfTheContentCountAsScrollAnimationsUntilAnAnimatedOneEnds) {
    auto outline = installDocument();
    EXPECT_FALSE(container->performingScrollAnimation());
    outline->setContentOffset({0, 200}, true);
    EXPECT_TRUE(container->performingScrollAnimation());
    advanceBy(0.5);
    EXPECT_FALSE(container->performingScrollAnimation());

    // A scroll without animation has no end to report.
    outline->setContentOffset({0, 300});
    advanceBy(0.5);
    EXPECT_TRUE(container->performingScrollAnimation());
    // The end of this animated scroll also clears the flag that the unanimated one left standing.
    outline->scrollRectToVisible(Rect(0, 1000, 10, 10), true);
    advanceBy(0.5);
    EXPECT_FALSE(container->performingScrollAnimation());

    // A margin's scrolls are not the content's.
    left().setContentOffset({0, 100}, false);
    EXPECT_FALSE(container->performingScrollAnimation());
}

TEST_F(ContainerInputTest, TheMarginsAndTheContentScrollTogetherWhicheverTheUserMoves) {
    auto outline = installDocument();
    EXPECT_EQ(container->activeScrollView(), outline.get());
    // The finger moves up by 140 points, starting in the left margin, so the margin and not the
    // content receives the touch.
    touches.drag({{8, 500}, {8, 480}, {8, 420}, {8, 360}}, 0.02);
    // Let go with speed: the margin flings and the content follows it.
    EXPECT_TRUE(left().isDecelerating());
    EXPECT_EQ(container->activeScrollView(), &left());
    EXPECT_GT(outline->contentOffset().y, 0);
    EXPECT_EQ(outline->contentOffset(), left().contentOffset());
    EXPECT_EQ(right().contentOffset(), left().contentOffset());
    // Checked again in mid-fling: the offsets must stay equal while the margin slows down, not
    // just at the moment of release.
    advanceBy(0.2);
    EXPECT_EQ(outline->contentOffset(), left().contentOffset());

    // Moving the content takes over the margin's fling.
    outline->setScrollState(true, true, false);
    outline->setBounds(Rect(Point{0, 700}, outline->bounds().size));
    EXPECT_FALSE(left().isDecelerating());
    EXPECT_EQ(left().contentOffset().y, 700);
    EXPECT_EQ(right().contentOffset().y, 700);
    EXPECT_EQ(container->activeScrollView(), outline.get());
    outline->setScrollState(false, false, false);
    // Long enough for a leftover fling to show itself; the margin must still be at 700.
    advanceBy(2);
    EXPECT_EQ(left().contentOffset().y, 700);
}

TEST_F(ContainerInputTest, ScrollingHeadingsFollowTheContentAndFixedOnesStay) {
    auto outline = installDocument();
    const Rect fixed = container->titlebar()->frame();
    outline->setContentOffset({0, 150});
    EXPECT_EQ(container->titlebar()->frame(), fixed);

    container->setHeaderBarsScroll(true);
    settle();
    // The heading moves by the offset plus the top inset. With an inset of 44 its origin is -150 -
    // 44 = -194, and at the content's top, offset -44, it is 0.
    outline->setContentOffset({0, 150});
    EXPECT_EQ(container->titlebar()->frame().origin.y, -150 - outline->contentInset.top);
    EXPECT_EQ(container->titlebar()->frame().size, fixed.size);
}

// Swipes on the tool bar or a margin, by device, window mode and focus mode.
struct SwipeCase {
    const char* name;
    const char* preset;
    std::string_view mode;
    // In order: the setting before the swipe, the direction, the starting place (the tool bar or
    // else the left margin), and whether the swipe is expected to switch the mode.
    bool focusOn, leftward, onToolbar, toggles;
};

class ContainerSwipeTest : public ContainerTest, public ::testing::WithParamInterface<SwipeCase> {
protected:
    // The parameter is already set when the fixture is constructed, so the base can be built for
    // the right device.
    ContainerSwipeTest() : ContainerTest(GetParam().preset) {}
};

TEST_P(ContainerSwipeTest, OneFingerSwipesEnterAndLeaveFocusMode) {
    const SwipeCase& c = GetParam();
    setMode(c.mode);
    install(item("Plan.txt", nullptr, ItemViewController::Kind::File));
    // Written before relayout(), so the layout pass already sees the mode the case starts in.
    platform::UserDefaults::standard().set(shell::DocumentFocusModeDefaultsKey, c.focusOn);
    relayout();
    // An assertion that ends the test, because the code below takes the bar's first item and its
    // frame as given. Focus mode alone must not hide the bar.
    ASSERT_FALSE(container->toolbar()->hidden());
    // A tool button still showing its press feedback.
    auto* button = static_cast<Button*>(container->toolbar()->toolbarItems().front().get());
    button->pressGrow();
    const Rect bar = container->toolbar()->frame();
    // The bar's middle and the margin point are in the container's coordinates and are converted
    // for the injector. A leftward swipe from the margin ends at x -112, beyond the container's
    // edge.
    const Point start = container->convert(c.onToolbar ? Point{bar.midX(), bar.midY()} : Point{8, 300}, nullptr);
    platform::TouchInjector touches(*window, loop());
    touches.swipe(start, {c.leftward ? start.x - 120 : start.x + 120, start.y}, 0.2);
    // The bare name is the fixture's count of switches; the case's own field is the expectation.
    EXPECT_EQ(toggles, c.toggles ? 1 : 0);
    // The two flags differ exactly when the mode should end up on: off and switched gives on, on
    // and switched gives off.
    EXPECT_EQ(platform::UserDefaults::standard().boolean(shell::DocumentFocusModeDefaultsKey), c.focusOn != c.toggles);
    // After a toggle no press feedback stays on screen.
    EXPECT_EQ(PressIndicatorView::inWindow(*window)->alpha(), c.toggles ? 0 : 1);
}

// Neighbouring cases isolate one condition. The two single-document cases differ only in the
// device, and tablet_right_leaves differs from tablet_without_mode_stays only in the window mode.
// The names become part of the test names, so they must be unique and use only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Swipes, ContainerSwipeTest,
    ::testing::Values(
        SwipeCase{"phone_left_enters", "iphone8-12", shell::WindowModeLocalDoc, false, true, true, true},
        SwipeCase{"phone_left_when_on", "iphone8-12", shell::WindowModeLocalDoc, true, true, false, false},
        SwipeCase{"phone_right_when_off", "iphone8-12", shell::WindowModeLocalDoc, false, false, false, false},
        SwipeCase{"phone_right_leaves", "iphone8-12", shell::WindowModeLocalDoc, true, false, true, true},
        SwipeCase{"phone_single_document_leaves", "iphone8-12", shell::WindowModeNewCloud, true, false, false, true},
        SwipeCase{"tablet_left_enters", "ipad-12", shell::WindowModeNewCloud, false, true, false, true},
        SwipeCase{"tablet_right_leaves", "ipad-12", shell::WindowModeLocalDoc, true, false, true, true},
        SwipeCase{"tablet_single_document_stays", "ipad-12", shell::WindowModeNewCloud, true, false, false, false},
        SwipeCase{"tablet_without_mode_stays", "ipad-12", "CurrentDocumentURL", true, false, true, false}),
    [](const ::testing::TestParamInfo<SwipeCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace browser
