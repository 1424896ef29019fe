/*
 * Drives a TextView and a TextField inside a shown Window and checks the editing rules they share
 * as TextInput. Delegate calls, observers, four notifications and the field's EditingChanged
 * append to one log, so comparing the vector checks order across those channels as well as
 * content. The tests mostly clear the log just before the step under test, since beginning to edit
 * and preparing the text write to it too. Text, selection, layout, undo and the edit menu are read
 * back from the inputs and the shared objects directly. Ranges count UTF-16 code units.
 */
#include "platform/ui/text_input.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "platform/foundation/notification_center.hpp"
#include "platform/foundation/pasteboard.hpp"
#include "platform/graphics/text_layout.hpp"
#include "platform/testing/ui/keyboard_driver.hpp"
#include "platform/testing/ui/touch_injector.hpp"
#include "platform/testing/ui/ui_test_context.hpp"
#include "platform/ui/context_menu_request.hpp"
#include "platform/ui/edit_menu.hpp"
#include "platform/ui/text_field.hpp"
#include "platform/ui/text_view.hpp"
#include "platform/ui/ui_button.hpp"
#include "platform/ui/window.hpp"

namespace platform {
namespace {

// Logs every delegate call, observer and notification in one sequence.
class Recorder : public TextInputDelegate {
public:
    // The log is held by reference, so it must be constructed before the recorder and outlive it;
    // the fixture's member order sees to that.
    explicit Recorder(std::string name, std::vector<std::string>& log) : name_(std::move(name)), log_(log) {}
    bool shouldBeginEditing(TextInput&) override { return note("shouldBegin", allowBegin); }
    bool shouldEndEditing(TextInput&) override { return note("shouldEnd", allowEnd); }
    void didBeginEditing(TextInput&) override { note("didBegin"); }
    // The entry is logged before onEnd runs, so whatever the hook causes appears after "didEnd" in
    // the log.
    void didEndEditing(TextInput& input) override {
        note("didEnd");
        if (onEnd) onEnd(input);
    }
    // Written as location, comma, length, space, text. A deletion proposes empty text, so its
    // entry ends in a space: removing one unit at 1 logs "shouldChange 1,1 " and the expected
    // strings must keep that last space.
    bool shouldChange(TextInput&, Range range, std::u16string_view text) override {
        log_.push_back(name_ + ".shouldChange " + std::to_string(range.location) + "," +
                       std::to_string(range.length) + " " + utf8(text));
        return allowChange;
    }
    void didChangeSelection(TextInput&) override { note("didChangeSelection"); }
    void didChange(TextInput&) override { note("didChange"); }
    bool shouldReturn(TextInput&) override { return note("shouldReturn", true); }
    bool shouldClear(TextInput&) override { return note("shouldClear", allowClear); }

