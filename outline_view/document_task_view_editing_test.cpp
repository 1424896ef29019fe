/*
 * Drives the row editor of the outline view through a small window, with a simulated keyboard, key
 * presses and taps, and checks what reaches the document. The path under test runs from a
 * keystroke to the shared editor, from there to the view as its delegate, on to the rows'
 * delegate, which can refuse the change, and then into the section of the edited row. Saving and
 * the "Typing" undo step come later, when the row is committed. The editor is a single instance
 * shared by all the outline views here, so a test has to take it out of a view before that view's
 * rows go away.
 */
#include "outline_view/document_task_view.hpp"

#include <gtest/gtest.h>

#include <memory>

#include "model/section.hpp"
#include "model/tree.hpp"
#include "model/tree_undo_manager.hpp"
#include "outline_view/iphone_document_view_cell.hpp"
#include "outline_view/iphone_document_view_cell_additions.hpp"
#include "outline_view/testing/tree_rows_delegate_for_tests.hpp"
#include "outline_view/text_view_additions.hpp"
#include "platform/foundation/user_defaults.hpp"
#include "platform/graphics/recording_context.hpp"
#include "platform/services/ui/snippets/snippet_expansion_client.hpp"
#include "platform/testing/ui/key_injector.hpp"
#include "platform/testing/ui/keyboard_driver.hpp"
#include "platform/testing/ui/touch_injector.hpp"
#include "platform/testing/ui/ui_test_context.hpp"
#include "platform/ui/key_command.hpp"
#include "platform/ui/text_field.hpp"
#include "platform/ui/keyboard.hpp"
#include "platform/ui/window.hpp"
#include "shell/application_hub.hpp"
#include "shell/color_defaults.hpp"
#include "shell/defaults_keys.hpp"

namespace outline_view {
namespace {

using platform::Rect;

using testing::TreeRowsDelegate;

// Shows a fixed four-row outline: row 0 is a project, row 1 a task, row 2 a note and row 3 a task.
// The tests address rows by these numbers, so a change to the fixture's text shifts their
// expectations.
class RowEditorTest : public platform::UiTestContext {
protected:
    RowEditorTest()
        : UiTestContext("iphone12-14"),
          window(std::make_shared<platform::Window>(Rect(0, 0, 320, 480))),
          view(std::make_shared<DocumentTaskView>()),
          keys(loop()) {
        // Called from the body, once the members exist, because it hands the view a pointer to
        // rows.
        show(*window, *view, rows, u"Project:\n\t- first task\n\ta note\n\t- last task\n");
    }
    // The shared editor outlives the fixture. Asking for kRowNotFound commits and removes it while
    // the view, the window and the rows are still alive, so the next test does not start with an
    // editor lying in a destroyed view.
    ~RowEditorTest() override {
        view->setupFieldEditorForRow(kRowNotFound);
        settle();
    }

    // `outline` in `window`, showing `text` through `delegate`.
    void show(platform::Window& window, DocumentTaskView& outline, TreeRowsDelegate& delegate, std::u16string_view text) {
        // The order matters: the delegate is set and has its text loaded before reloadData(),
        // which is when the view takes up the rows.
        window.makeKeyAndVisible();
        outline.setFrame(Rect(0, 0, 320, 400));
        outline.setTaskDelegate(&delegate);
        window.addSubview(outline.shared_from_this());
        delegate.load(text);
        outline.reloadData();
        settle();
    }

    IPhoneDocumentViewFieldEditor& editor() { return *IPhoneDocumentViewFieldEditor::sharedInstance(); }
    // The frame expected over a row, worked out apart from the view's own calculation. A negative
    // inset grows the rectangle, so a text area of 100 by 20 gives 116 by 36. It reads both the
    // delegate's rows and the view's geometry, so the two must be in step when it is called.
    Rect editorFrameFor(std::uint64_t row) {
        return platform::inset(IPhoneDocumentViewCell::textRectForSection(*rows.rows[row], view->rectForRow(row)), -8,
                               -8);
    }

