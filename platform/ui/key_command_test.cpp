#include "platform/ui/key_command.hpp"

#include <gtest/gtest.h>

#include "platform/testing/ui/key_injector.hpp"
#include "platform/testing/ui/ui_test_context.hpp"
#include "platform/ui/application.hpp"
#include "platform/ui/view_controller.hpp"
#include "platform/ui/window.hpp"

namespace platform {
namespace {

constexpr Selector kMoveUp{"moveUp:"};
constexpr Selector kSelectAll{"selectAll:"};
constexpr Selector kCloseDocument{"closeDocument:"};

// Offers commands and performs the actions it is told it can.
class CommandView : public View {
public:
    std::vector<KeyCommand> commands;
    std::vector<Selector> performs;
    std::vector<std::string> performed;
    int asked = 0;
    bool canBecomeFirstResponder() const override { return true; }
    std::vector<KeyCommand> keyCommands() const override {
        ++const_cast<CommandView*>(this)->asked;
        return commands;
    }
    bool canPerformAction(Selector action, const void*) const override {
        return std::find(performs.begin(), performs.end(), action) != performs.end();
    }
    bool perform(Selector action, const void*) override {
        performed.push_back(std::string(action.name()));
        return true;
    }
};

class KeyCommandTest : public UiTestContext {
protected:
    KeyCommandTest() : window(std::make_shared<Window>(Rect(0, 0, 100, 100))), keys(loop()) {
        window->setRootViewController(std::make_shared<UIViewController>());
        window->makeKeyAndVisible();
        outer = std::make_shared<CommandView>();
        inner = std::make_shared<CommandView>();
        window->rootViewController()->view()->addSubview(outer);
        outer->addSubview(inner);
    }
    std::shared_ptr<Window> window;
    std::shared_ptr<CommandView> outer, inner;
    KeyInjector keys;
};

TEST_F(KeyCommandTest, CommandsMatchUpTheChainAndTheFirstAbleResponderPerforms) {
    outer->commands = {{u"a", modifier::Command | modifier::Shift, kSelectAll, u"Select All"},
                       {key::UpArrow, 0, kMoveUp, u""}};
    outer->performs = {kSelectAll};
    inner->performs = {kMoveUp};
    ASSERT_TRUE(inner->becomeFirstResponder());

    EXPECT_TRUE(keys.press(u"A", modifier::Command | modifier::Shift));   // letters in either case
    EXPECT_TRUE(keys.press(key::UpArrow));                                // declared above, performed below
    EXPECT_EQ(outer->performed, (std::vector<std::string>{"selectAll:"}));
    EXPECT_EQ(inner->performed, (std::vector<std::string>{"moveUp:"}));

    EXPECT_FALSE(keys.press(u"a", modifier::Command)) << "Shift is part of the match";
    EXPECT_FALSE(keys.press(u"q", modifier::Command));
    int asked = outer->asked;
    keys.press(u"x");
    EXPECT_EQ(outer->asked, asked + 1) << "the table is asked again for every key";
}

TEST_F(KeyCommandTest, WithoutAFirstResponderTheRootControllerStarts) {
    outer->commands = {{u"w", modifier::Command, kCloseDocument, u"Close"}};
    outer->performs = {kCloseDocument};
    EXPECT_EQ(window->firstResponder(), nullptr);
    EXPECT_FALSE(keys.press(u"w", modifier::Command)) << "the root controller's chain does not pass through its subviews";
    ASSERT_TRUE(outer->becomeFirstResponder());
    EXPECT_TRUE(keys.press(u"w", modifier::Command));
    EXPECT_EQ(outer->performed, (std::vector<std::string>{"closeDocument:"}));
    // A command nobody can perform is passed over.
    inner->commands = {{u"w", modifier::Command, kMoveUp, u""}};
    ASSERT_TRUE(inner->becomeFirstResponder());
    EXPECT_TRUE(keys.press(u"w", modifier::Command));
    EXPECT_EQ(outer->performed, (std::vector<std::string>{"closeDocument:", "closeDocument:"}));
}

}  // namespace
}  // namespace platform