    // The answers given to the input. A refused question is still logged, which lets a test tell
    // "asked and refused" from "never asked".
    bool allowBegin = true, allowEnd = true, allowChange = true, allowClear = true;
    // Optional hook for looking at the responder state in the middle of a hand-over; when empty it
    // is skipped.
    std::function<void(TextInput&)> onEnd;

private:
    // Logs first and then returns the given answer, so a question can be recorded and answered in
    // one expression; the void callbacks ignore the result.
    bool note(const std::string& what, bool answer = true) {
        log_.push_back(name_ + "." + what);
        return answer;
    }
    std::string name_;
    std::vector<std::string>& log_;
};

// Both inputs sit in one window, so first responder status can pass between them, and both are
// wired to the same log under the names "view" and "field".
class TextInputTest : public UiTestContext {
protected:
    // Delegates, observers and targets are attached after the inputs are in the window, so log
    // entries come only from what happens after that wiring.
    TextInputTest() : window(std::make_shared<Window>(Rect(0, 0, 400, 600))) {
        window->makeKeyAndVisible();
        view = std::make_shared<TextView>(Rect(0, 0, 200, 100));
        field = std::make_shared<TextField>(Rect(0, 200, 200, 30));
        window->addSubview(view);
        window->addSubview(field);
        view->delegate = &viewDelegate;
        field->delegate = &fieldDelegate;
        // The casts give the braced list a single element type; a TextView* and a TextField*
        // together would not deduce one.
        for (TextInput* input : {static_cast<TextInput*>(view.get()), static_cast<TextInput*>(field.get())}) {
            // Copied into the observers below by value, because they run long after this loop
            // variable is gone.
            std::string name = input == view.get() ? "view" : "field";
            tokens.push_back(input->observeText([this, name] { log.push_back(name + ".textObserver"); }));
            tokens.push_back(input->observeSelection([this, name] { log.push_back(name + ".selectionObserver"); }));
        }
        // The field's own begin and end notifications are not in this list, so a field that starts
        // or stops editing shows only its delegate calls in the log.
        for (auto name : {UITextViewTextDidChangeNotification, UITextViewTextDidBeginEditingNotification,
                          UITextViewTextDidEndEditingNotification, UITextFieldTextDidChangeNotification}) {
            tokens.push_back(NotificationCenter::defaultCenter().observe(
                std::string(name), nullptr, [this](const Notification& n) { log.push_back(std::string(n.name)); }));
        }
        field->addTarget(ControlEvent::EditingChanged, [this](Control&) { log.push_back("field.EditingChanged"); });
    }

