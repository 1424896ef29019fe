#include "platform/ui/responder.hpp"

#include <gtest/gtest.h>

#include "platform/testing/ui/touch_injector.hpp"
#include "platform/testing/ui/ui_test_context.hpp"
#include "platform/ui/application.hpp"
#include "platform/ui/text_view.hpp"
#include "platform/ui/view.hpp"
#include "platform/ui/window.hpp"

namespace platform {
namespace {

class Field : public View {
public:
    Field(std::string name, std::vector<std::string>& log) : View(Rect(0, 0, 10, 10)), name_(std::move(name)), log_(log) {}
    bool canBecomeFirstResponder() const override { return canBecome; }
    bool canResignFirstResponder() const override { return canResign; }
    void didBecomeFirstResponder() override {
        log_.push_back(name_ + ".begin");
        if (onBegin) onBegin();
    }
    void didResignFirstResponder() override {
        log_.push_back(name_ + ".end");
        if (onEnd) onEnd();
    }
    bool canBecome = true, canResign = true;
    std::function<void()> onBegin, onEnd;

private:
    std::string name_;
    std::vector<std::string>& log_;
};

class ResponderTest : public UiTestContext {
protected:
    ResponderTest() : window(std::make_shared<Window>(Rect(0, 0, 300, 300))) {}
    std::shared_ptr<Field> field(const std::string& name) {
        auto f = std::make_shared<Field>(name, log);
        window->addSubview(f);
        return f;
    }
    std::shared_ptr<Window> window;
    std::vector<std::string> log;
};

TEST_F(ResponderTest, HandOverResignsTheOldOneFirst) {
    auto a = field("a"), b = field("b");
    EXPECT_TRUE(a->becomeFirstResponder());
    EXPECT_TRUE(a->becomeFirstResponder());   // already first: no callbacks
    EXPECT_TRUE(b->becomeFirstResponder());
    EXPECT_EQ(log, (std::vector<std::string>{"a.begin", "a.end", "b.begin"}));
    EXPECT_EQ(window->firstResponder(), b.get());
    EXPECT_FALSE(a->isFirstResponder());
    EXPECT_TRUE(a->resignFirstResponder());   // not first: nothing happens
    EXPECT_EQ(log.size(), 3u);
}

TEST_F(ResponderTest, RefusalsLeaveTheCurrentOneInPlace) {
    auto a = field("a"), b = field("b");
    ASSERT_TRUE(a->becomeFirstResponder());
    a->canResign = false;
    EXPECT_FALSE(b->becomeFirstResponder());
    EXPECT_FALSE(a->resignFirstResponder());
    EXPECT_EQ(window->firstResponder(), a.get());
    a->canResign = true;
    b->canBecome = false;
    EXPECT_FALSE(b->becomeFirstResponder());
    auto loose = std::make_shared<Field>("loose", log);
    EXPECT_FALSE(loose->becomeFirstResponder()) << "in no window";
    EXPECT_EQ(window->firstResponder(), a.get());
    EXPECT_EQ(log, (std::vector<std::string>{"a.begin"}));
}

TEST_F(ResponderTest, WhoeverBecomesFirstDuringTheResignWins) {
    auto a = field("a"), b = field("b"), c = field("c");
    ASSERT_TRUE(a->becomeFirstResponder());
    a->onEnd = [&] { c->becomeFirstResponder(); };
    EXPECT_FALSE(b->becomeFirstResponder());
    EXPECT_EQ(window->firstResponder(), c.get());
    EXPECT_EQ(log, (std::vector<std::string>{"a.begin", "a.end", "c.begin"}));
}

// The outline editor's path: making the outline first resigns the editor,
// whose end-of-editing commit removes the editor again, re-entrantly.
TEST_F(ResponderTest, ReentrantRemovalFromTheResignCallbacksFinishesWithoutDuplicates) {
    auto outline = field("outline");
    auto editor = std::make_shared<Field>("editor", log);
    outline->addSubview(editor);
    ASSERT_TRUE(editor->becomeFirstResponder());
    int removals = 0;
    auto removeFieldEditor = [&] {
        ++removals;
        EXPECT_TRUE(outline->becomeFirstResponder());
        editor->removeFromSuperview();
    };
    editor->onEnd = [&] { removeFieldEditor(); };   // the commit calls removeFieldEditor again
    removeFieldEditor();
    EXPECT_EQ(removals, 2);
    EXPECT_EQ(log, (std::vector<std::string>{"editor.begin", "editor.end", "outline.begin"}));
    EXPECT_EQ(window->firstResponder(), outline.get());
    EXPECT_EQ(editor->superview(), nullptr);
    EXPECT_TRUE(outline->subviews().empty());
}

TEST_F(ResponderTest, RemovingTheFirstRespondersSubtreeResignsItOnce) {
    auto container = std::make_shared<View>(Rect(0, 0, 50, 50));
    window->addSubview(container);
    auto f = std::make_shared<Field>("f", log);
    container->addSubview(f);
    ASSERT_TRUE(f->becomeFirstResponder());
    f->canResign = false;   // a removal does not ask
    int removed = 0;
    f->onEnd = [&] {
        ++removed;
        container->removeFromSuperview();   // re-entered from the callback
    };
    container->removeFromSuperview();
    EXPECT_EQ(removed, 1);
    EXPECT_EQ(window->firstResponder(), nullptr);
    EXPECT_EQ(container->superview(), nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"f.begin", "f.end"}));

