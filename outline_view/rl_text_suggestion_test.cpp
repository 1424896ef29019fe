#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/section.hpp"
#include "model/tree.hpp"
#include "outline_view/document_task_view.hpp"
#include "outline_view/rl_text_suggestion_controller.hpp"
#include "outline_view/rl_text_suggestion_display_controller.hpp"
#include "outline_view/testing/tree_rows_delegate_for_tests.hpp"
#include "platform/testing/ui/keyboard_driver.hpp"
#include "platform/testing/ui/ui_test_context.hpp"
#include "platform/ui/edit_menu.hpp"
#include "platform/ui/window.hpp"

namespace outline_view {
namespace {

using platform::Range;

class Names : public RLTextSuggestionDisplayControllerDataSource {
public:
    std::vector<std::u16string> names{u"done", u"due"};
    std::vector<std::u16string> queries;
    std::optional<std::vector<RLTextSuggestionDisplayItem>> textSuggestionDisplayControllerItems(
        RLTextSuggestionDisplayController&, unsigned, const std::u16string& query) override {
        queries.push_back(query);
        std::vector<RLTextSuggestionDisplayItem> items;
        for (const std::u16string& name : names)
            if (name.starts_with(query) && !query.empty()) items.emplace_back(name);
        return items;
    }
};

class TagCompletionTest : public platform::UiTestContext {
protected:
    TagCompletionTest()
        : UiTestContext("iphone12-14"),
          window(std::make_shared<platform::Window>(platform::Rect(0, 0, 320, 480))),
          view(std::make_shared<DocumentTaskView>()),
          names(std::make_shared<Names>()),
          display(std::make_shared<RLTextSuggestionDisplayController>()) {
        window->makeKeyAndVisible();
        view->setFrame(platform::Rect(0, 0, 320, 400));
        view->setTaskDelegate(&rows);
        window->addSubview(view);
        rows.load(u"Project:\n\t- first task @do\n\ta note\n");
        view->reloadData();
        settle();
        display->setDataSource(names);
        auto watcher = std::make_shared<RLTextSuggestionController>(editor(), display);
        watcher->setSuggestionType(RLTextSuggestionController::kTagSuggestion);
        editor().setTextSuggestionController(watcher);
    }
    ~TagCompletionTest() override {
        view->setupFieldEditorForRow(kRowNotFound);
        editor().setTextSuggestionController(nullptr);
        settle();
    }
    IPhoneDocumentViewFieldEditor& editor() { return *IPhoneDocumentViewFieldEditor::sharedInstance(); }
    RLTextSuggestionController& watcher() { return *editor().textSuggestionController(); }
    platform::EditMenu& menu() { return platform::EditMenu::shared(); }
    std::vector<std::u16string> shownTitles() {
        std::vector<std::u16string> titles;
        if (menu().isVisible())
            for (const auto& entry : menu().entries()) titles.push_back(entry.title);
        return titles;
    }
    void editAt(std::uint64_t row, std::int64_t caret) {
        view->beginFieldEditorForRow(row);
        editor().setSelectedRange({caret, 0});
    }