    // Declared before the recorders, which bind a reference to it, and before the inputs and
    // tokens. Members are destroyed in reverse order, so the log and the delegates outlast
    // everything here that may still call them.
    std::vector<std::string> log;
    Recorder viewDelegate{"view", log}, fieldDelegate{"field", log};
    std::shared_ptr<Window> window;
    std::shared_ptr<TextView> view;
    std::shared_ptr<TextField> field;
    // Holds the tokens for as long as the fixture lives. Being last, it is destroyed first, before
    // the inputs it observes.
    std::vector<ObserverToken> tokens;
};

TEST_F(TextInputTest, UserEditsRunTheDelegateInOrderAndProgrammaticChangesOnlyTellObservers) {
    ASSERT_TRUE(view->becomeFirstResponder());
    // Drops the entries from beginning to edit, so the comparison below starts at the insertion.
    log.clear();
    view->insertText(u"ab");
    EXPECT_EQ(log, (std::vector<std::string>{"view.shouldChange 0,0 ab", "view.selectionObserver",
                                             "view.didChangeSelection", "view.didChange",
                                             "UITextViewTextDidChangeNotification", "view.textObserver"}));
    EXPECT_EQ(view->text(), u"ab");
    EXPECT_EQ(view->selectedRange(), (Range{2, 0}));

    log.clear();
    view->setText(u"hello");
    view->setSelectedRange({1, 2});
    // setText accounts for the first two entries: the caret goes from 2 to 5, then the text
    // observers hear of it. The third comes from setSelectedRange. No delegate call or change
    // notification appears among them.
    EXPECT_EQ(log, (std::vector<std::string>{"view.selectionObserver", "view.textObserver", "view.selectionObserver"}));
    EXPECT_EQ(view->selectedRange(), (Range{1, 2}));

    // A refusal changes nothing and sends nothing more.
    log.clear();
    viewDelegate.allowChange = false;
    view->insertText(u"x");
    // The proposed range is the selection {1, 2}, since typing would replace it. The vector has
    // just this entry, so nothing may follow the refusal.
    EXPECT_EQ(log, (std::vector<std::string>{"view.shouldChange 1,2 x"}));
    EXPECT_EQ(view->text(), u"hello");
}

TEST_F(TextInputTest, PasteAndTheExtraKeysTakeTheUserEditPath) {
    ASSERT_TRUE(view->becomeFirstResponder());
    view->setText(u"ab");
    view->setSelectedRange({1, 0});
    Pasteboard::general().setString(u"XY");
    log.clear();
    view->paste();
    // Only the two ends of the sequence are checked here; the full order is compared in the test
    // above. The caret lands behind the pasted text, at 1 + 2 = 3.
    EXPECT_EQ(log.front(), "view.shouldChange 1,0 XY");
    EXPECT_EQ(log.back(), "view.textObserver");
    EXPECT_EQ(view->text(), u"aXYb");
    EXPECT_EQ(view->selectedRange(), (Range{3, 0}));

    // Backspace at the very start is still offered to the delegate (it may join rows).
    view->setSelectedRange({0, 0});
    log.clear();
    view->deleteBackward();
    // The delegate allows the change, yet the question is the only entry: an empty range replaced
    // by empty text must not go on to announce a change.
    EXPECT_EQ(log, (std::vector<std::string>{"view.shouldChange 0,0 "}));

    // A grapheme goes as one: "e" + combining acute, then an emoji pair.
    view->setText(u"e\u0301\U0001F600");
    view->deleteBackward();
    EXPECT_EQ(view->text(), u"e\u0301");
    view->deleteBackward();
    EXPECT_EQ(view->text(), u"");

    view->setText(u"cut me");
    view->setSelectedRange({0, 3});
    view->cut();
    EXPECT_EQ(view->text(), u" me");
    EXPECT_EQ(Pasteboard::general().string(), u"cut");
}

// The order matters to a delegate that looks at the responder from within didEndEditing: by then
// the old input is no longer editing, and the new one is not yet first responder.
TEST_F(TextInputTest, HandOverEndsTheFirstEditorAtOnce) {
    std::vector<std::string> order;
    viewDelegate.onEnd = [&](TextInput& input) {
        // std::to_string turns the bools into 0 or 1, hence the digits in the expected string.
        order.push_back("view ended, field first: " + std::to_string(field->isFirstResponder()) +
                        ", view editing: " + std::to_string(input.isEditing()));
    };
    ASSERT_TRUE(view->becomeFirstResponder());
    EXPECT_TRUE(view->isEditing());
    log.clear();
    ASSERT_TRUE(field->becomeFirstResponder());
    // The newcomer is asked before the current editor, so a refused beginning need not disturb the
    // one who is editing. The old editor is finished completely before the new one hears didBegin.
    EXPECT_EQ(log, (std::vector<std::string>{"field.shouldBegin", "view.shouldEnd", "view.didEnd",
                                             "UITextViewTextDidEndEditingNotification", "field.didBegin"}));
    EXPECT_EQ(order, (std::vector<std::string>{"view ended, field first: 0, view editing: 0"}));
    EXPECT_TRUE(field->isEditing());

    // A refusal to end keeps the field editing; a refusal to begin keeps it out.
    fieldDelegate.allowEnd = false;
    EXPECT_FALSE(view->becomeFirstResponder());
    EXPECT_TRUE(field->isFirstResponder());
    // Lets the field go again, so that the next refusal can only come from the view's own
    // delegate.
    fieldDelegate.allowEnd = true;
    viewDelegate.allowBegin = false;
    EXPECT_FALSE(view->becomeFirstResponder());
    EXPECT_FALSE(view->isEditing());

    // Leaving the window ends editing with the same callbacks.
    log.clear();
    field->removeFromSuperview();
    // No shouldEnd entry: an input taken out of the window is not asked, because its editing has
    // to end either way.
    EXPECT_EQ(log, (std::vector<std::string>{"field.didEnd"}));
    EXPECT_FALSE(field->isEditing());
}

TEST_F(TextInputTest, FieldReturnAsksAndClearEmptiesAsAUserEdit) {
    ASSERT_TRUE(field->becomeFirstResponder());
    KeyboardDriver keys;
    keys.type(u"ab");
    log.clear();
    keys.returnKey();
    // The delegate answers true, and still the field's text stays "ab": return in a field is a
    // question, not a character.
    EXPECT_EQ(log, (std::vector<std::string>{"field.shouldReturn"}));
    EXPECT_EQ(field->text(), u"ab");

    log.clear();
    keys.backspace();
    // The caret stands after "ab", so backspace proposes unit 1, length 1. Compared with a view, a
    // field adds EditingChanged between didChange and the notification.
    EXPECT_EQ(log, (std::vector<std::string>{"field.shouldChange 1,1 ", "field.selectionObserver",
                                             "field.didChangeSelection", "field.didChange", "field.EditingChanged",
                                             "UITextFieldTextDidChangeNotification", "field.textObserver"}));

    fieldDelegate.allowClear = false;
    // Refused, so the "a" left by the backspace must survive; the second clear, with the answer
    // turned to true, empties the field through the user-edit path.
    field->clear();
    EXPECT_EQ(field->text(), u"a");
    fieldDelegate.allowClear = true;
    log.clear();
    field->clear();
    EXPECT_EQ(field->text(), u"");
    EXPECT_EQ(log.front(), "field.shouldClear");
    EXPECT_EQ(log.back(), "field.textObserver");

    // In a view, return is typed text.
    ASSERT_TRUE(view->becomeFirstResponder());
    keys.returnKey();
    EXPECT_EQ(view->text(), u"\n");
}

// The button needs both conditions, editing and a text. It is read after settle(), not straight
// after the change that affects it.
TEST_F(TextInputTest, ClearButtonFollowsTheModeAndTheText) {
    field->setClearButtonMode(ViewMode::WhileEditing);
    field->setText(u"abc");
    settle();
    // There is text but no editing yet, so no button has been made at all.
    EXPECT_EQ(field->clearButton(), nullptr);
    ASSERT_TRUE(field->becomeFirstResponder());
    settle();
    ASSERT_NE(field->clearButton(), nullptr);
    EXPECT_EQ(field->clearButton()->superview(), field.get());
    // The text must end where the button begins; the half point allows for rounding.
    EXPECT_LT(field->textRect(field->bounds()).maxX(), field->clearButton()->frame().minX() + 0.5);
    field->clearButton()->sendActions(ControlEvent::TouchUpInside);
    EXPECT_EQ(field->text(), u"");
    settle();
    // The button object still exists once it has been used, so its absence shows in the missing
    // superview, not in a null pointer.
    EXPECT_EQ(field->clearButton()->superview(), nullptr);
}

TEST_F(TextInputTest, InputMethodPreeditStaysOutOfTheText) {
    ASSERT_TRUE(view->becomeFirstResponder());
    KeyboardDriver keys;
    keys.type(u"a");
    log.clear();
    keys.compose(u"ni");
    // Composing is not an edit: neither the delegate nor an observer hears of it until the text is
    // committed.
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(view->text(), u"a");
    EXPECT_EQ(view->markedText(), u"ni");
    keys.commit(u"\u4f60");
    EXPECT_EQ(view->text(), u"a\u4f60");
    EXPECT_EQ(view->markedText(), u"");
    // The proposal has length 0 at the caret, so the pre-edit "ni" was never part of the text that
    // gets replaced.
    EXPECT_EQ(log.front(), "view.shouldChange 1,0 \u4f60");

    // setText and resigning both cancel a pre-edit.
    keys.compose(u"x");
    view->setText(u"z");
    EXPECT_EQ(view->markedText(), u"");
    keys.compose(u"y");
    view->resignFirstResponder();
    EXPECT_EQ(view->markedText(), u"");
}

TEST_F(TextInputTest, TextViewWrapsAsTheLayoutAtItsWidthLessTheInsets) {
    view->setText(u"one two three four five six seven eight nine ten eleven twelve");
    TextStyle style;
    style.font = view->font();
    // The view is 200 wide with an inset of 8 on either side, which leaves 184 for the lines. The
    // height gains the same 16 when the view is measured.
    TextLayout expected(view->text(), style, 200 - 16);
    EXPECT_EQ(view->textLayout().lineCount(), expected.lineCount());
    EXPECT_GT(expected.lineCount(), 1u);
    EXPECT_EQ(view->sizeThatFits({200, 1000}).height, expected.size().height + 16);

    Rect caret = view->caretRect(0);
    EXPECT_EQ(caret.origin.x, 8);
    EXPECT_EQ(caret.origin.y, 8);
    // The position closest to a point on the second line is on that line.
    const auto& second = expected.lines()[1];
    // Line rectangles are in the layout's coordinates, so the inset of 8 is added to reach the
    // view's. One point in from the left edge is nearest to the line's first position.
    std::size_t at = view->closestPosition({8 + 1, 8 + second.rect.midY()});
    EXPECT_EQ(at, second.start);
    Rect range = view->rectForRange({0, 3});
    EXPECT_EQ(range.origin.x, 8);
    EXPECT_GT(range.size.width, 0);
}

// The emoji fills units 1 and 2, so one step right goes from 1 to 3 and one step left comes back
// to 1. Stopping at 2 would put the caret inside the surrogate pair.
TEST_F(TextInputTest, ArrowsStepByGraphemeAndTellTheDelegate) {
    ASSERT_TRUE(view->becomeFirstResponder());
    view->setText(u"a\U0001F600b");
    view->setSelectedRange({1, 0});
    log.clear();
    EXPECT_TRUE(view->handleKey(key::RightArrow));
    EXPECT_EQ(view->selectedRange(), (Range{3, 0}));
    EXPECT_EQ(log, (std::vector<std::string>{"view.selectionObserver", "view.didChangeSelection"}));
    EXPECT_TRUE(view->handleKey(key::LeftArrow));
    EXPECT_EQ(view->selectedRange(), (Range{1, 0}));
    // handleKey knows only the left and right arrows; Up and Down go through handleEditKey.
    EXPECT_FALSE(view->handleKey(key::UpArrow));
}

// A table test: each row starts from the same text, presses its keys in turn and states the
// resulting text and selection.
TEST_F(TextInputTest, TheDesktopsEditingKeysMoveSelectAndDelete) {
    struct Case {
        const char* name;
        Range before;
        std::vector<EditKey> keys;
        std::u16string text;
        Range after;
    };
    // Offsets for reading the table: "buy" is 0 to 3, "fresh" 4 to 9, "milk" 10 to 14. With the
    // anchor at 5, SelectRight gives {5, 1}, the first SelectLeft {5, 0} and the second {4, 1}:
    // the range is stored with its lower end first, whichever side the anchor is on.
    const std::u16string start = u"buy fresh milk";
    const Case cases[] = {
        {"End from mid-word", {5, 0}, {EditKey::LineEnd}, start, {14, 0}},
        {"Home", {7, 0}, {EditKey::LineStart}, start, {0, 0}},
        {"word moves skip the blanks", {3, 0}, {EditKey::WordRight}, start, {9, 0}},
        {"word left from a word's end", {9, 0}, {EditKey::WordLeft}, start, {4, 0}},
        {"Shift extends from the anchor both ways", {5, 0}, {EditKey::SelectRight, EditKey::SelectRight}, start, {5, 2}},
        {"and shrinks back past it", {5, 0}, {EditKey::SelectRight, EditKey::SelectLeft, EditKey::SelectLeft}, start,
         {4, 1}},
        {"Shift+End selects to the end", {4, 0}, {EditKey::SelectLineEnd}, start, {4, 10}},
        {"a plain move collapses to the selection's side", {4, 5}, {EditKey::Right}, start, {9, 0}},
        {"Delete removes the character after the caret", {0, 0}, {EditKey::DeleteForward}, u"uy fresh milk", {0, 0}},
        {"Delete removes a selection", {3, 6}, {EditKey::DeleteForward}, u"buy milk", {3, 0}},
        {"a word backwards", {9, 0}, {EditKey::DeleteWordBackward}, u"buy  milk", {4, 0}},
        {"Delete at the end changes nothing", {14, 0}, {EditKey::DeleteForward}, start, {14, 0}},
    };
    ASSERT_TRUE(field->becomeFirstResponder());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        field->setText(start);
        field->setSelectedRange(c.before);
        // The key must report that it was handled in every row, including Delete at the end of the
        // text, where nothing changes.
        for (EditKey key : c.keys) EXPECT_TRUE(field->handleEditKey(key));
        EXPECT_EQ(field->text(), c.text);
        EXPECT_EQ(field->selectedRange(), c.after);
    }
    // Deleting takes the user-edit path, so the delegate may refuse it.
    field->setText(start);
    field->setSelectedRange({0, 0});
    fieldDelegate.allowChange = false;
    field->handleEditKey(EditKey::DeleteForward);
    EXPECT_EQ(field->text(), start);
}

TEST_F(TextInputTest, TheKeptLayoutFollowsEveryChangeOfWhatItIsMadeOf) {
    const std::u16string words = u"one two three four five six seven eight nine ten eleven twelve";
    view->setText(words);
    // As laid out afresh from the input's state at that moment.
    auto fresh = [&] {
        TextStyle style;
        style.font = view->font();
        style.color = view->textColor();
        style.alignment = view->alignment();
        const std::u16string shown = view->secureTextEntry ? std::u16string(view->text().size(), u'\u2022') : view->text();
        return TextLayout(shown, style, view->bounds().size.width - 16);
    };
    // The changes run in this order and add up: the larger font, for instance, still applies when
    // the width is changed.
    const struct {
        const char* change;
        std::function<void()> apply;
    } changes[] = {
        {"typed text", [&] { view->insertText(u" thirteen"); }},
        {"set text", [&] { view->setText(u"short"); }},
        {"font", [&] { view->setFont(Font::system(30)); }},
        {"colour", [&] { view->setTextColor(Color::rgba(1, 0, 0)); }},
        {"alignment", [&] { view->setAlignment(Alignment::Right); }},
        {"width", [&] {
             // The view holds "short" by now, so the long text is put back to give the narrower
             // width something to wrap.
             view->setText(words);
             view->setFrame(Rect(0, 0, 120, 100));
         }},
        {"hidden typing", [&] { view->secureTextEntry = true; }},
    };
    for (const auto& c : changes) {
        (void)view->textLayout();
        // The layout was requested just before, so a kept one exists that this change has to make
        // stale; without that request the next one would be built fresh and prove nothing.
        c.apply();
        const TextLayout& kept = view->textLayout();
        const TextLayout expected = fresh();
        EXPECT_EQ(kept.text(), expected.text()) << c.change;
        EXPECT_EQ(kept.width(), expected.width()) << c.change;
        EXPECT_EQ(kept.lineCount(), expected.lineCount()) << c.change;
        EXPECT_EQ(kept.size(), expected.size()) << c.change;
        EXPECT_EQ(kept.style().font, expected.style().font) << c.change;
        // Colour and alignment can change without altering the text, line count or size, so they
        // are compared through the style.
        EXPECT_EQ(kept.style().color, expected.style().color) << c.change;
        EXPECT_EQ(kept.style().alignment, expected.style().alignment) << c.change;
        EXPECT_EQ(view->caretRect(view->text().size()), Rect(kept.caretRect(view->text().size()).offsetBy(8, 8)))
            << c.change;
    }
}

TEST_F(TextInputTest, UpAndDownMoveBetweenTheWrappedLinesOfAView) {
    ASSERT_TRUE(view->becomeFirstResponder());
    view->setText(u"one two three four five six seven eight nine ten eleven twelve");
    // A copy, so the line starts stay usable whatever the view does with its kept layout
    // afterwards.
    TextLayout layout = view->textLayout();
    ASSERT_GE(layout.lineCount(), 2u);
    const std::size_t second = layout.lines()[1].start;
    view->setSelectedRange({0, 0});
    EXPECT_TRUE(view->handleEditKey(EditKey::Down));
    EXPECT_EQ(view->selectedRange().location, static_cast<std::int64_t>(second));
    EXPECT_TRUE(view->handleEditKey(EditKey::Up));
    EXPECT_EQ(view->selectedRange(), (Range{0, 0}));
    EXPECT_TRUE(view->handleEditKey(EditKey::LineEnd));
    // The end of a wrapped line must stay before the start of the next one; a caret on that start
    // would count as being on the second line.
    EXPECT_LT(view->selectedRange().location, static_cast<std::int64_t>(second)) << "the end of the first line";
    EXPECT_TRUE(view->handleEditKey(EditKey::Up));
    EXPECT_EQ(view->selectedRange(), (Range{0, 0})) << "above the first line is the start";
}

// Typing joins a run while it continues where the last insertion ended. " and" ends at 8 and "
// eggs" starts there, so they form one step; "buy " is typed at 0 instead of 13 and opens another.
TEST_F(TextInputTest, AFieldUndoesItsOwnTypingRunByRun) {
    EXPECT_TRUE(field->keepsOwnUndoHistory());
    EXPECT_FALSE(view->keepsOwnUndoHistory()) << "the row editor's undo is its document's";
    ASSERT_TRUE(field->becomeFirstResponder());
    // Also sets the base of the history: "milk" comes from a programmatic change, so undo can go
    // back to it but not beyond.
    field->setText(u"milk");
    field->insertText(u" and");
    field->insertText(u" eggs");
    field->handleEditKey(EditKey::LineStart);
    field->insertText(u"buy ");
    EXPECT_EQ(field->text(), u"buy milk and eggs");

    EXPECT_TRUE(field->undoTyping());
    EXPECT_EQ(field->text(), u"milk and eggs");
    log.clear();
    EXPECT_TRUE(field->undoTyping()) << "the typing at the end was one run";
    EXPECT_EQ(field->text(), u"milk");
    EXPECT_EQ(field->selectedRange(), (Range{4, 0}));
    // Undoing is itself a user edit of only the part that differs: " and eggs" is nine units from
    // 4, replaced by nothing.
    EXPECT_NE(std::find(log.begin(), log.end(), "field.shouldChange 4,9 "), log.end()) << "through the delegate";
    EXPECT_FALSE(field->undoTyping());

    EXPECT_TRUE(field->redoTyping());
    EXPECT_EQ(field->text(), u"milk and eggs");
    // One redo, for "buy ", is still waiting at this point; the new character must discard it.
    field->insertText(u"!");
    EXPECT_FALSE(field->redoTyping()) << "new typing drops what was undone";

    field->setText(u"other");
    EXPECT_FALSE(field->undoTyping()) << "a programmatic change forgets the history";
    field->insertText(u"s");
    field->resignFirstResponder();
    EXPECT_FALSE(field->canUndoTyping()) << "and so does the end of editing";
}

TEST_F(TextInputTest, AFieldSizedToFitHasItsTextsHeight) {
    field->setText(u"milk");
    field->sizeToFit();
    EXPECT_GE(field->frame().size.height, std::ceil(field->font().lineHeight()));
    EXPECT_GT(field->frame().size.width, 0);
}

TEST_F(TextInputTest, ATapBeginsEditingWithTheCaretAtTheTouch) {
    view->setText(u"hello world");
    // The view lies at the window's origin, so the same point serves as view coordinates here and
    // as window coordinates for the tap.
    std::size_t expected = view->closestPosition({40, 12});
    // Guards the test itself: with an expected position of 0, a caret simply put at the start
    // would pass as well.
    ASSERT_GT(expected, 0u);
    TouchInjector touches(*window, loop());
    touches.tap({40, 12});
    EXPECT_TRUE(view->isFirstResponder());
    EXPECT_EQ(view->selectedRange(), (Range{static_cast<std::int64_t>(expected), 0}));
    EXPECT_EQ(std::count(log.begin(), log.end(), "view.didBegin"), 1);
    // The caret is placed after editing has begun, so the selection change is the last thing the
    // delegate hears.
    EXPECT_EQ(log.back(), "view.didChangeSelection");

    // Select All shows the edit menu at the selection.
    view->selectAll(true);
    EXPECT_TRUE(EditMenu::shared().isVisible());
    EXPECT_EQ(EditMenu::shared().targetView(), view.get());
    EXPECT_EQ(EditMenu::shared().targetRect(), view->rectForRange({0, 11}));
}

// A right click on a field or a view, as on the row editor: the text's menu at the selection, the
// input edited first, with the standard entries it can perform now.
TEST_F(TextInputTest, ARightClickEditsTheInputAndShowsItsTextMenu) {
    // "milk @due" has nine units, and the entries follow the selection: a partial one offers Cut,
    // Copy and Select All, an empty one Select and Select All, and a complete one drops Select
    // All. Paste appears only once the pasteboard has text.
    struct Case {
        TextInput* input;
        Range selection;
        bool clipboard;
        std::vector<std::u16string> entries;
    };
    // In this order: the pasteboard starts empty.
    const Case cases[] = {
        {field.get(), {0, 4}, false, {u"Cut", u"Copy", u"Select All"}},
        {field.get(), {4, 0}, true, {u"Paste", u"Select", u"Select All"}},
        {view.get(), {0, 9}, true, {u"Cut", u"Copy", u"Paste"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input->className() + " " + std::to_string(c.selection.location));
        EditMenu::shared().setVisible(false, false);
        // Makes sure the click itself has to start the editing, and the menu of the previous row
        // is hidden for the same reason.
        c.input->resignFirstResponder();
        if (c.clipboard) Pasteboard::general().setString(u"bread");
        c.input->setText(u"milk @due");
        c.input->setSelectedRange(c.selection);
        const Rect frame = c.input->frame();
        // The frame is in the window's coordinates, as both inputs are its direct subviews; five
        // points in hits the input.
        ASSERT_TRUE(requestContextMenu(*window, Point(frame.origin.x + 5, frame.origin.y + 5)));
        EXPECT_TRUE(c.input->isFirstResponder());
        EXPECT_EQ(c.input->selectedRange(), c.selection) << "the click keeps the selection";
        EXPECT_EQ(EditMenu::shared().targetView(), c.input);
        EXPECT_EQ(EditMenu::shared().targetRect(), c.input->rectForRange(c.selection));
        std::vector<std::u16string> titles;
        for (const EditMenu::Entry& entry : EditMenu::shared().entries()) titles.push_back(entry.title);
        EXPECT_EQ(titles, c.entries);
    }
    // A field's own typing shows as Undo; its entry undoes it.
    EditMenu::shared().setVisible(false, false);
    ASSERT_TRUE(field->becomeFirstResponder());
    field->setText(u"milk");
    field->insertText(u" and eggs");
    // No point is given, so the request has to find the input being edited instead of one under
    // the pointer.
    ASSERT_TRUE(requestContextMenu(*window, std::nullopt));
    EXPECT_TRUE(EditMenu::shared().tap(u"Undo"));
    EXPECT_EQ(field->text(), u"milk");

    // An invisible field (the lock screen's digits) offers nothing.
    EditMenu::shared().setVisible(false, false);
    field->setAlpha(0);
    EXPECT_FALSE(requestContextMenu(*window, std::nullopt));
    EXPECT_FALSE(EditMenu::shared().isVisible());
}

TEST_F(TextInputTest, NonEditableInputsRefuseEditingAndEdits) {
    view->setEditable(false);
    EXPECT_FALSE(view->becomeFirstResponder());
    view->insertText(u"x");
    EXPECT_EQ(view->text(), u"");
    // Not even shouldBegin or shouldChange is logged: an input that is not editable refuses on its
    // own, before asking its delegate.
    EXPECT_TRUE(log.empty());
}

}  // namespace
}  // namespace platform
