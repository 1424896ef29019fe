/*
 * Takes a document controller through opening, editing, saving and merging with real files, and
 * checks the outline, the bytes on disk and the list of announcements against each other. A
 * typical test writes a file, opens it, edits it and reads the file back. Edits come in by two
 * routes: setting a section's content is saved at once, while typing in the shared row editor
 * waits for a pause, the end of typing or the screen going. Where a test rewrites the file between
 * the typing and that save, the save meets a disk text other than the one last read and has to
 * merge or make a conflicted copy.
 */
#include "document/task_view_controller.hpp"

#include <gtest/gtest.h>

#include "browser/searchbar.hpp"
#include "browser/titlebar.hpp"
#include "document/testing/document_test_support.hpp"
#include "platform/foundation/path_value.hpp"
#include "platform/foundation/identity.hpp"
#include "platform/foundation/path.hpp"
#include "platform/foundation/text_file.hpp"
#include "platform/testing/ui/alert_driver.hpp"
#include "platform/ui/alert_controller.hpp"
#include "support/shared_string_flags.hpp"
#include "support/window_modes.hpp"
#include "sync/conflict_names.hpp"
#include "sync/path_controller.hpp"

namespace document {
namespace {

using testing::DocumentTest;

// An entry of announced is a key, one space and the full path. The two helpers spell it for the
// expected lists, so a file rewritten in place can be told from one that was newly made, such as a
// conflicted copy.
std::string modified(const std::string& path) { return "ModifiedPathsKey " + path; }
std::string created(const std::string& path) { return "CreatedPathsKey " + path; }

// --- Opening ------------------------------------------------------------------------

TEST_F(DocumentTest, OpeningShowsEveryLineAndWritesNothing) {
    writeText("Plan.txt", u"Project:\n\t- task @done\n\tnote\n");
    auto controller = open("Plan.txt");
    EXPECT_EQ(outline(*controller), u"Project:\n\t- task @done\n\tnote\n");
    // The text ends with a line feed, yet three sections are expected and not four: the last line
    // feed closes the note line and opens no empty row.
    ASSERT_EQ(controller->sections().size(), 3u);
    EXPECT_EQ(controller->taskView()->rowDatas().size(), 3u);
    EXPECT_EQ(controller->taskView()->editedRow(), outline_view::kRowNotFound);
    EXPECT_EQ(controller->file().lastFileContents(), u"Project:\n\t- task @done\n\tnote\n");
    EXPECT_FALSE(controller->file().hasUnsavedChanges());
    // Pending work gets its turn before the check, so that a save or announcement put off to the
    // loop would still be caught.
    settle();
    EXPECT_TRUE(announced.empty());
}

TEST_F(DocumentTest, AnEmptyFileOpensOneEmptyProjectInEditingAndStaysEmpty) {
    writeText("Empty.txt", u"");
    auto controller = open("Empty.txt");
    // The project exists in the outline alone. Showing it in editing at row 0 is not an edit, so
    // the file keeps its zero bytes below.
    ASSERT_EQ(controller->sections().size(), 1u);
    EXPECT_EQ(controller->sections().sectionAt(0)->type(), model::SectionTypeProject);
    EXPECT_EQ(controller->taskView()->editedRow(), 0u);
    EXPECT_TRUE(outline_view::IPhoneDocumentViewFieldEditor::existingInstance()->isFirstResponder());
    settle();
    EXPECT_EQ(readBytes("Empty.txt"), "");
    EXPECT_TRUE(announced.empty());

    // The first edit is saved.
    controller->taskView()->removeFieldEditor();
    // A project's content is held without its colon: "Groceries" is written as "Groceries:" and a
    // line feed. The row editor is taken away first, so the change comes from the section and not
    // from typing.
    controller->sections().sectionAt(0)->setContent(u"Groceries");
    EXPECT_EQ(readText("Empty.txt"), u"Groceries:\n");
}

TEST_F(DocumentTest, EachEncodingIsReadAndWrittenBackInItself) {
    // Writes the mark ff fe and then each unit with its low byte first, so that é, 00e9, becomes
    // the bytes e9 00.
    auto utf16le = [](std::u16string_view text) {
        std::string bytes = "\xff\xfe";
        for (char16_t unit : text) {
            bytes += static_cast<char>(unit & 0xff);
            bytes += static_cast<char>(unit >> 8);
        }
        return bytes;
    };
    // Some literals below are cut in two after an escape, because a hex escape takes every hex
    // digit that follows it: "\xee" and "che" written as one would be read as \xeec and "he".
    struct Case {
        const char* name;
        std::string bytes;
        std::u16string text;
    } cases[] = {
        {"utf16.txt", utf16le(u"Café crème:\n\t- brûlée\n"), u"Café crème:\n\t- brûlée\n"},
        {"utf8.txt", "Caf\xc3\xa9 cr\xc3\xa8me:\n\t- br\xc3\xbbl\xc3\xa9" "e\n", u"Café crème:\n\t- brûlée\n"},
        {"latin.txt",
         "Caf\xe9 cr\xe8me et tarte \xe0 la cr\xe8me fra\xee" "che:\n\t- cr\xe8me br\xfbl\xe9" "e du p\xe8re No\xebl\n",
         u"Café crème et tarte à la crème fraîche:\n\t- crème brûlée du père Noël\n"},
    };
    for (const Case& c : cases) {
        writeBytes(c.name, c.bytes);
        auto controller = open(c.name);
        EXPECT_EQ(outline(*controller), c.text) << c.name;
        // Taken before the edit, so that the file is read back in the encoding it was opened with.
        // A save that had switched to another one would show as a failed read or as different
        // letters.
        const platform::TextEncoding encoding = controller->file().encoding();
        controller->sections().sectionAt(0)->setContent(u"Thé");
        auto reread = platform::readText(file(c.name), encoding);
        ASSERT_TRUE(reread) << c.name;
        // Only the first line was changed, so the rest is expected from the first line feed on:
        // "Café crème:\n\t- brûlée\n" becomes "Thé:\n\t- brûlée\n".
        EXPECT_EQ(*reread, u"Thé:" + c.text.substr(c.text.find(u'\n'))) << c.name;
        // A new controller has to recognize the encoding again from the saved bytes alone, now
        // that the first line is shorter.
        auto again = open(c.name);
        EXPECT_EQ(again->file().encoding(), encoding) << c.name;
        EXPECT_EQ(outline(*again), *reread) << c.name;
    }
}

TEST_F(DocumentTest, EveryCarriageReturnLineFeedIsReadAsALineFeed) {
    // The last line ends with a plain line feed: the carriage returns before it go too.
    writeText("Windows.txt", u"one\r\ntwo\r\nthree\n");
    auto controller = open("Windows.txt");
    EXPECT_EQ(controller->file().lastFileContents(), u"one\ntwo\nthree\n");
    EXPECT_EQ(controller->file().lineEnding(), u"\n");
    // A change on disk then merges line by line with the outline.
    line(*controller, u"one")->setContent(u"ONE");
    // The outline was saved as ONE, two, three with plain line feeds. Once the carriage returns
    // are read away, "four" is the one difference from that text; with them kept, every line would
    // seem changed on disk.
    writeText("Windows.txt", u"ONE\r\ntwo\r\nthree\r\nfour\r\n");
    controller->syncViewWithDisk(true);
    EXPECT_EQ(outline(*controller), u"ONE\ntwo\nthree\nfour\n");
    // The path shows that the merge was clean, since a conflict would have moved the controller to
    // a conflicted copy.
    EXPECT_EQ(controller->path(), file("Windows.txt"));
}

// --- Saving around the keyboard --------------------------------------------------------

// A crash loses at most the last pause in the typing: the row is written once
// at each pause, the editor staying where it is and the typing one undo step.
TEST_F(DocumentTest, TypingIsWrittenOnceAtEachPauseAndOnceMoreWhenTheKeyboardHides) {
    writeText("Notes.txt", u"first\nsecond\n");
    auto controller = open("Notes.txt");
    beginTyping(*controller, 0);
    type(u"l");
    advanceBy(1);
    type(u"y");
    // At the check below 1.5 seconds have gone by since the last key, and at the next one 2.5. The
    // pause that causes the write lies between the two, so the waits must stay on either side of
    // it if its length changes.
    advanceBy(1.5);
    settle();
    EXPECT_EQ(readText("Notes.txt"), u"first\nsecond\n") << "written before the pause";
    EXPECT_TRUE(announced.empty());

    advanceBy(1);
    settle();
    EXPECT_EQ(readText("Notes.txt"), u"firstly\nsecond\n");
    EXPECT_EQ(announced, (std::vector<std::string>{modified(file("Notes.txt"))}));
    // One write leads to one sync of the local root folder, not to one for each key.
    EXPECT_EQ(syncServices->folderSyncs, (std::vector<std::string>{pathController->localRoot()}));
    auto* editor = outline_view::IPhoneDocumentViewFieldEditor::existingInstance();
    ASSERT_TRUE(editor);
    EXPECT_TRUE(editor->isFirstResponder());
    EXPECT_EQ(controller->taskView()->editedRow(), 0u);
    advanceBy(10);
    settle();
    EXPECT_EQ(announced.size(), 1u) << "a pause is written once";

    type(u" of all");
    advanceBy(3);
    settle();
    EXPECT_EQ(readText("Notes.txt"), u"firstly of all\nsecond\n");
    EXPECT_EQ(announced.size(), 2u);

    endTyping(*controller);
    EXPECT_EQ(readText("Notes.txt"), u"firstly of all\nsecond\n");
    EXPECT_FALSE(controller->file().hasUnsavedChanges());
    // The two writes made during the typing must not close the undo step: one undo takes back "l",
    // "y" and " of all" together and gives "first" again.
    ASSERT_TRUE(controller->undoManager()->canUndo());
    EXPECT_EQ(controller->undoManager()->undoActionName(), u"Typing");
    controller->undoManager()->undo();
    settle();
    EXPECT_EQ(outline(*controller), u"first\nsecond\n") << "all the typing is one step";
}

TEST_F(DocumentTest, AFolderSyncFollowsASaveOnlyWithAutomaticSyncAndTheSpinnerFlag) {
    // A save is followed by a folder sync only when both conditions hold. The second case turns
    // off automatic sync alone and the third changes the flag alone, so each condition is seen to
    // stop the sync by itself.
    struct Case {
        bool automatic;
        std::string spinner;
        bool syncs;
    } cases[] = {{true, "BringSyncSpinnerView", true}, {false, "BringSyncSpinnerView", false},
                 {true, "DoNotSyncSpinnerView", false}};
    writeText("Sync.txt", u"a\n");
    auto controller = open("Sync.txt");
    for (const Case& c : cases) {
        // The list goes on growing from case to case. Without emptying it, the sync of the first
        // case would count for the two that expect none.
        syncServices->folderSyncs.clear();
        syncing::PathController::setSyncAutomatically(c.automatic);
        shell::sharedStringFlags().BringSyncSpinnerView = c.spinner;
        controller->sections().sectionAt(0)->setContent(u"a" + platform::u16(c.spinner));
        EXPECT_EQ(!syncServices->folderSyncs.empty(), c.syncs) << c.automatic << " " << c.spinner;
    }
}

TEST_F(DocumentTest, TextLeftInTheRowEditorIsWrittenWhenTheScreenGoesAndSurvivesAChangeOnDisk) {
    writeText("Left.txt", u"alpha\nbeta\ngamma\n");
    auto controller = open("Left.txt");
    beginTyping(*controller, 0);
    type(u" one");
    // Another item replaces the document: no commit asks for the save.
    controller->viewWillDisappear(false);
    settle();
    EXPECT_EQ(readText("Left.txt"), u"alpha one\nbeta\ngamma\n");
    EXPECT_EQ(controller->file().lastFileContents(), u"alpha one\nbeta\ngamma\n");

    // The new disk text builds on "alpha one", the text just saved. Had the base stayed at
    // "alpha", the first line would count as changed on both sides; with the base moved on,
    // "delta" is the only difference and is taken in.
    writeText("Left.txt", u"alpha one\nbeta\ngamma\ndelta\n");
    controller->syncViewWithDisk(true);
    EXPECT_EQ(outline(*controller), u"alpha one\nbeta\ngamma\ndelta\n");
}

// --- Merging changes on disk --------------------------------------------------------

TEST_F(DocumentTest, ChangesOnDiskInOtherLinesAreMergedWithTheUnsavedOnesAndWritten) {
    writeText("Merge.txt", u"Home:\n\t- paint the fence\n\t- fix the gate\nWork:\n\t- report\n");
    auto controller = open("Merge.txt");
    beginTyping(*controller, 1);
    type(u" white");
    // The disk changes after the typing but before the save that endTyping brings, so that save
    // has three texts to compare. The base has neither addition, the outline adds "white" to the
    // second line and the disk adds "review" at the end, so no line is changed on both sides.
    writeText("Merge.txt", u"Home:\n\t- paint the fence\n\t- fix the gate\nWork:\n\t- report\n\t- review\n");
    endTyping(*controller);
    const std::u16string merged = u"Home:\n\t- paint the fence white\n\t- fix the gate\nWork:\n\t- report\n\t- review\n";
    EXPECT_EQ(outline(*controller), merged);
    EXPECT_EQ(readText("Merge.txt"), merged);
    EXPECT_EQ(controller->file().lastFileContents(), merged);
    // The merged text goes out in one write to the same path, so one modification is announced and
    // no file is created.
    EXPECT_EQ(announced, (std::vector<std::string>{modified(file("Merge.txt"))}));
}

TEST_F(DocumentTest, AConflictingChangeOnDiskSendsTheMergedTextToAConflictedCopy) {
    const std::u16string base = u"alpha\nbravo charlie delta echo\nfoxtrot\n";
    writeText("Clash.txt", base);
    auto controller = open("Clash.txt");
    beginTyping(*controller, 1);
    auto* editor = outline_view::IPhoneDocumentViewFieldEditor::existingInstance();
    // Selecting the whole text makes the typing replace the line instead of adding to it. With the
    // disk's line changed throughout as well, the merge finds no part of it that only one side
    // touched.
    editor->setSelectedRange({0, static_cast<std::int64_t>(editor->text().size())});
    ASSERT_TRUE(keyboard.type(u"something else entirely"));
    const std::u16string disk = u"alpha\nBRAVO CHARLIE DELTA ECHO\nfoxtrot\n";
    writeText("Clash.txt", disk);
    endTyping(*controller);

    // The expected name is asked of the naming function and not spelled out here. The set it is
    // given holds the name already taken, in lower case.
    const std::string copy = platform::path::append(
        pathController->localRoot(),
        platform::utf8(syncing::conflictNameForNameInNormalizedSet({u"clash.txt"}, u"Clash.txt", true)));
    EXPECT_EQ(controller->path(), copy);
    // The disk's version stays under the old name, and the copy holds just what the outline shows.
    // Since Clash.txt is not written, the creation of the copy is the only announcement.
    EXPECT_EQ(readText("Clash.txt"), disk);
    EXPECT_EQ(readBytes(platform::path::lastComponent(copy)), platform::utf8(outline(*controller)));
    EXPECT_NE(outline(*controller).find(u"something else entirely"), std::u16string::npos);
    EXPECT_EQ(announced, (std::vector<std::string>{created(copy)}));
}

// The navigation stack asks for a merge when the file changes (a sync, another
// program) while a row is typed in: the row stays in editing and its typing stays.
TEST_F(DocumentTest, AChangeOnDiskWhileTypingIsMergedAndTheRowGoesOnBeingTypedIn) {
    writeText("Busy.txt", u"Home:\n\t- paint the fence\n\t- fix the gate\n");
    auto controller = open("Busy.txt");
    beginTyping(*controller, 1);
    type(u" white");
    writeText("Busy.txt", u"Home:\n\t- paint the fence\n\t- fix the gate\n\t- oil the hinges\n");
    controller->syncViewWithDisk(true);
    settle();
    // " white" was still in the row editor, not yet committed, when the merge ran. It has to be
    // counted as part of the outline's side, or the rebuilt rows would lose it.
    EXPECT_EQ(outline(*controller), u"Home:\n\t- paint the fence white\n\t- fix the gate\n\t- oil the hinges\n");
    auto* editor = outline_view::IPhoneDocumentViewFieldEditor::existingInstance();
    ASSERT_TRUE(editor && editor->isFirstResponder());
    EXPECT_EQ(controller->taskView()->editedRow(), 1u);
    // This typing shows that the caret survived too: " twice" must land right after " white", in
    // the same row, and be written at the next pause without another commit.
    type(u" twice");
    advanceBy(3);
    settle();
    EXPECT_EQ(readText("Busy.txt"), u"Home:\n\t- paint the fence white twice\n\t- fix the gate\n\t- oil the hinges\n");
    EXPECT_EQ(controller->path(), file("Busy.txt"));
}

TEST_F(DocumentTest, AFileThatDeletedTheLineBeingTypedInSendsTheTypingToAConflictedCopy) {
    writeText("Shop.txt", u"Errands:\n\t- Post the letter\n\t- Buy milk\n");
    auto controller = open("Shop.txt");
    beginTyping(*controller, 2);
    type(u" and eggs");
    // The disk drops the very line that is being typed in. Taking the deletion would lose " and
    // eggs" and keeping the line would undo the deletion, so the case is treated as a conflict:
    // each version gets a file of its own.
    const std::u16string disk = u"Errands:\n\t- Post the letter\n";
    writeText("Shop.txt", disk);
    controller->syncViewWithDisk(true);
    advanceBy(3);
    settle();
    const std::string copy = platform::path::append(
        pathController->localRoot(),
        platform::utf8(syncing::conflictNameForNameInNormalizedSet({u"shop.txt"}, u"Shop.txt", true)));
    EXPECT_EQ(controller->path(), copy);
    EXPECT_EQ(readText("Shop.txt"), disk);
    EXPECT_EQ(readText(platform::path::lastComponent(copy)), u"Errands:\n\t- Post the letter\n\t- Buy milk and eggs\n");
    auto* editor = outline_view::IPhoneDocumentViewFieldEditor::existingInstance();
    ASSERT_TRUE(editor && editor->isFirstResponder());
    // The move to the copy happens under the keyboard. The row index stays 2 because the copy
    // still has the line that the disk dropped.
    EXPECT_EQ(controller->taskView()->editedRow(), 2u);
}

// --- A file that went away ----------------------------------------------------------------

TEST_F(DocumentTest, UnsavedEditsOfADeletedFileAreWrittenBackAsANewFile) {
    writeText("Gone.txt", u"a\n");
    auto controller = open("Gone.txt");
    beginTyping(*controller, 0);
    type(u"b");
    // The file goes while "b" is still unsaved. The save then has no disk text to merge with and
    // writes the outline whole, which is announced as a creation because no file stood at the path
    // any more.
    ASSERT_TRUE(platform::FileManager::shared().remove(file("Gone.txt")));
    endTyping(*controller);
    EXPECT_EQ(readText("Gone.txt"), u"ab\n");
    EXPECT_EQ(announced, (std::vector<std::string>{created(file("Gone.txt"))}));
}

TEST_F(DocumentTest, UnsavedEditsOfAFileReplacedByAFolderGoToAConflictedCopy) {
    writeText("Taken.txt", u"a\n");
    auto controller = open("Taken.txt");
    beginTyping(*controller, 0);
    type(u"b");
    ASSERT_TRUE(platform::FileManager::shared().remove(file("Taken.txt")));
    // The name now belongs to a folder, so the text cannot go back to its old path as it does for
    // a file that was merely deleted.
    ASSERT_TRUE(platform::FileManager::shared().createDirectory(file("Taken.txt"), false));
    endTyping(*controller);
    EXPECT_NE(controller->path(), file("Taken.txt"));
    EXPECT_EQ(readText(platform::path::lastComponent(controller->path())), u"ab\n");
}

TEST_F(DocumentTest, UnsavedEditsOfAFileThatCannotBeReadStayOpenWithAnError) {
    writeText("Odd.txt", u"a\n");
    auto controller = open("Odd.txt");
    beginTyping(*controller, 0);
    type(u"b");
    // Not text in any encoding: a lone UTF-16 mark before an odd number of bytes.
    writeBytes("Odd.txt", std::string("\xfe\xff\xd8\x00\x00", 5));
    endTyping(*controller);
    // A save cannot merge with a disk text it is unable to read. The edits stay in the outline and
    // still count as unsaved, so that a later save can try again.
    EXPECT_TRUE(controller->file().hasUnsavedChanges());
    EXPECT_EQ(outline(*controller), u"ab\n");
    EXPECT_NE(platform::AlertDriver::alert(), nullptr);
}

// --- Failed writes ----------------------------------------------------------------------------

TEST_F(DocumentTest, AFailedWriteKeepsTheEditsAndTheBaseOnDiskSoNothingIsMergedTwice) {
    writeText("Fail.txt", u"one\ntwo\n");
    auto controller = open("Fail.txt");
    // A lone surrogate cannot be written in any encoding.
    beginTyping(*controller, 1);
    type(u"\xd800");
    // The disk gets a line of its own before the failing save, so the merge succeeds and only the
    // write after it fails.
    writeText("Fail.txt", u"zero\none\ntwo\n");
    endTyping(*controller);
    ASSERT_NE(platform::AlertDriver::alert(), nullptr);
    EXPECT_TRUE(platform::AlertDriver::tap(u"OK"));
    settle();
    EXPECT_TRUE(controller->file().hasUnsavedChanges());
    // The base moves to the disk's text although the write failed, because the outline has already
    // taken in "zero". With the base left at "one\ntwo\n", the next save would see "zero" as new
    // on disk and could put it in a second time.
    EXPECT_EQ(controller->file().lastFileContents(), u"zero\none\ntwo\n");
    EXPECT_EQ(readText("Fail.txt"), u"zero\none\ntwo\n");

    line(*controller, std::u16string(u"two\xd800"))->setContent(u"two!");
    EXPECT_EQ(readText("Fail.txt"), u"zero\none\ntwo!\n");
    EXPECT_FALSE(controller->file().hasUnsavedChanges());
}

TEST_F(DocumentTest, ATextItsEightBitEncodingCannotHoldIsSavedInUtf8AndTheUserIsTold) {
    // Invisible characters count as much as visible ones: none is dropped.
    const std::u16string typed[] = {u"Café 日本", u"Café\u200Bcrème", u"Café \u200Ecrème", u"\uFEFFCafé"};
    // Each text holds something the file's eight-bit encoding lacks: Japanese characters, a zero
    // width space, a left-to-right mark, and a U+FEFF at the very start, where it could be
    // mistaken for a byte order mark and dropped.
    for (const std::u16string& text : typed) {
        SCOPED_TRACE(platform::utf8(text));
        // Written afresh for each text, since the save in the pass before left the file in UTF-8.
        writeBytes("Latin.txt", "Caf\xe9 cr\xe8me et tarte \xe0 la cr\xe8me fra\xee" "che\n");
        auto controller = open("Latin.txt");
        // The switch of encoding can only be seen if the file was not taken for UTF-8 to begin
        // with, so the test stops here otherwise.
        ASSERT_FALSE(controller->file().encoding() == platform::TextEncoding::UTF8);
        controller->sections().sectionAt(0)->setContent(text);
        EXPECT_EQ(readText("Latin.txt"), text + u"\n");
        EXPECT_EQ(controller->file().encoding(), platform::TextEncoding::UTF8);
        EXPECT_FALSE(controller->file().hasUnsavedChanges());
        platform::AlertController* told = platform::AlertDriver::alert();
        ASSERT_NE(told, nullptr);
        EXPECT_NE(told->message()->find(u"UTF-8"), std::u16string::npos);
        // The alert is dismissed so that the next pass finds its own and not this one.
        EXPECT_TRUE(platform::AlertDriver::tap(u"OK"));
        settle();
    }
}

// --- The bars ------------------------------------------------------------------------------------

struct BarCase {
    // The four texts are what label() gives for each bar's buttons, "-" meaning that the bar has
    // no button on that side.
    std::string preset;
    std::string_view mode;
    bool splitView;
    std::u16string titleLeft, titleRight, searchLeft, searchRight;
};

class DocumentBarsTest : public DocumentTest, public ::testing::WithParamInterface<BarCase> {
protected:
    // The device preset goes to the base fixture's constructor. The parameter can be read this
    // early because the test framework sets it before it makes the fixture.
    DocumentBarsTest() : DocumentTest(GetParam().preset) {}
};

// A missing button gives "-", while a button with neither an accessibility label nor a title gives
// an empty text, so the two cases stay apart. The accessibility label wins over the title when
// both are there.
std::u16string label(const std::shared_ptr<platform::UIButton>& button) {
    if (!button) return u"-";
    return button->accessibilityLabel.empty() ? button->titleLabel().text() : button->accessibilityLabel;
}

TEST_P(DocumentBarsTest, TheButtonsFollowTheDeviceAndTheWindowMode) {
    const BarCase& c = GetParam();
    setMode(c.mode);
    // A split view is imitated by narrowing the window to 500 points at its full height. Mode and
    // width are set before the document opens, so its buttons are chosen with both in place.
    if (c.splitView) window->setFrame(platform::Rect(0, 0, 500, window->frame().size.height));
    writeText("Bars.txt", u"a\n");
    open("Bars.txt");
    EXPECT_EQ(label(container->titlebar()->leftButton()), c.titleLeft);
    EXPECT_EQ(label(container->titlebar()->rightButton()), c.titleRight);
    EXPECT_EQ(label(container->searchbar()->leftButton()), c.searchLeft);
    EXPECT_EQ(label(container->searchbar()->rightButton()), c.searchRight);
}

// The two tablet cases in the local document mode differ in width alone: in the narrow window the
// search bar gains a Back button, while the title bar still has none on the left.
INSTANTIATE_TEST_SUITE_P(
    Devices, DocumentBarsTest,
    ::testing::Values(BarCase{"iphone8-12", shell::WindowModeLocalDoc, false, u"Back", u"Add Task", u"Back", u"Add Task"},
                      BarCase{"ipad-14", shell::WindowModeLocalDoc, false, u"-", u"Add Task", u"-", u"Add Task"},
                      BarCase{"ipad-14", shell::WindowModeLocalDoc, true, u"-", u"Add Task", u"Back", u"Add Task"},
                      BarCase{"iphone8-12", shell::WindowModeNewCloud, false, u"Done", u"Add Task", u"-", u"Add Task"}));

class PadDocumentTest : public DocumentTest {
protected:
    PadDocumentTest() : DocumentTest("ipad-14") {}
};

TEST_F(PadDocumentTest, AFileGoneOnAFullScreenTabletTakesTheDocumentOffItsPane) {
    writeText("Gone.txt", u"a\n");
    auto controller = open("Gone.txt");
    ASSERT_TRUE(platform::FileManager::shared().remove(file("Gone.txt")));
    // There are no unsaved edits here, so the deleted file is not written back as in the tests
    // above. The document leaves the stack once and takes its title bar button with it.
    controller->syncViewWithDisk(true);
    EXPECT_EQ(stack->pops, 1);
    EXPECT_EQ(container->titlebar()->rightButton(), nullptr);
}

// Said why, the same at every open, and closed before anything could be typed into it.
TEST_F(PadDocumentTest, AFileThatIsNotTextIsNotShownAndTheUserIsToldWhy) {
    // The lengths 10 and 5 are passed below because those bytes contain NULs: a string made from
    // the bare literal would end at the first one.
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"bytes no encoding reads", "\x81\x8D\x8F\x90\x9D"},
        {"valid UTF-8 with NUL bytes", std::string("PK\x03\x04\0\0\0\0\x08\0", 10)},
        {"a UTF-16 mark before an odd number of bytes", std::string("\xfe\xff\xd8\x00\x00", 5)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes("Attachment.txt", c.bytes);
        // The second round shows that the first left nothing behind, neither a changed file nor a
        // remembered state, that would make the next open go differently.
        for (int open = 0; open < 2; ++open) {
            SCOPED_TRACE(open);
            const int popsBefore = stack->pops;
            // The loop counter is also called open and hides the fixture's method, hence the
            // this->.
            auto controller = this->open("Attachment.txt");
            settle();
            EXPECT_EQ(controller->tree(), nullptr);
            EXPECT_EQ(stack->pops, popsBefore + 1);
            platform::AlertController* told = platform::AlertDriver::alert();
            ASSERT_NE(told, nullptr);
            EXPECT_EQ(told->message(), u"\"Attachment.txt\" can't be shown: it is not a text file, or its text is in "
                                       u"an encoding that can't be recognized. The file is left as it is.");
            EXPECT_TRUE(platform::AlertDriver::tap(u"OK"));
            advanceBy(1);   // the alert has gone
            settle();
            EXPECT_EQ(readBytes("Attachment.txt"), c.bytes);
        }
    }
}

// --- Memory of the search, the activity ------------------------------------------------------------

TEST_F(DocumentTest, EachDocumentRemembersItsOwnSearch) {
    writeText("One.txt", u"a\n");
    writeText("Two.txt", u"b\n");
    auto one = open("One.txt");
    one->setSectionSearchString(u"@done");
    // The controller for One.txt is told that it goes before Two.txt opens. The search must
    // outlive it, because the last part of the test asks a new controller for the same path.
    one->viewWillDisappear(false);
    auto two = open("Two.txt");
    EXPECT_EQ(two->sectionSearchString(), std::nullopt);
    two->viewWillDisappear(false);
    auto again = open("One.txt");
    EXPECT_EQ(again->sectionSearchString(), std::optional<std::u16string>(u"@done"));
}

TEST_F(DocumentTest, TheActivityNamesTheDocument) {
    writeText("Act.txt", u"a\n");
    auto controller = open("Act.txt");
    platform::UserActivity activity = controller->openDetailUserActivity();
    EXPECT_EQ(activity.activityType, platform::bundleIdentifier() + ".openFile");
    EXPECT_EQ(activity.title, u"openFile");
    ASSERT_NE(activity.userInfo.find("pathId"), activity.userInfo.end());
    // The path travels as UTF-16 text here, which works because this name is plain ASCII.
    EXPECT_EQ(*activity.userInfo.at("pathId").asString(), platform::u16(file("Act.txt")));

    // A name that is not UTF-8 is carried as its bytes, so that the activity names this file and no other.
    writeBytes("Caf\xE9.txt", "a\n");
    auto latin = open("Caf\xE9.txt");
    platform::UserActivity named = latin->openDetailUserActivity();
    // The lone byte E9 is not valid UTF-8, so this name is read back with pathFromValue and not as
    // a string, and must give the same bytes again.
    EXPECT_EQ(platform::pathFromValue(named.userInfo.at("pathId")), file("Caf\xE9.txt"));
}

}  // namespace
}  // namespace document