    testing::TreeRowsDelegate rows;
    std::shared_ptr<platform::Window> window;
    std::shared_ptr<DocumentTaskView> view;
    std::shared_ptr<Names> names;
    std::shared_ptr<RLTextSuggestionDisplayController> display;
    platform::KeyboardDriver keyboard;
};

TEST_F(TagCompletionTest, TheWordAtTheCaretIsASigilAndTheRunAfterIt) {
    struct Case {
        std::u16string text;
        std::int64_t caret;
        unsigned mask;
        bool suggesting;
        Range range;
    } cases[] = {
        {u"a @do", 5, 1, true, {3, 2}},
        {u"a @do", 3, 1, true, {3, 2}},     // just after the sigil: the whole word
        {u"a @do", 2, 1, false, {platform::kNotFound, 0}},   // before the sigil
        {u"x@tag", 5, 1, true, {2, 3}},     // inside another word
        {u"@", 1, 1, true, {1, 0}},         // a sigil alone
        {u"@due/x", 6, 1, false, {platform::kNotFound, 0}},
        {u"@a:b", 4, 1, false, {platform::kNotFound, 0}},
        {u"@a\uFF1Ab", 4, 1, false, {platform::kNotFound, 0}},
        {u"@a b", 4, 1, false, {platform::kNotFound, 0}},
        {u"#tag", 4, 1, false, {platform::kNotFound, 0}},
        {u"#tag", 4, 3, true, {1, 3}},
    };
    editAt(2, 0);
    for (const Case& c : cases) {
        watcher().setSuggestionType(c.mask);
        editor().setText(c.text);
        editor().setSelectedRange({c.caret, 0});
        watcher().textChanged();   // the same text and caret under another mask
        EXPECT_EQ(watcher().isSuggesting(), c.suggesting) << platform::utf8(c.text) << " at " << c.caret;
        EXPECT_EQ(watcher().suggestionRange(), c.range) << platform::utf8(c.text) << " at " << c.caret;
        EXPECT_EQ(display->isSuggesting(), c.suggesting) << platform::utf8(c.text);
    }
    // A "#" word under the type mask 1 ends a showing suggestion.
    watcher().setSuggestionType(1);
    editor().setText(u"@do #x");
    editor().setSelectedRange({3, 0});
    ASSERT_TRUE(display->isSuggesting());
    editor().setSelectedRange({6, 0});
    EXPECT_FALSE(display->isSuggesting());
}

TEST_F(TagCompletionTest, NamesShowAPauseAfterTheLastChangeAndChoosingOneCompletesTheItem) {
    editAt(2, 6);   // "a note|"
    ASSERT_TRUE(keyboard.type(u" @d"));
    advanceBy(0.1);
    ASSERT_TRUE(keyboard.type(u"o"));
    advanceBy(0.19);
    EXPECT_FALSE(menu().isVisible()) << "0.2 s after the last change, not the first";
    advanceBy(0.01);
    EXPECT_EQ(shownTitles(), (std::vector<std::u16string>{u"done"})) << "no Paste, Select or Select All";
    EXPECT_EQ(names->queries.back(), u"do");
    EXPECT_EQ(RLTextSuggestionDisplayController::activeTextSuggestionDisplayController(), display.get());

    ASSERT_TRUE(menu().tap(u"done"));
    EXPECT_EQ(editor().text(), u"a note @done ");
    EXPECT_EQ(editor().selectedRange(), (Range{13, 0}));
    EXPECT_EQ(rows.rows[2]->content(), u"a note @done ") << "an edit like any other, written into the item";
    EXPECT_EQ(rows.proposed.back(), u"done ") << "offered to the typing rules";
    EXPECT_FALSE(menu().isVisible());
    EXPECT_FALSE(display->isSuggesting()) << "the caret is past the word";
}

TEST_F(TagCompletionTest, AChosenNameWithNothingTypedFirstSurvivesTheNextBatchAndTheCommit) {
    // "first task @do": the caret put at the end, nothing typed.
    editAt(1, 14);
    advanceBy(0.2);
    ASSERT_EQ(shownTitles(), (std::vector<std::u16string>{u"done"}));
    ASSERT_TRUE(menu().tap(u"done"));
    EXPECT_TRUE(editor().uncommitedChanges());
    view->updatedFieldEditorForRow(1);
    EXPECT_EQ(editor().text(), u"first task @done ") << "a batch pass brings the editor in step with the item";
    ASSERT_TRUE(editor().resignFirstResponder());
    settle();
    EXPECT_EQ(rows.rows[1]->content(), u"first task @done ");
    EXPECT_EQ(rows.tree->textContent(), u"Project:\n\t- first task @done \n\ta note\n");
}

TEST_F(TagCompletionTest, CompletionReplacesTheWholeWordAndAddsNoSecondSpace) {
    editAt(1, 12);   // "first task @|do"
    advanceBy(0.2);
    EXPECT_EQ(names->queries.back(), u"do") << "the whole word, also behind the caret";
    editor().setText(u"@do rest");
    editor().setSelectedRange({2, 0});
    advanceBy(0.2);
    ASSERT_TRUE(menu().tap(u"done"));
    EXPECT_EQ(editor().text(), u"@done rest");
}

TEST_F(TagCompletionTest, MovingAwayOrLosingTheDataSourceTakesTheNamesAway) {
    editAt(1, 14);
    advanceBy(0.2);
    ASSERT_TRUE(menu().isVisible());
    editor().setSelectedRange({3, 0});
    EXPECT_TRUE(menu().items().empty());
    EXPECT_FALSE(menu().isVisible());
    EXPECT_EQ(RLTextSuggestionDisplayController::activeTextSuggestionDisplayController(), nullptr);

    // "@" alone asks with an empty query; these names offer nothing for it.
    editor().setText(u"@");
    advanceBy(0.2);
    EXPECT_EQ(names->queries.back(), u"");
    EXPECT_FALSE(menu().isVisible());

    names.reset();
    editor().setText(u"@x");
    advanceBy(0.2);
    EXPECT_EQ(shownTitles(), (std::vector<std::u16string>{u"No DataSource Provided"}));
}

}  // namespace
}  // namespace outline_view
