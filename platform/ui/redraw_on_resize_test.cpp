// Views whose drawing spans their bounds are drawn again when resized (a
// desktop window made wider than the device's screen), rather than showing
// the smaller picture they had.

#include <gtest/gtest.h>

#include <functional>

#include "platform/testing/ui/ui_test_context.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/navigation_bar.hpp"
#include "platform/ui/ui_toolbar.hpp"
#include "platform/ui/window.hpp"

namespace platform {
namespace {

class RedrawOnResizeTest : public UiTestContext {};

TEST_F(RedrawOnResizeTest, ABarOrALabelGrownWithItsWindowIsDrawnAgain) {
    struct Case {
        const char* name;
        std::function<std::shared_ptr<View>()> make;
    } cases[] = {
        {"tool bar", [] { return std::make_shared<UIToolbar>(Rect(0, 0, 400, UIToolbar::kHeight)); }},
        {"navigation bar", [] { return std::make_shared<NavigationBar>(Rect(0, 0, 400, 44)); }},
        {"label", [] {
             auto label = std::make_shared<Label>(Rect(0, 0, 400, 20));
             label->setText(u"Home");
             label->setAlignment(Alignment::Center);
             label->setAutoresizingMask(autoresizing::FlexibleWidth);
             return label;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto window = std::make_shared<Window>(Rect(0, 0, 400, 300));
        std::shared_ptr<View> view = c.make();
        window->addSubview(view);
        window->makeKeyAndVisible();
        runOneTurn();
        const auto drawn = view->stats().draws;

        window->setFrame(Rect(0, 0, 600, 300));
        EXPECT_EQ(view->frame().size.width, 600);
        runOneTurn();
        EXPECT_GT(view->stats().draws, drawn);
    }
}

}  // namespace
}  // namespace platform
