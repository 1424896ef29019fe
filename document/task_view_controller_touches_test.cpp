// The document screen under real touches: the outline view's taps, drags
// and margin taps reaching the controller, and tag completion while typing.

#include <gtest/gtest.h>

#include "browser/content_view_services.hpp"
#include "document/tag_completion_source.hpp"
#include "document/task_view_controller.hpp"
#include "document/testing/document_test_support.hpp"
#include "model/section.hpp"
#include "outline_view/default_tags.hpp"
#include "outline_view/iphone_document_view_field_editor.hpp"
#include "outline_view/rl_text_suggestion_controller.hpp"
#include "platform/foundation/user_defaults.hpp"
#include "platform/testing/ui/touch_injector.hpp"
#include "platform/ui/edit_menu.hpp"
#include "shell/defaults_keys.hpp"

namespace document {
namespace {

using outline_view::RowIndexes;

class DocumentTouchesTest : public testing::DocumentTest {
protected:
    void openText(std::u16string_view text) {
        writeText("Touches.txt", text);
        controller = open("Touches.txt");
        outline = controller->taskView();
    }
    // The middle of the row's text, in the window.
    platform::Point rowInWindow(std::uint64_t row, double x = 60) {
        const platform::Rect rect = outline->rectForRow(row);
        return outline->convert(platform::Point{x, rect.midY()}, nullptr);
    }
    outline_view::IPhoneDocumentViewFieldEditor* editor() {
        return outline_view::IPhoneDocumentViewFieldEditor::existingInstance();
    }

    std::shared_ptr<TaskViewController> controller;
    std::shared_ptr<outline_view::DocumentTaskView> outline;
    platform::TouchInjector touches{*window, loop()};
};

TEST_F(DocumentTouchesTest, AClickSelectsARowAndADoubleClickEditsIt) {
    openText(u"- one\n- two\n- three\n");
    touches.tap(rowInWindow(1));
    settle();
    EXPECT_EQ(outline->selectedRows(), (RowIndexes{1}));
    EXPECT_EQ(outline->editedRow(), outline_view::kRowNotFound);
    advanceBy(1);
    touches.tap(rowInWindow(2), 2);
    settle();
    EXPECT_EQ(outline->editedRow(), 2u);
    ASSERT_TRUE(editor());
    EXPECT_TRUE(editor()->isFirstResponder());
}

TEST_F(DocumentTouchesTest, AHeldRowDraggedBelowAnotherLandsThereAndIsSaved) {
    openText(u"A:\n\t- a1\nB:\n\t- b1\n");
    const platform::Point b1 = rowInWindow(3);
    const double a1Bottom = outline->convert(platform::Point{0, outline->rectForRow(1).maxY()}, nullptr).y;
    touches.down(1, b1);
    advanceBy(0.2);
    EXPECT_EQ(outline->draggedRow(), 3u);
    EXPECT_EQ(controller->tree()->textContent(), u"A:\n\t- a1\nB:\n") << "out until the drop";
    touches.move(1, {b1.x, a1Bottom - 2});
    touches.up(1, {b1.x, a1Bottom - 2});
    finishAnimations();
    EXPECT_EQ(readText("Touches.txt"), u"A:\n\t- a1\n\t- b1\nB:\n");
    EXPECT_EQ(outline->selectedRows(), (RowIndexes{2}));
}

TEST_F(DocumentTouchesTest, TapsInTheMarginsMoveTheCaretOfTheEditedRow) {
    openText(u"- abc\n");
    beginTyping(*controller, 0);
    auto* margins = dynamic_cast<browser::MarginTapContentView*>(outline.get());
    ASSERT_TRUE(margins) << "the pane finds the margin taps on its content";
    editor()->setSelectedRange({2, 0});
    margins->singleTapInMarginLocation(10, true);
    EXPECT_EQ(editor()->selectedRange(), (platform::Range{1, 0}));
}

TEST_F(DocumentTouchesTest, TagNamesAreOfferedWhileATagIsTypedAndTheChosenOneIsSaved) {
    platform::UserDefaults::standard().set(outline_view::DefaultTagsKey, platform::Value(std::u16string(u"today,done")));
    openText(u"- call @due(2025-01-01)\n- write\n");
    ASSERT_TRUE(editor() && editor()->textSuggestionController()) << "made with the outline view";
    beginTyping(*controller, 1);
    type(u" @d");
    advanceBy(0.2);
    std::vector<std::u16string> titles;
    for (const auto& entry : platform::EditMenu::shared().entries()) titles.push_back(entry.title);
    EXPECT_EQ(titles, (std::vector<std::u16string>{u"due", u"done"}));
    ASSERT_TRUE(platform::EditMenu::shared().tap(u"done"));
    endTyping(*controller);
    EXPECT_EQ(readText("Touches.txt"), u"- call @due(2025-01-01)\n- write @done \n");
}

TEST_F(DocumentTouchesTest, WithTagsSuggestionOffNoWatcherIsMade) {
    platform::UserDefaults::standard().set(shell::TagsDetectorKey, platform::Value(false));
    openText(u"- one\n");
    EXPECT_EQ(outline_view::IPhoneDocumentViewFieldEditor::sharedInstance()->textSuggestionController(), nullptr);
}

TEST_F(DocumentTouchesTest, TagCompletionOffersTheDocumentsNamesThenTheDefaultsItLacksLessTheItemsOwnThatBeginWithTheWord) {
    model::Tree tree(u"- a @due @later\n- b @done\n");
    model::Section* item = tree.rootSection()->lastChild();
    TagCompletionSource source([&] { return &tree; }, [&] { return item; });
    struct Case {
        std::u16string query;
        std::vector<std::u16string> names;
    } cases[] = {
        {u"d", {u"due", u"dusk"}},   // "done" is the item's own
        {u"D", {u"due", u"dusk"}},   // in any case
        {u"la", {u"later"}},
        {u"", {u"due", u"later", u"today", u"dusk"}},   // a sigil alone offers every name
        {u"x", {}},
    };
    // Settings are read from the defaults at each ask.
    platform::UserDefaults::standard().set(outline_view::DefaultTagsKey, platform::Value(std::u16string(u"today,, done,dusk")));
    for (const Case& c : cases) EXPECT_EQ(source.filteredNamesUsingQuery(c.query), c.names) << platform::utf8(c.query);
    outline_view::RLTextSuggestionDisplayController display;
    EXPECT_EQ(source.textSuggestionDisplayControllerItems(display, 2, u"d")->size(), 0u) << "no names for \"#\" words";
    EXPECT_EQ(source.textSuggestionDisplayControllerItems(display, 1, u"d")->front().title(), u"due");
}

}  // namespace
}  // namespace document