    // Moving a responder into another window resigns it too.
    auto g = field("g");
    ASSERT_TRUE(g->becomeFirstResponder());
    auto other = std::make_shared<Window>(Rect(0, 0, 10, 10));
    other->addSubview(g);
    EXPECT_EQ(window->firstResponder(), nullptr);
    EXPECT_EQ(log.back(), "g.end");
}

// A closing document's row editor hands the keys to its outline as it resigns:
// the outline goes with the subtree and keeps no keys in the window it left.
TEST_F(ResponderTest, AResponderThatTakesTheKeysInsideALeavingSubtreeGivesThemUpOnceItHasLeft) {
    auto other = std::make_shared<Window>(Rect(0, 0, 10, 10));
    struct Case {
        const char* name;
        std::function<void(View& leaving)> takeAway;
    } cases[] = {
        {"removed", [](View& leaving) { leaving.removeFromSuperview(); }},
        {"moved into another window", [&](View& leaving) { other->addSubview(leaving.shared_from_this()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        auto screen = std::make_shared<View>(Rect(0, 0, 50, 50));
        window->addSubview(screen);
        auto outline = std::make_shared<Field>("outline", log);
        auto editor = std::make_shared<Field>("editor", log);
        screen->addSubview(outline);
        outline->addSubview(editor);
        ASSERT_TRUE(editor->becomeFirstResponder());
        editor->onEnd = [&] { outline->becomeFirstResponder(); };
        c.takeAway(*screen);
        EXPECT_EQ(window->firstResponder(), nullptr);
        EXPECT_FALSE(outline->isFirstResponder());
        EXPECT_EQ(log, (std::vector<std::string>{"editor.begin", "editor.end", "outline.begin", "outline.end"}));
    }
}

TEST_F(ResponderTest, EndEditingAndDestructionClearTheWindowsFirstResponder) {
    auto a = field("a");
    ASSERT_TRUE(a->becomeFirstResponder());
    EXPECT_TRUE(window->endEditing(false));
    EXPECT_EQ(window->firstResponder(), nullptr);
    {
        auto temp = std::make_shared<Field>("t", log);
        window->addSubview(temp);
        ASSERT_TRUE(temp->becomeFirstResponder());
        temp->removeFromSuperview();
        temp.reset();
        runOneTurn();
    }
    EXPECT_EQ(window->firstResponder(), nullptr);
}

// Performs one action, for the chain walk.
class Performer : public View {
public:
    explicit Performer(Selector handles) : handles_(handles) {}
    bool canPerformAction(Selector action, const void*) const override { return action == handles_; }
    bool perform(Selector action, const void*) override {
        performed.push_back(std::string(action.name()));
        return true;
    }
    bool canBecomeFirstResponder() const override { return true; }
    std::vector<std::string> performed;

private:
    Selector handles_;
};

TEST_F(ResponderTest, NilTargetedActionsWalkFromTheFirstResponderUp) {
    constexpr Selector kHide{"hideKeyboard"};
    constexpr Selector kOther{"other:"};
    auto handler = std::make_shared<Performer>(kHide);
    auto inner = std::make_shared<Performer>(kOther);
    window->addSubview(handler);
    handler->addSubview(inner);
    window->makeKeyAndVisible();
    ASSERT_TRUE(inner->becomeFirstResponder());
    Application& app = Application::shared();
    EXPECT_TRUE(app.sendAction(kHide, nullptr, nullptr));
    EXPECT_EQ(handler->performed, (std::vector<std::string>{"hideKeyboard"}));
    EXPECT_TRUE(inner->performed.empty());
    EXPECT_FALSE(app.sendAction(Selector("nobody:"), nullptr, nullptr));
    EXPECT_TRUE(app.sendAction(kOther, inner.get(), nullptr));
    EXPECT_FALSE(app.sendAction(kOther, handler.get(), nullptr)) << "an explicit target is not walked past";
}

// A text view that prepares itself whenever it is made first responder.
class PreparingTextView : public TextView {
public:
    using TextView::TextView;
    bool becomeFirstResponder() override {
        ++preparations;
        keyboardAppearance = KeyboardAppearance::Dark;
        return TextView::becomeFirstResponder();
    }
    int preparations = 0;
};

TEST_F(ResponderTest, AnOverrideOfBecomingFirstRunsWhicheverWayTheChangeIsAsked) {
    auto text = std::make_shared<PreparingTextView>(Rect(0, 0, 200, 40));
    window->addSubview(text);
    window->makeKeyAndVisible();

    // A tap on the text view starts editing through the platform's own call.
    TouchInjector(*window, loop()).tap({20, 20});
    EXPECT_TRUE(text->isFirstResponder());
    EXPECT_EQ(text->preparations, 1);
    EXPECT_EQ(text->keyboardAppearance, KeyboardAppearance::Dark);

    ASSERT_TRUE(text->resignFirstResponder());
    Responder& asResponder = *text;
    EXPECT_TRUE(asResponder.becomeFirstResponder());
    EXPECT_EQ(text->preparations, 2);
}

}  // namespace
}  // namespace platform
