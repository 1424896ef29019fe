#include "platform/ui/presentation_outside_touch.hpp"

#include <gtest/gtest.h>

#include "platform/testing/ui/touch_injector.hpp"
#include "platform/testing/ui/ui_test_context.hpp"
#include "platform/ui/alert_controller.hpp"
#include "platform/ui/control.hpp"
#include "platform/ui/popover_presentation.hpp"
#include "platform/ui/screen.hpp"
#include "platform/ui/touch_router.hpp"
#include "platform/ui/ui_context.hpp"
#include "platform/ui/scroll_view.hpp"
#include "platform/ui/view.hpp"
#include "platform/ui/view_controller.hpp"
#include "platform/ui/window.hpp"

namespace platform {
namespace {

struct CountingDelegate : PopoverPresentationDelegate {
    bool keepsPopover = false;
    int dismissals = 0;
    bool goneWhenTold = false;
    std::optional<AdaptiveStyle> adaptivePresentationStyle(UIViewController&) override {
        if (keepsPopover) return AdaptiveStyle::None;
        return {};
    }
    void didDismiss(UIViewController& controller) override {
        ++dismissals;
        goneWhenTold = !controller.presentingViewController() && !controller.viewIfLoaded()->window();
    }
};

// Where the popover stands among the presented controllers.
enum class Nesting { Alone, OverASheet, UnderASheet };

struct OutsideTouchRow {
    const char* name;
    const char* preset;
    bool delegateKeepsPopover;
    Nesting nesting;
    Point tap;
    bool dismissed;
    int tapsInside, tapsBelow;
};

void PrintTo(const OutsideTouchRow& row, std::ostream* out) { *out << row.name; }

// The popover shows at (10, 130, 300, 200) below its source, on both devices.
constexpr Point kInside{150, 200}, kOutside{60, 430};

class OutsideTouchTest : public UiTestContext {
protected:
    explicit OutsideTouchTest(const char* preset) : UiTestContext(preset) {
        window->makeKeyAndVisible();
        window->setRootViewController(root);
        source->setFrame(Rect(100, 100, 40, 30));
        root->view()->addSubview(source);
        // Something under the popover that would notice a tap; left of where a sheet shows on a pad.
        below->setFrame(Rect(0, 400, 120, 60));
        below->addTarget(ControlEvent::TouchUpInside, [this](Control&) { ++tapsBelow; });
        root->view()->addSubview(below);
        settle();
    }
    void anchor(UIViewController& controller) {
        controller.modalPresentationStyle = PresentationStyle::Popover;
        controller.preferredContentSize = {300, 200};
        controller.popover().sourceView = source.get();
        controller.popover().sourceRect = source->bounds();
        controller.popover().delegate = &delegate;
    }
    void tapAndSettle(Point p) {
        touches.tap(p);
        settle();
        advanceBy(0.5);
        settle();
    }