    // Declared before the view so that it is destroyed after it: members go in reverse order, and
    // the view holds only a plain pointer to this delegate.
    TreeRowsDelegate rows;
    std::shared_ptr<platform::Window> window;
    std::shared_ptr<DocumentTaskView> view;
    platform::KeyboardDriver keyboard;
    platform::KeyInjector keys;
};

// Setting up and beginning are separate steps: setupFieldEditorForRow() fills, styles and places
// the editor and marks and selects the row, but leaves the keyboard where it was.
TEST_F(RowEditorTest, PlacingTheEditorFillsItFromTheRowWithoutTheKeyboard) {
    view->setupFieldEditorForRow(2);
    settle();
    EXPECT_EQ(editor().superview(), view.get());
    EXPECT_EQ(editor().frame(), editorFrameFor(2));
    EXPECT_EQ(editor().text(), u"a note");
    EXPECT_EQ(editor().font(), sectionFont(*rows.rows[2]));
    EXPECT_EQ(editor().textColor(), sectionColor(*rows.rows[2]));
    EXPECT_EQ(editor().placeholderText(), u"New Note");
    // Only checked for being set: the view inherits TextInputDelegate privately, so its pointer
    // cannot be converted here for a comparison.
    EXPECT_NE(editor().delegate, nullptr) << "the outline view";
    EXPECT_FALSE(editor().isFirstResponder());
    EXPECT_EQ(view->editedRow(), 2u);
    EXPECT_EQ(view->selectedRows(), RowIndexes{2});

    struct Case {
        std::uint64_t row;
        std::u16string placeholder;
    } cases[] = {{0, u"New Project"}, {1, u"New Task"}};
    // The editor goes straight from row to row without being removed in between, so the hint has
    // to be renewed at each placement from the type of the new row.
    for (const Case& c : cases) {
        view->setupFieldEditorForRow(c.row);
        EXPECT_EQ(editor().placeholderText(), c.placeholder);
        EXPECT_EQ(view->editedRow(), c.row);
    }
    view->setupFieldEditorForRow(kRowNotFound);
    EXPECT_EQ(editor().superview(), nullptr);
    EXPECT_EQ(view->editedRow(), kRowNotFound);
}

TEST_F(RowEditorTest, TypingWritesEachChangeAtOnceAndCommandKCommitsOneTypingStep) {
    view->beginFieldEditorForRow(1);
    settle();
    ASSERT_TRUE(editor().isFirstResponder());
    // An empty range at the text's length puts the caret at the end, so that the typed characters
    // are appended.
    editor().setSelectedRange({static_cast<std::int64_t>(editor().text().size()), 0});
    ASSERT_TRUE(keyboard.type(u"s!"));
    EXPECT_EQ(rows.rows[1]->content(), u"first tasks!") << "written into the section at once";
    // One proposal per keystroke, in order; the delegate sees only the new characters, not the
    // whole text.
    EXPECT_EQ(rows.proposed, (std::vector<std::u16string>{u"s", u"!"}));
    EXPECT_TRUE(editor().uncommitedChanges());
    // Writing into the section and saving are separate: until the row is committed the change is
    // in the tree but no save, immediate or deferred, has been asked for.
    EXPECT_EQ(rows.saves + rows.deferredSaves, 0);

    EXPECT_TRUE(keys.press(u"K", platform::modifier::Command));
    settle();
    EXPECT_FALSE(editor().isFirstResponder());
    EXPECT_EQ(editor().superview(), nullptr);
    EXPECT_TRUE(view->isFirstResponder()) << "the outline view takes the keyboard commands";
    EXPECT_EQ(rows.saves, 1);
    EXPECT_FALSE(editor().uncommitedChanges());
    EXPECT_EQ(rows.tree->undoManager()->undoActionName(), u"Typing");
    // A single undo takes back both characters, which shows that the commit closed them as one
    // step and not one per keystroke.
    rows.tree->undoManager()->undo();
    EXPECT_EQ(rows.tree->textContent(), u"Project:\n\t- first task\n\ta note\n\t- last task\n");
}

TEST_F(RowEditorTest, AFieldThatTakesTheKeyboardFromTheEditorKeepsIt) {
    view->beginFieldEditorForRow(1);
    ASSERT_TRUE(keyboard.type(u"x"));
    auto title = std::make_shared<platform::TextField>();
    title->setFrame(Rect(0, 400, 320, 40));
    window->addSubview(title);
    ASSERT_TRUE(title->becomeFirstResponder());
    settle();
    // After Command-K the view takes the keyboard itself. Here another field already has it, so
    // ending the edit must commit and remove the editor without claiming first responder back.
    EXPECT_TRUE(title->isFirstResponder());
    EXPECT_EQ(editor().superview(), nullptr);
    EXPECT_EQ(rows.tree->undoManager()->undoActionName(), u"Typing");
    ASSERT_TRUE(keyboard.type(u"Plans"));
    EXPECT_EQ(title->text(), u"Plans");
    // No caret was set before typing, so this also expects that editing begins at the end of the
    // row's text. "Plans" must not show up here, as it was typed into the title.
    EXPECT_EQ(rows.rows[1]->content(), u"first taskx");
}

// Two windows share the one row editor: each window's rows keep their own text.
TEST_F(RowEditorTest, TheEditorTakenByAnotherWindowsOutlineWritesOnlyIntoThatOnesRow) {
    // Declared ahead of the window and the view that use it, so that it is destroyed after them.
    TreeRowsDelegate otherRows;
    auto otherWindow = std::make_shared<platform::Window>(Rect(400, 0, 320, 480));
    auto other = std::make_shared<DocumentTaskView>();
    show(*otherWindow, *other, otherRows, u"Elsewhere:\n\t- its task\n");

    view->beginFieldEditorForRow(1);
    // Takes the editor over while the first view is still editing; nothing tells the first view to
    // finish beforehand.
    other->beginFieldEditorForRow(1);
    editor().setSelectedRange({static_cast<std::int64_t>(editor().text().size()), 0});
    ASSERT_TRUE(keyboard.type(u" X"));
    EXPECT_EQ(view->editedRow(), kRowNotFound) << "the first window's editing ended";
    window->makeKeyAndVisible();
    // The first view is asked to remove an editor it no longer holds. That must neither write the
    // other row's text into its own row 1 nor disturb the edit in the other window.
    view->setupFieldEditorForRow(kRowNotFound);
    settle();
    EXPECT_EQ(rows.tree->textContent(), u"Project:\n\t- first task\n\ta note\n\t- last task\n");
    EXPECT_EQ(otherRows.tree->textContent(), u"Elsewhere:\n\t- its task X\n");
    other->setupFieldEditorForRow(kRowNotFound);
    settle();
}

TEST_F(RowEditorTest, MovingToAnotherRowCommitsWithTheSaveDeferredWhileTheKeyboardIsUp) {
    view->beginFieldEditorForRow(1);
    ASSERT_TRUE(keyboard.type(u"x"));
    view->beginFieldEditorForRow(3);
    // The keyboard stays up for row 3, so the commit of row 1 asks for a deferred save. Compare
    // Command-K, which puts the keyboard away and counts under saves instead.
    EXPECT_EQ(rows.deferredSaves, 1);
    EXPECT_EQ(rows.saves, 0);
    EXPECT_EQ(rows.tree->undoManager()->undoActionName(), u"Typing");
    EXPECT_EQ(editor().text(), u"last task");
    EXPECT_TRUE(editor().isFirstResponder());
}

TEST_F(RowEditorTest, ARefusedChangeLeavesTheTextAlone) {
    view->beginFieldEditorForRow(2);
    // Refusal starts only after the editor is placed, so the keystroke is turned down at the
    // proposal, before either the editor or the section has changed.
    rows.acceptEdits = false;
    keyboard.type(u"z");
    EXPECT_EQ(editor().text(), u"a note");
    EXPECT_EQ(rows.rows[2]->content(), u"a note");
    EXPECT_FALSE(editor().uncommitedChanges());
}

TEST_F(RowEditorTest, ARowThatWrapsMovesTheRowsBelowAndGrowsTheEditor) {
    view->beginFieldEditorForRow(2);
    settle();
    // Copies taken before typing, as the baseline for the comparisons below.
    const Rect row = view->rectForRow(2), below = view->rectForRow(3);
    editor().setSelectedRange({static_cast<std::int64_t>(editor().text().size()), 0});
    keyboard.type(std::u16string(30, u'w'));   // "note" and 30 more fill the second line
    // Read straight after typing, with no settle(): the new height, the rows below and the
    // editor's frame have to agree by the time the keystroke has been handled.
    EXPECT_EQ(view->rectForRow(2).size.height, row.size.height + 20) << "one more line of 20 points";
    EXPECT_EQ(view->rectForRow(3).origin.y, below.origin.y + 20) << "the rows below moved at once";
    EXPECT_EQ(editor().frame(), editorFrameFor(2)) << "8 points larger than the text on every side";
}

TEST_F(RowEditorTest, TheHintShowsOnlyWhileTheEditorIsEmpty) {
    // The leading line break makes row 0 an empty line, which counts as a note and so gets the
    // hint "New Note". The view still holds the fixture's rows until reloadData().
    rows.load(u"\n- task\n");
    view->reloadData();
    view->beginFieldEditorForRow(0);
    // Draws the editor into a recording context and returns the strings it drew, so the hint is
    // judged by what would appear and not by the placeholder property, which stays set while text
    // is present.
    auto drawnTexts = [&] {
        platform::RecordingContext context;
        editor().draw(context, editor().bounds());
        std::vector<std::u16string> texts;
        for (const auto& op : context.opsOf<platform::TextOp>()) texts.push_back(op.text);
        return texts;
    };
    auto hint = [&] {
        for (const auto& text : drawnTexts())
            if (text == u"New Note") return true;
        return false;
    };
    EXPECT_TRUE(hint());
    keyboard.type(u"a");
    EXPECT_FALSE(hint());
    keyboard.backspace();
    EXPECT_TRUE(hint());

    platform::RecordingContext context;
    editor().draw(context, editor().bounds());
    auto texts = context.opsOf<platform::TextOp>();
    ASSERT_FALSE(texts.empty());
    // The hint is the last text drawn. Its origin is relative to the editor's own bounds, not to
    // the row.
    EXPECT_EQ(texts.back().origin, (platform::Point{11, 8}));
    EXPECT_EQ(texts.back().style.color, shell::applicationHub().inkColorByPercent(0.3));
}

TEST_F(RowEditorTest, TheCaretIsTwentyFivePointsTallAtAnyFontSize) {
    for (double size : {10.0, 16.0, 40.0}) {
        platform::UserDefaults::standard().set(shell::FontSizeDefaultsKey, size);
        // The hub keeps values derived from the defaults, so a new font size counts only once
        // these caches are cleared; without this the loop would measure the same size three times.
        shell::applicationHub().clearDefaultsCaches(false);
        view->setupFieldEditorForRow(1);
        EXPECT_EQ(editor().caretRect(0).size.height, 25) << size;
        view->setupFieldEditorForRow(kRowNotFound);
    }
}

TEST_F(RowEditorTest, ADoubleTapPutsTheCaretAtTheTouchedCharacter) {
    const Rect text = IPhoneDocumentViewCell::textRectForSection(*rows.rows[1], view->rectForRow(1));
    // Fixed metrics: 8 points a character at 16 points.
    view->beginFieldEditorForRowAtPoint({text.origin.x + 8 * 3 + 1, text.midY()});
    // The point lies 25 points into the text. Three characters of 8 points end at 24, so the touch
    // falls just past the third one and the caret goes to index 3.
    EXPECT_TRUE(editor().isFirstResponder());
    EXPECT_EQ(editor().selectedRange(), (platform::Range{3, 0}));
    // Near the bottom of the 400-point view, below the four short rows. The edit begun above has
    // to stay as it is, not be ended.
    view->beginFieldEditorForRowAtPoint({10, 399});
    EXPECT_EQ(view->editedRow(), 1u) << "no row under the point: nothing";
}

TEST_F(RowEditorTest, ScrollingShowsTheSelectionWithThirtyPointsBelowIt) {
    std::u16string text;
    for (int i = 0; i < 40; ++i) text += u"- row\n";
    rows.load(text);
    view->reloadData();
    settle();
    view->scrollFieldEditorToVisible(false);
    EXPECT_EQ(view->contentOffset().y, 0) << "no editor, no scrolling";
    view->setupFieldEditorForRow(35);
    view->scrollFieldEditorToVisible(false);
    // The selection's rectangle is in the editor's coordinates and has to be converted to the
    // view's before it can be compared with the scroll offset.
    const Rect caret = editor().convert(editor().rectForRange(editor().selectedRange()), view.get());
    // The offset plus the view's height of 400 is the lowest visible position. With a caret ending
    // at 900, for example, the offset would be 530, leaving 30 points below it.
    EXPECT_EQ(view->contentOffset().y + 400, caret.maxY() + 30);
}

TEST_F(RowEditorTest, TheEditorMovesToAnotherDocumentsOutlineView) {
    auto other = std::make_shared<DocumentTaskView>();
    TreeRowsDelegate otherRows;
    otherRows.load(u"- elsewhere\n");
    other->setFrame(Rect(0, 0, 320, 400));
    other->setTaskDelegate(&otherRows);
    window->addSubview(other);
    other->reloadData();
    settle();
    view->setupFieldEditorForRow(1);
    // The second view takes the editor without the first having removed it, so the editor must
    // change superview and be refilled from the new view's row.
    other->setupFieldEditorForRow(0);
    EXPECT_EQ(editor().superview(), other.get());
    EXPECT_EQ(editor().text(), u"elsewhere");
    other->setupFieldEditorForRow(kRowNotFound);
    // Its rows go with this scope: the view must leave the window first.
    other->removeFromSuperview();
}

TEST_F(RowEditorTest, AnEditorAskedForBeforeTheRowsAreReloadedLiesOverItsRow) {
    // Another document's rows, installed with their reload still to come.
    rows.load(u"- other\n- rows\n- here\n- now\n- five\n");
    // The delegate already has five rows while the view still knows four, so row 4 does not exist
    // for the view yet. Placing the editor has to bring the rows up to date first, or there would
    // be no rectangle to lay it over.
    ASSERT_EQ(view->rowDatas().size(), 4u);
    view->beginFieldEditorForRow(4);
    settle();
    EXPECT_EQ(view->rowDatas().size(), 5u);
    EXPECT_EQ(editor().superview(), view.get());
    EXPECT_EQ(editor().text(), u"five");
    EXPECT_EQ(editor().frame(), editorFrameFor(4));
    EXPECT_EQ(view->editedRow(), 4u);
}

TEST_F(RowEditorTest, AfterABatchTheEditorFollowsTheRowAndTakesItsTint) {
    view->setupFieldEditorForRow(1);
    // The section is changed directly, behind the editor's back. updatedFieldEditorForRow() is
    // what makes the editor take over the new text, hint, font and frame.
    rows.rows[1]->setType(model::SectionTypeProject);
    rows.rows[1]->setContent(u"renamed");
    view->updatedFieldEditorForRow(1);
    EXPECT_EQ(editor().text(), u"renamed");
    EXPECT_EQ(editor().placeholderText(), u"New Project");
    EXPECT_EQ(editor().font(), shell::applicationHub().projectFont());
    EXPECT_EQ(editor().frame(), editorFrameFor(1));

    // The editor colour, each component 0.17 darker.
    platform::UserDefaults::standard().set(
        shell::EditorColorDefaultsKey, platform::Value(shell::archivedColor(platform::Color::rgba(0.5, 0.1, 0.9))));
    shell::applicationHub().clearDefaultsCaches(false);
    view->updatedFieldEditorForRow(1);
    ASSERT_TRUE(editor().tintColor());
    auto tint = editor().tintColor()->rgba();
    // Red goes from 0.5 to 0.33 and blue from 0.9 to 0.73. Green would go from 0.1 to -0.07 and is
    // held at 0.
    EXPECT_NEAR(tint->red, 0.33, 1e-9);
    EXPECT_NEAR(tint->green, 0, 1e-9);
    EXPECT_NEAR(tint->blue, 0.73, 1e-9);
    // With this setting on, the tint is the row's own text colour and the editor colour no longer
    // counts.
    platform::UserDefaults::standard().set(shell::TintColorDefaultsKey, true);
    view->updatedFieldEditorForRow(1);
    EXPECT_EQ(editor().tintColor(), sectionColor(*rows.rows[1]));
}

TEST_F(RowEditorTest, SelectingOtherRowsCommitsAndRemovesTheEditor) {
    view->beginFieldEditorForRow(3);
    keyboard.type(u"!");
    // Selecting a row other than the edited one ends the edit by itself; the typed text is
    // committed and not dropped.
    view->setSelectedRows({0});
    EXPECT_EQ(editor().superview(), nullptr);
    EXPECT_EQ(view->editedRow(), kRowNotFound);
    EXPECT_EQ(rows.tree->undoManager()->undoActionName(), u"Typing");
}

TEST_F(RowEditorTest, AnOutlineViewThatGoesAwayLetsGoOfTheEditor) {
    auto other = std::make_shared<DocumentTaskView>();
    TreeRowsDelegate otherRows;
    otherRows.load(u"- elsewhere\n");
    other->setFrame(Rect(0, 0, 320, 400));
    other->setTaskDelegate(&otherRows);
    window->addSubview(other);
    other->reloadData();
    other->setupFieldEditorForRow(0);
    ASSERT_NE(editor().delegate, nullptr);
    // Leaves the window first, so that reset() drops the last reference and really destroys the
    // view. The editor lives on and must not keep a delegate pointer to it.
    other->removeFromSuperview();
    other.reset();
    settle();
    EXPECT_EQ(editor().delegate, nullptr);
    view->setupFieldEditorForRow(2);
    EXPECT_EQ(editor().superview(), view.get());
}

TEST_F(RowEditorTest, WithSnippetExpansionOnTheSnippetClientStandsInFrontOfTheViewAndPassesEveryCallOn) {
    shell::applicationHub().setTextExpanderEnabled(true);
    view->beginFieldEditorForRow(1);
    // The cast tells the two arrangements apart: it succeeds when the snippet client is the
    // editor's delegate and gives null when the view is.
    auto* client = dynamic_cast<platform::SnippetExpansionClient*>(editor().delegate);
    ASSERT_NE(client, nullptr);
    EXPECT_FALSE(client->undoEnabled()) << "the editor's commits record the typing";
    EXPECT_NE(client->nextDelegate, nullptr);
    editor().setSelectedRange({static_cast<std::int64_t>(editor().text().size()), 0});
    ASSERT_TRUE(keyboard.type(u"s"));
    // One entry for one keystroke: the client passes the call on once, so the change is neither
    // swallowed nor proposed twice.
    EXPECT_EQ(rows.proposed, std::vector<std::u16string>{u"s"});
    EXPECT_EQ(rows.rows[1]->content(), u"first tasks");
    // Moving on keeps the same client in front.
    view->beginFieldEditorForRow(3);
    EXPECT_EQ(editor().delegate, client);
    EXPECT_TRUE(keys.press(u"K", platform::modifier::Command));
    settle();
    EXPECT_EQ(rows.tree->undoManager()->undoActionName(), u"Typing");
    // Removal has to undo both links, editor to client and client to view, since the client may
    // otherwise call on a view that is no longer editing.
    EXPECT_EQ(editor().delegate, nullptr);
    EXPECT_EQ(client->nextDelegate, nullptr);

    // The choice of delegate is made anew when the editor is placed, so switching the setting off
    // takes effect with the next edit.
    shell::applicationHub().setTextExpanderEnabled(false);
    view->beginFieldEditorForRow(2);
    EXPECT_NE(editor().delegate, nullptr);
    EXPECT_EQ(dynamic_cast<platform::SnippetExpansionClient*>(editor().delegate), nullptr) << "the outline view itself";
}

TEST_F(RowEditorTest, TheKeyboardLookFollowsTheNightSettingHoweverEditingBegins) {
    platform::UserDefaults::standard().set(shell::DarkNightKeyboard, true);
    view->beginFieldEditorForRow(1);
    EXPECT_EQ(editor().keyboardAppearance, platform::KeyboardAppearance::Dark);
    view->setupFieldEditorForRow(kRowNotFound);
    platform::UserDefaults::standard().set(shell::DarkNightKeyboard, false);
    view->beginFieldEditorForRow(1);
    EXPECT_EQ(editor().keyboardAppearance, platform::KeyboardAppearance::Default);

    // Through the responder chain: a tap into the placed editor, and any
    // caller that knows it only as a responder.
    platform::UserDefaults::standard().set(shell::DarkNightKeyboard, true);
    // Removed and placed again without the keyboard, so that the tap is what makes the editor
    // first responder.
    view->setupFieldEditorForRow(kRowNotFound);
    view->setupFieldEditorForRow(2);
    ASSERT_FALSE(editor().isFirstResponder());
    const Rect frame = editor().frame();
    // The frame is in the view's coordinates. They match the window's here because the view sits
    // at the window's origin and is not scrolled.
    platform::TouchInjector(*window, loop()).tap({frame.midX(), frame.midY()});
    EXPECT_TRUE(editor().isFirstResponder());
    EXPECT_EQ(editor().keyboardAppearance, platform::KeyboardAppearance::Dark);
    ASSERT_TRUE(editor().resignFirstResponder());
    settle();
    platform::UserDefaults::standard().set(shell::DarkNightKeyboard, false);
    view->setupFieldEditorForRow(2);
    // Called through the base class, so the keyboard's look has to be set in the virtual call
    // itself and not by the view's beginFieldEditorForRow().
    platform::Responder& responder = editor();
    EXPECT_TRUE(responder.becomeFirstResponder());
    EXPECT_EQ(editor().keyboardAppearance, platform::KeyboardAppearance::Default);
    auto commands = editor().keyCommands();
    ASSERT_EQ(commands.size(), 3u);
    EXPECT_EQ(commands[0].discoverabilityTitle, u"Hide Keyboard");
    EXPECT_EQ(commands[1].discoverabilityTitle, u"Indent");
    EXPECT_EQ(commands[2].discoverabilityTitle, u"Outdent");
}

TEST_F(RowEditorTest, WithoutTheExtraKeyRowTheKeyboardHasNoAccessory) {
    platform::UserDefaults::standard().set(shell::ExtendedKeyboardDefaultsKey, false);
    // An accessory is put there beforehand, so the check shows that beginning an edit clears it,
    // not merely that none was ever set.
    editor().accessoryView = std::make_shared<platform::View>(Rect(0, 0, 320, 44));
    view->beginFieldEditorForRow(1);
    settle();
    EXPECT_EQ(editor().accessoryView, nullptr);
    EXPECT_EQ(platform::Keyboard::shared().accessoryView(), nullptr);
}

TEST_F(RowEditorTest, TreeReplacedWhileEditing) {
    // A merge from disk or a sync replaces the tree under the editor: row 1
    // then holds another item, which the editor must never write into.
    for (bool sameTree : {false, true}) {
        SCOPED_TRACE(sameTree ? "the tree's text set anew" : "a new tree");
        // The fixture's text is loaded afresh in each pass, because the first pass leaves the
        // replacement behind.
        rows.load(u"Project:\n\t- first task\n\ta note\n\t- last task\n");
        view->reloadData();
        view->beginFieldEditorForRow(1);
        editor().setSelectedRange({static_cast<std::int64_t>(editor().text().size()), 0});
        ASSERT_TRUE(keyboard.type(u"X"));
        // As many rows as before, so that the view is not out of step with them.
        const std::u16string replacement = u"Other:\n\t- another task\n\t- more\n\t- end\n";
        // Here the Tree object stays and only its sections are replaced, so comparing tree
        // pointers would not notice the change. The delegate's row list is refreshed by hand, as
        // load() is not called.
        if (sameTree) {
            rows.tree->setTextContent(replacement);
            rows.rows = rows.tree->enumeratorOfSubtreeSections().allObjects();
        } else {
            rows.load(replacement);
        }
        // Row 1 is already another item, but the view has had no reload. The keystroke may reach
        // the editor, yet must not reach "another task".
        ASSERT_TRUE(keyboard.type(u"Y")) << "typing before the view has heard of it";
        view->setupFieldEditorForRow(2);   // commits the edited row first
        EXPECT_EQ(rows.rows[1]->content(), u"another task");
        EXPECT_EQ(rows.tree->textContent(), replacement);
        EXPECT_EQ(editor().text(), u"more");
        view->setupFieldEditorForRow(kRowNotFound);
    }
}

TEST_F(RowEditorTest, TheEditorGoesWhenABatchTakesItsItemAwayAndFollowsItWhenRowsMove) {
    view->beginFieldEditorForRow(3);   // "last task"
    ASSERT_TRUE(keyboard.type(u"!"));
    // An item inserted above the edited one: the marker and the editor follow the item.
    rows.tree->insertSubtreeSectionBefore(model::Section::sectionWithString(u"- new"), rows.rows[0]);
    // The delegate's rows are brought up to date before insertRows(), since the view looks the
    // rows up there while it handles the batch.
    rows.rows = rows.tree->enumeratorOfSubtreeSections().allObjects();
    view->insertRows({0}, false);
    // The row inserted at 0 pushes the edited item from row 3 to row 4; the unsaved "!" goes along
    // with it.
    EXPECT_EQ(view->editedRow(), 4u);
    EXPECT_EQ(editor().frame(), editorFrameFor(4));
    EXPECT_EQ(editor().text(), u"last task!");

    // The reload of a replaced tree: the editor goes and writes nothing.
    rows.load(u"- a\n- b\n- c\n- d\n- e\n");
    // Five rows again, just as after the insertion, so the row count gives no hint that the item
    // is gone; the editor has to be tied to the item and not to its number.
    view->reloadData();
    EXPECT_EQ(editor().superview(), nullptr);
    EXPECT_EQ(view->editedRow(), kRowNotFound);
    EXPECT_EQ(rows.tree->textContent(), u"- a\n- b\n- c\n- d\n- e\n");
}

TEST_F(RowEditorTest, RemovingTheEditorCommitsWhatIsNotYetCommitted) {
    view->beginFieldEditorForRow(1);
    ASSERT_TRUE(keyboard.type(u"x"));
    view->removeFieldEditor();
    EXPECT_EQ(editor().superview(), nullptr);
    EXPECT_EQ(rows.tree->undoManager()->undoActionName(), u"Typing");
    // Counts both kinds of save together: what matters is that exactly one was asked for, not
    // whether it was deferred.
    EXPECT_EQ(rows.saves + rows.deferredSaves, 1);
    EXPECT_FALSE(editor().uncommitedChanges());
    // A second removal finds no editor in the view and has to be harmless, without another save.
    view->removeFieldEditor();
    EXPECT_EQ(rows.saves + rows.deferredSaves, 1) << "nothing left to commit";
}

TEST_F(RowEditorTest, AcceptingWhatTheKeyboardOffersTypesItsPendingComposition) {
    view->beginFieldEditorForRow(2);   // "a note"
    editor().setSelectedRange({static_cast<std::int64_t>(editor().text().size()), 0});
    // With no marked text there is nothing to accept, and the call must leave the text as it is.
    myAcceptAutocorrection(editor());
    EXPECT_EQ(editor().text(), u"a note") << "nothing pending";
    editor().setMarkedText(u" more");
    myAcceptAutocorrection(editor());
    EXPECT_EQ(editor().markedText(), u"");
    EXPECT_EQ(editor().text(), u"a note more");
    EXPECT_EQ(rows.rows[2]->content(), u"a note more") << "taken as typed";
    // The composition arrives as one proposal holding the whole string, unlike typed keys, which
    // are proposed one at a time. It passes through the delegate, so it could be refused like
    // other input.
    EXPECT_EQ(rows.proposed.back(), u" more");
}

}  // namespace
}  // namespace outline_view
