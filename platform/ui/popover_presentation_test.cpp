#include "platform/ui/popover_presentation.hpp"

#include <gtest/gtest.h>

#include "platform/testing/ui/ui_test_context.hpp"
#include "platform/ui/screen.hpp"
#include "platform/ui/view.hpp"
#include "platform/ui/view_controller.hpp"
#include "platform/ui/window.hpp"

namespace platform {
namespace {

struct KeepsPopover : PopoverPresentationDelegate {
    std::optional<AdaptiveStyle> adaptivePresentationStyle(UIViewController&) override { return AdaptiveStyle::None; }
};

struct PresentationRow {
    const char* preset;
    PresentationStyle style;
    bool delegateKeepsPopover;
    bool fullScreen;
};

class PresentationStyleTest : public UiTestContext, public testing::WithParamInterface<PresentationRow> {
protected:
    PresentationStyleTest() : UiTestContext(GetParam().preset) {
        window = std::make_shared<Window>(Screen::main().bounds());
        window->makeKeyAndVisible();
        root = std::make_shared<UIViewController>();
        window->setRootViewController(root);
        source = std::make_shared<View>(Rect(100, 100, 40, 30));
        root->view()->addSubview(source);
    }
    std::shared_ptr<Window> window;
    std::shared_ptr<UIViewController> root;
    std::shared_ptr<View> source;
    KeepsPopover keeps;
};

TEST_P(PresentationStyleTest, PopoversAndSheetsAdaptOnAPhone) {
    const PresentationRow& row = GetParam();
    auto content = std::make_shared<UIViewController>();
    content->modalPresentationStyle = row.style;
    content->preferredContentSize = {300, 200};
    content->popover().sourceView = source.get();
    content->popover().sourceRect = source->bounds();
    if (row.delegateKeepsPopover) content->popover().delegate = &keeps;
    ASSERT_TRUE(root->present(content, false));
    Rect frame = content->view()->frame();
    EXPECT_EQ(content->coversScreen(), row.fullScreen);
    if (row.fullScreen) {
        EXPECT_EQ(frame, window->bounds());
    } else if (row.style == PresentationStyle::Popover) {
        // Below its source, arrow up, centred on it as far as the screen's margin allows.
        EXPECT_EQ(frame, Rect(10, 130, 300, 200));
        EXPECT_EQ(content->popover().arrowDirection(), arrow_direction::Up);
    } else {
        EXPECT_EQ(frame.size, (Size{300, 200}));
        EXPECT_EQ(frame.midX(), window->bounds().midX());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Profiles, PresentationStyleTest,
    testing::Values(PresentationRow{"iphone8-12", PresentationStyle::Popover, false, true},
                    PresentationRow{"iphone8-12", PresentationStyle::Popover, true, false},
                    PresentationRow{"iphone8-12", PresentationStyle::FormSheet, false, true},
                    PresentationRow{"ipad-14", PresentationStyle::Popover, false, false},
                    PresentationRow{"ipad-14", PresentationStyle::FormSheet, false, false}));

class PopoverFrameTest : public UiTestContext {
protected:
    PopoverFrameTest() : UiTestContext("ipad-14"), window(std::make_shared<Window>(Rect(0, 0, 834, 1194))) {
        window->makeKeyAndVisible();
    }
    std::shared_ptr<Window> window;
};

TEST_F(PopoverFrameTest, TheArrowTurnsWhereTheContentWouldLeaveTheScreen) {
    auto bottom = std::make_shared<View>(Rect(400, 1150, 40, 30));
    auto right = std::make_shared<View>(Rect(800, 500, 30, 30));
    window->addSubview(bottom);
    window->addSubview(right);
    PopoverPresentation popover;
    popover.sourceView = bottom.get();
    popover.sourceRect = bottom->bounds();
    Rect frame = popover.frameFor({300, 400}, window->bounds());
    EXPECT_EQ(popover.arrowDirection(), arrow_direction::Down);
    EXPECT_EQ(frame, Rect(270, 750, 300, 400));

    popover.sourceView = right.get();
    popover.sourceRect = right->bounds();
    popover.permittedArrowDirections = arrow_direction::Left | arrow_direction::Right;
    frame = popover.frameFor({300, 400}, window->bounds());
    EXPECT_EQ(popover.arrowDirection(), arrow_direction::Right);
    EXPECT_EQ(frame, Rect(500, 315, 300, 400));

    // No source: centred.
    popover.sourceView = nullptr;
    EXPECT_EQ(popover.frameFor({300, 400}, window->bounds()), Rect(267, 397, 300, 400));
}

}  // namespace
}  // namespace platform