    std::shared_ptr<Window> window = std::make_shared<Window>(Screen::main().bounds());
    std::shared_ptr<UIViewController> root = std::make_shared<UIViewController>();
    std::shared_ptr<View> source = std::make_shared<View>();
    std::shared_ptr<Control> below = std::make_shared<Control>();
    TouchInjector touches{*window, loop()};
    CountingDelegate delegate;
    int tapsBelow = 0;
};

class PopoverOutsideTouchTest : public OutsideTouchTest, public testing::WithParamInterface<OutsideTouchRow> {
protected:
    PopoverOutsideTouchTest() : OutsideTouchTest(GetParam().preset) {}
};

TEST_P(PopoverOutsideTouchTest, ATouchOutsideTheTopmostPopoverClosesItAndGoesNoFurther) {
    const OutsideTouchRow& row = GetParam();
    delegate.keepsPopover = row.delegateKeepsPopover;
    auto popover = std::make_shared<UIViewController>();
    anchor(*popover);
    int tapsInside = 0;
    auto content = std::make_shared<Control>(Rect(0, 0, 300, 200));
    content->addTarget(ControlEvent::TouchUpInside, [&](Control&) { ++tapsInside; });
    popover->view()->addSubview(content);
    auto sheet = std::make_shared<UIViewController>();
    sheet->modalPresentationStyle = PresentationStyle::FormSheet;

    UIViewController* presenter = root.get();
    if (row.nesting == Nesting::OverASheet) {
        ASSERT_TRUE(root->present(sheet, false));
        presenter = sheet.get();
    }
    ASSERT_TRUE(presenter->present(popover, false));
    if (row.nesting == Nesting::UnderASheet) {
        ASSERT_TRUE(popover->present(sheet, false));
    }
    settle();

    tapAndSettle(row.tap);
    EXPECT_EQ(popover->presentingViewController() == nullptr, row.dismissed);
    EXPECT_EQ(delegate.dismissals, row.dismissed ? 1 : 0);
    if (row.dismissed) {
        EXPECT_TRUE(delegate.goneWhenTold);
    }
    EXPECT_EQ(tapsInside, row.tapsInside);
    EXPECT_EQ(tapsBelow, row.tapsBelow);
    // Only the popover closes: what it was shown over stays.
    const UIViewController* sheetPresenter = row.nesting == Nesting::OverASheet    ? root.get()
                                             : row.nesting == Nesting::UnderASheet ? popover.get()
                                                                                   : nullptr;
    EXPECT_EQ(sheet->presentingViewController(), sheetPresenter);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, PopoverOutsideTouchTest,
    testing::Values(OutsideTouchRow{"InsideOnAPad", "ipad-14", false, Nesting::Alone, kInside, false, 1, 0},
                    OutsideTouchRow{"OutsideOnAPad", "ipad-14", false, Nesting::Alone, kOutside, true, 0, 0},
                    // Adapted to full screen on a phone: the touch is the popover's own.
                    OutsideTouchRow{"PhoneAdapted", "iphone8-12", false, Nesting::Alone, kOutside, false, 0, 0},
                    OutsideTouchRow{"OutsideOnAPhoneKeptAPopover", "iphone8-12", true, Nesting::Alone, kOutside,
                                    true, 0, 0},
                    OutsideTouchRow{"OutsideOverASheet", "ipad-14", false, Nesting::OverASheet, kOutside, true, 0, 0},
                    // A sheet over the popover is the topmost: the popover stays, and the touch reaches
                    // nothing behind the sheet either.
                    OutsideTouchRow{"OutsideUnderASheet", "ipad-14", false, Nesting::UnderASheet, kOutside, false,
                                    0, 0}),
    [](const testing::TestParamInfo<OutsideTouchRow>& info) { return std::string(info.param.name); });

class ActionSheetOutsideTouchTest : public OutsideTouchTest {
protected:
    ActionSheetOutsideTouchTest() : OutsideTouchTest("ipad-14") {}
};

TEST_F(ActionSheetOutsideTouchTest, ATouchOutsideRunsTheCancelActionOnceAndNoOther) {
    for (bool withCancel : {true, false}) {
        SCOPED_TRACE(withCancel ? "with a cancel action" : "without one");
        int copies = 0, cancels = 0;
        delegate.dismissals = 0;
        auto sheet = AlertController::make(u"https://example.com", std::nullopt, AlertStyle::ActionSheet);
        sheet->addAction(u"Copy", ActionStyle::Default, [&] { ++copies; });
        if (withCancel) sheet->addAction(u"Cancel", ActionStyle::Cancel, [&] { ++cancels; });
        anchor(*sheet);
        ASSERT_TRUE(root->present(sheet, true));
        advanceBy(0.5);
        settle();

        touches.tap(kOutside);
        touches.tap(kOutside);   // while it closes: taken, but it closes once
        advanceBy(0.5);
        settle();
        EXPECT_EQ(root->presentedViewController(), nullptr);
        EXPECT_EQ(cancels, withCancel ? 1 : 0);
        EXPECT_EQ(copies, 0);
        EXPECT_EQ(delegate.dismissals, 1);
        EXPECT_EQ(tapsBelow, 0);
    }
}

class ModalOutsideTouchTest : public OutsideTouchTest {
protected:
    ModalOutsideTouchTest() : OutsideTouchTest("ipad-14") {}
};

TEST_F(ModalOutsideTouchTest, ATouchOrWheelOutsideASheetOrAnAlertReachesNothingBehindItAndLeavesItShown) {
    // Above the source, outside where a sheet or an alert shows.
    auto scroller = std::make_shared<ScrollView>(Rect(0, 0, 90, 80));
    scroller->contentSize = {90, 600};
    root->view()->addSubview(scroller);
    auto sheet = std::make_shared<UIViewController>();
    sheet->modalPresentationStyle = PresentationStyle::FormSheet;
    auto alert = AlertController::make(u"Delete?", std::nullopt, AlertStyle::Alert);
    int cancels = 0;
    alert->addAction(u"Cancel", ActionStyle::Cancel, [&] { ++cancels; });
    for (const std::shared_ptr<UIViewController>& front : std::vector<std::shared_ptr<UIViewController>>{sheet, alert}) {
        SCOPED_TRACE(front == sheet ? "a sheet" : "an alert");
        ASSERT_TRUE(root->present(front, false));
        settle();
        tapAndSettle(kOutside);
        ui().touchRouter().wheel(*window, {40, 40}, {0, 40}, true);
        settle();
        EXPECT_EQ(tapsBelow, 0);
        EXPECT_EQ(scroller->contentOffset().y, 0);
        EXPECT_EQ(root->presentedViewController(), front.get());
        root->dismiss(false);
        settle();
    }
    EXPECT_EQ(cancels, 0);
    // With nothing presented the same click and wheel reach the views.
    tapAndSettle(kOutside);
    ui().touchRouter().wheel(*window, {40, 40}, {0, 40}, true);
    settle();
    EXPECT_EQ(tapsBelow, 1);
    EXPECT_GT(scroller->contentOffset().y, 0);
}

}  // namespace
}  // namespace platform
