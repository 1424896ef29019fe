#include "platform/ui/context_menu_request.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "platform/testing/ui/ui_test_context.hpp"
#include "platform/ui/view.hpp"
#include "platform/ui/window.hpp"

namespace platform {
namespace {

// A view that offers a menu (or declines to) and notes where it was asked.
class MenuOfferingView : public View, public ContextMenuResponder {
public:
    MenuOfferingView(Rect frame, bool offers) : View(frame), offers_(offers) {}
    bool canBecomeFirstResponder() const override { return true; }
    bool contextMenuRequested(const ContextMenuRequest& request) override {
        asked.push_back(request.location(*this));
        return offers_;
    }
    std::vector<std::optional<Point>> asked;

private:
    bool offers_;
};

class ContextMenuRequestTest : public UiTestContext {};

TEST_F(ContextMenuRequestTest, TheViewUnderTheClickOrTheFirstResponderIsAskedFirstThenTheChainAboveIt) {
    auto window = std::make_shared<Window>(Rect(0, 0, 400, 400));
    window->makeKeyAndVisible();
    auto outer = std::make_shared<MenuOfferingView>(Rect(100, 100, 200, 200), true);
    auto declining = std::make_shared<MenuOfferingView>(Rect(10, 10, 100, 100), false);
    auto plain = std::make_shared<View>(Rect(5, 5, 20, 20));
    window->addSubview(outer);
    outer->addSubview(declining);
    declining->addSubview(plain);

    // On the plain view: the declining view, then the outer one, each in its own coordinates.
    EXPECT_TRUE(requestContextMenu(*window, Point(120, 120)));
    ASSERT_EQ(declining->asked.size(), 1u);
    EXPECT_EQ(declining->asked.back(), Point(10, 10));
    ASSERT_EQ(outer->asked.size(), 1u);
    EXPECT_EQ(outer->asked.back(), Point(20, 20));

    EXPECT_FALSE(requestContextMenu(*window, Point(50, 50))) << "nothing offers a menu beside them";
    EXPECT_EQ(outer->asked.size(), 1u);

    // The Menu key asks the first responder, with no place.
    ASSERT_TRUE(declining->becomeFirstResponder());
    EXPECT_TRUE(requestContextMenu(*window, std::nullopt));
    EXPECT_EQ(declining->asked.back(), std::nullopt);
    EXPECT_EQ(outer->asked.back(), std::nullopt);
}

}  // namespace
}  // namespace platform
