#include <gtest/gtest.h>

#include <memory>

#include "outline_view/document_task_view.hpp"
#include "outline_view/testing/tree_rows_delegate_for_tests.hpp"
#include "platform/testing/ui/ui_test_context.hpp"
#include "platform/ui/window.hpp"

namespace outline_view {
namespace {

using platform::Range;

class MarginTapsTest : public platform::UiTestContext {
protected:
    MarginTapsTest()
        : UiTestContext("iphone12-14"),
          window(std::make_shared<platform::Window>(platform::Rect(0, 0, 320, 480))),
          view(std::make_shared<DocumentTaskView>()) {
        window->makeKeyAndVisible();
        view->setFrame(platform::Rect(0, 0, 320, 400));
        view->setTaskDelegate(&rows);
        window->addSubview(view);
        rows.load(u"- abc\n- one two three\n- a\U0001F600b\n");
        view->reloadData();
        settle();
    }
    ~MarginTapsTest() override {
        view->setupFieldEditorForRow(kRowNotFound);
        settle();
    }
    IPhoneDocumentViewFieldEditor& editor() { return *IPhoneDocumentViewFieldEditor::sharedInstance(); }

    testing::TreeRowsDelegate rows;
    std::shared_ptr<platform::Window> window;
    std::shared_ptr<DocumentTaskView> view;
};

TEST_F(MarginTapsTest, MarginTapsMoveTheCaretByCharacterOrWordWhileTyping) {
    struct Case {
        std::uint64_t row;
        Range selection;
        bool doubleTap, left;
        std::int64_t caret;
    } cases[] = {
        {0, {2, 0}, false, true, 1},   {0, {2, 0}, false, false, 3},
        {0, {3, 0}, false, false, 3},   // at the end it stays
        {0, {0, 0}, false, true, 0},    {0, {1, 1}, false, false, 3},   // after the selection
        {1, {5, 0}, true, true, 4},     // inside "two": to its start
        {1, {5, 0}, true, false, 8},    {1, {0, 0}, true, true, 0},
        {1, {13, 0}, true, false, 13},
        {2, {3, 0}, false, true, 1},    // never inside the emoji's surrogate pair
        {2, {1, 0}, false, false, 3},
    };
    for (const Case& c : cases) {
        view->beginFieldEditorForRow(c.row);
        ASSERT_TRUE(editor().isFirstResponder());
        editor().setSelectedRange(c.selection);
        if (c.doubleTap)
            view->doubleTapInMarginLocation(100, c.left);
        else
            view->singleTapInMarginLocation(100, c.left);
        EXPECT_EQ(editor().selectedRange(), (Range{c.caret, 0}))
            << c.row << " at " << c.selection.location << (c.doubleTap ? " double" : " single")
            << (c.left ? " left" : " right");
    }

    // Without the keyboard the editor's caret stays.
    view->setupFieldEditorForRow(kRowNotFound);
    view->setupFieldEditorForRow(0);
    editor().setSelectedRange({2, 0});
    view->singleTapInMarginLocation(100, true);
    EXPECT_EQ(editor().selectedRange(), (Range{2, 0}));
}

}  // namespace
}  // namespace outline_view
