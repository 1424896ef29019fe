#include "platform/ui/edit_menu.hpp"

#include <gtest/gtest.h>

#include "platform/foundation/pasteboard.hpp"
#include "platform/testing/ui/ui_test_context.hpp"
#include "platform/ui/standard_actions.hpp"
#include "platform/ui/text_view.hpp"
#include "platform/ui/window.hpp"

namespace platform {
namespace {

constexpr Selector kSuggest{"suggest:"};

// An editor that refuses Paste and Select while suggesting, and answers a custom action.
class SuggestingEditor : public TextView {
public:
    using TextView::TextView;
    bool canPerformAction(Selector action, const void* sender) const override {
        if (action == kSuggest) return suggesting;
        if (suggesting && (action == action::Paste || action == action::Select || action == action::SelectAll))
            return false;
        return TextView::canPerformAction(action, sender);
    }
    bool perform(Selector action, const void* sender) override {
        if (action == kSuggest) {
            ++suggested;
            return true;
        }
        return TextView::perform(action, sender);
    }
    bool suggesting = false;
    int suggested = 0;
};

class EditMenuTest : public UiTestContext {
protected:
    EditMenuTest() : window(std::make_shared<Window>(Rect(0, 0, 400, 400))) {
        window->makeKeyAndVisible();
        editor = std::make_shared<SuggestingEditor>(Rect(0, 0, 200, 100));
        window->addSubview(editor);
        EXPECT_TRUE(editor->becomeFirstResponder());
    }
    static std::vector<std::u16string> titles() {
        std::vector<std::u16string> t;
        for (const auto& e : EditMenu::shared().entries()) t.push_back(e.title);
        return t;
    }
    std::shared_ptr<Window> window;
    std::shared_ptr<SuggestingEditor> editor;
};

TEST_F(EditMenuTest, StandardItemsFollowTheFirstRespondersChecks) {
    EditMenu& menu = EditMenu::shared();
    editor->setText(u"hello world");
    editor->setSelectedRange({0, 5});
    Pasteboard::general().setString(u"p");
    menu.setVisible(true, true);
    EXPECT_EQ(titles(), (std::vector<std::u16string>{u"Cut", u"Copy", u"Paste", u"Select All"}));

    EXPECT_TRUE(menu.tap(u"Copy"));
    EXPECT_FALSE(menu.isVisible());
    EXPECT_EQ(Pasteboard::general().string(), u"hello");

    editor->setSelectedRange({2, 0});
    menu.setVisible(true, true);
    EXPECT_EQ(titles(), (std::vector<std::u16string>{u"Paste", u"Select", u"Select All"}));
    EXPECT_TRUE(menu.tap(u"Select"));
    EXPECT_EQ(editor->selectedRange(), (Range{0, 5}));
    EXPECT_FALSE(menu.tap(u"Select"));   // hidden now
}

TEST_F(EditMenuTest, CustomItemsComeLastAndRouteThroughCanPerform) {
    EditMenu& menu = EditMenu::shared();
    editor->setText(u"@ta");
    editor->suggesting = true;
    int ran = 0;
    menu.setItems({{u"@tag", [&] { ++ran; }, {}}, {u"@task", {}, kSuggest}});
    menu.setTargetRect(editor->caretRect(0), editor.get());
    menu.setVisible(true, true);
    EXPECT_EQ(titles(), (std::vector<std::u16string>{u"@tag", u"@task"}));   // no Paste or Select while suggesting
    EXPECT_TRUE(menu.tap(u"@task"));
    EXPECT_EQ(editor->suggested, 1);
    menu.setVisible(true, true);
    EXPECT_TRUE(menu.tap(u"@tag"));
    EXPECT_EQ(ran, 1);

    // The gated item drops out when the responder can no longer perform it.
    editor->suggesting = false;
    menu.setVisible(true, true);
    auto shown = titles();
    EXPECT_EQ(std::count(shown.begin(), shown.end(), u"@task"), 0);
    EXPECT_EQ(shown.back(), u"@tag");

    // The target leaving first responder hides the menu.
    editor->resignFirstResponder();
    EXPECT_FALSE(menu.isVisible());
}

// Records what the host is asked to draw.
class RecordingPresenter : public EditMenuPresenter {
public:
    void show(EditMenu& menu) override {
        std::vector<std::u16string> titles;
        for (const auto& entry : menu.entries()) titles.push_back(entry.title);
        shown.push_back(titles);
        use = menu.use();
    }
    void hide() override { ++hidden; }
    std::vector<std::vector<std::u16string>> shown;
    EditMenu::Use use = EditMenu::Use::Commands;
    int hidden = 0;
};

TEST_F(EditMenuTest, TheHostDrawsEachShowingAndChangeAndItsChoiceRunsTheEntry) {
    auto presenter = std::make_shared<RecordingPresenter>();
    EditMenu& menu = EditMenu::shared();
    menu.setPresenter(presenter);
    editor->setText(u"@d");
    editor->suggesting = true;   // only the names
    int done = 0;
    menu.setItems({{u"due", {}, {}}, {u"done", [&] { ++done; }, {}}}, EditMenu::Use::Completions);
    menu.setTargetRect(editor->caretRect(2), editor.get());
    EXPECT_TRUE(presenter->shown.empty()) << "nothing is drawn while hidden";
    menu.setVisible(true, true);
    ASSERT_EQ(presenter->shown.size(), 1u);
    EXPECT_EQ(presenter->shown.back(), (std::vector<std::u16string>{u"due", u"done"}));
    EXPECT_EQ(presenter->use, EditMenu::Use::Completions);

    // New items while it shows are drawn anew; none left hides it.
    menu.setItems({{u"done", [&] { ++done; }, {}}}, EditMenu::Use::Completions);
    ASSERT_EQ(presenter->shown.size(), 2u);
    EXPECT_EQ(presenter->shown.back(), (std::vector<std::u16string>{u"done"}));
    EXPECT_TRUE(menu.choose(0));
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(menu.isVisible());
    EXPECT_EQ(presenter->hidden, 1);
    EXPECT_FALSE(menu.choose(0)) << "hidden: no choice";

    menu.setItems({});
    EXPECT_EQ(menu.use(), EditMenu::Use::Commands) << "new items are commands unless they say otherwise";
    editor->setText(u"");
    menu.setVisible(true, true);
    EXPECT_FALSE(menu.isVisible()) << "nothing to offer";
    EXPECT_EQ(presenter->hidden, 1) << "a menu never shown is not hidden again";
    menu.setPresenter(nullptr);
}

}  // namespace
}  // namespace platform
