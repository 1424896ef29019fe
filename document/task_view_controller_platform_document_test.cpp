// A single document picked in the system document browser, outside
// Documents: read and written through its platform document, below system
// 13 (the window's mode is the global one).

#include <gtest/gtest.h>

#include "browser/document.hpp"
#include "browser/searchbar.hpp"
#include "browser/titlebar.hpp"
#include "document/task_view_controller.hpp"
#include "document/testing/document_test_support.hpp"
#include "platform/foundation/file_manager.hpp"
#include "platform/foundation/notification_center.hpp"
#include "platform/foundation/path.hpp"
#include "platform/foundation/text.hpp"
#include "platform/testing/ui/alert_driver.hpp"
#include "platform/ui/alert_controller.hpp"
#include "support/window_modes.hpp"
#include "sync/conflict_names.hpp"
#include "sync/path_change_keys.hpp"

namespace document {
namespace {

// Keeps only the low byte of each UTF-16 unit, so é (U+00E9) becomes the single byte E9. This
// holds for characters up to U+00FF; a higher one would lose its upper byte without notice, so
// test texts must stay below that.
std::string latin1(std::u16string_view text) {
    std::string bytes;
    for (char16_t c : text) bytes += static_cast<char>(c);
    return bytes;
}

// Each test writes a file under "Elsewhere", opens it with pick(), edits through the keyboard
// helpers and ends with done(). Files are compared as raw bytes, so a change of encoding shows as
// well as a change of text.
class SingleDocumentTest : public testing::DocumentTest {
protected:
    SingleDocumentTest() {
        setMode(shell::WindowModeNewCloud);
        // EXPECT, because googletest's ASSERT macros return from the function and cannot be used
        // in a constructor.
        EXPECT_TRUE(platform::FileManager::shared().createDirectory(elsewhere(""), true));
    }

    std::string elsewhere(std::string_view name) const {
        return platform::path::append(platform::path::append(containerRoot(), "Elsewhere"), name);
    }
    void writeElsewhere(std::string_view name, std::string_view bytes) {
        // A failed ASSERT leaves only this helper, and the test goes on. The view carries its own
        // length, so zero bytes inside the text are written too.
        ASSERT_TRUE(platform::FileManager::shared().writeAtomically(
            elsewhere(name), platform::BytesView(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size())));
    }
    std::string readElsewhere(std::string_view name) const {
        auto bytes = platform::FileManager::shared().read(elsewhere(name));
        // A missing file gives a text that no test expects, so the comparison fails legibly
        // instead of dereferencing an empty result.
        return bytes ? std::string(bytes->begin(), bytes->end()) : std::string("<unreadable>");
    }

    // As the document browser shows a pick: a screen over a platform document not yet opened.
    std::shared_ptr<TaskViewController> pick(std::string_view name) {
        auto controller = std::make_shared<TaskViewController>(elsewhere(name),
                                                               std::make_shared<browser::FakePathViewController>(),
                                                               std::make_shared<browser::FakeSearchViewController>());
        // Set before the push, so the screen already has its platform document when it comes onto
        // the stack.
        controller->setTaskDocument(std::make_shared<browser::Document>(platform::Url::file(elsewhere(name))));
        stack->push(controller, false);
        // The open finishes after the push has returned. Waiting for it here lets callers check
        // the outline, or the alert of a failed open, straight away.
        advanceBy(0.2);
        settle();
        return controller;
    }
    // "Done", and the platform document's close with its save.
    void done(TaskViewController& controller) {
        // goDBVC() hands the file back before it leaves the pane. The half second that follows is
        // longer than the return's 0.2 second delay and 0.2 second fade together.
        controller.goDBVC();
        settle();
        advanceBy(0.5);
        settle();
    }
};

TEST_F(SingleDocumentTest, APickedDocumentIsReadInItsEncodingTypedIntoAndWrittenBackInItWhenDone) {
    const std::u16string text = u"Crème brûlée:\n\t- caramélisée\n";
    // In these bytes è is E8 followed by a plain "m", which is not valid UTF-8, so the text can
    // only come out right if another encoding is tried.
    writeElsewhere("Dessert.txt", latin1(text));
    auto controller = pick("Dessert.txt");
    EXPECT_EQ(outline(*controller), text);
    EXPECT_FALSE(controller->file().platformDocument()->hasUnsavedChanges());

    // Rows count from 0: row 1 is the "caramélisée" line, and the typing lands at its end.
    beginTyping(*controller, 1);
    type(u" à point");
    // Nothing goes into the document while the keyboard is up...
    EXPECT_FALSE(controller->file().platformDocument()->hasUnsavedChanges());
    EXPECT_EQ(controller->file().platformDocument()->text(), text);
    // ...and the typed text once it hides.
    endTyping(*controller);
    const std::u16string typed = u"Crème brûlée:\n\t- caramélisée à point\n";
    EXPECT_EQ(controller->file().platformDocument()->text(), typed);
    EXPECT_EQ(controller->file().lastFileContents(), typed);

    done(*controller);
    EXPECT_EQ(controller->file().platformDocument()->state(), platform::DocumentState::Closed);
    // Compared as bytes: a file rewritten in UTF-8 would show the same characters and still fail
    // here, since the typed à must be the one byte E0.
    EXPECT_EQ(readElsewhere("Dessert.txt"), latin1(typed));
    EXPECT_EQ(platform::AlertDriver::alert(), nullptr);
}

TEST_F(SingleDocumentTest, ADocumentThatCannotBeReadSaysSoShowsNoOtherTextAndIsNeverWritten) {
    // A readable document goes first, so an outline left over from it would be noticed when the
    // unreadable one is shown.
    writeElsewhere("Readable.txt", "Groceries:\n\t- milk\n");
    auto readable = pick("Readable.txt");
    ASSERT_EQ(outline(*readable), u"Groceries:\n\t- milk\n");
    done(*readable);

    // Not text in any encoding: a lone UTF-16 mark before an odd number of bytes.
    const std::string garbled("\xfe\xff\xd8\x00\x00", 5);
    // The length of 5 is given because the literal holds zero bytes, at which a plain C string
    // would end.
    writeElsewhere("Garbled.txt", garbled);
    auto controller = pick("Garbled.txt");
    // An unread document has no tree at all, which differs from the empty tree of an empty file.
    EXPECT_EQ(controller->tree(), nullptr) << "no text, and none of another document";
    EXPECT_EQ(controller->sections().size(), 0u);
    ASSERT_NE(platform::AlertDriver::alert(), nullptr);
    EXPECT_NE(platform::AlertDriver::alert()->message().value_or(u"").find(u"\"Garbled.txt\" could not be opened."),
              std::u16string::npos);
    ASSERT_TRUE(platform::AlertDriver::tap(u"OK"));

    done(*controller);
    // Done hands the file back here just as for a readable document, yet the bytes must come
    // through unchanged.
    EXPECT_EQ(readElsewhere("Garbled.txt"), garbled);
}

// A document renamed elsewhere no longer opens under its old name: whatever state the
// screen is in when it hears so, it keeps its text, writes no file and says so only in its pane.
TEST_F(SingleDocumentTest, ADocumentThatNoLongerOpensIsSafeInEveryStateOfItsScreen) {
    // UnderAnAlert asks for a second reading before the first has been answered. OffItsStack pops
    // the screen while the test still holds it; Released drops that last reference of the test as
    // well.
    enum class State { Shown, UnderAnAlert, OffItsStack, Released };
    for (State state : {State::Shown, State::UnderAnAlert, State::OffItsStack, State::Released}) {
        SCOPED_TRACE(static_cast<int>(state));
        writeElsewhere("Moving.txt", "Moving:\n\t- boxes\n");
        auto controller = pick("Moving.txt");
        ASSERT_EQ(outline(*controller), u"Moving:\n\t- boxes\n");
        ASSERT_TRUE(platform::FileManager::shared().move(elsewhere("Moving.txt"), elsewhere("Moved.txt")));
        // This only starts the reading. The answer comes in settle() below, so the pops and the
        // reset in between decide what state it finds the screen in.
        controller->syncViewWithDisk(false);
        if (state == State::UnderAnAlert) controller->syncViewWithDisk(false);
        if (state == State::OffItsStack) stack->pop(false);
        std::weak_ptr<TaskViewController> screen = controller;
        if (state == State::Released) {
            stack->pop(false);
            controller.reset();
        }
        settle();
        advanceBy(0.5);
        settle();
        if (state == State::Shown || state == State::UnderAnAlert) {
            ASSERT_NE(platform::AlertDriver::alert(), nullptr);
            EXPECT_NE(platform::AlertDriver::alert()->message().value_or(u"").find(u"\"Moving.txt\" could not be opened."),
                      std::u16string::npos);
            ASSERT_TRUE(platform::AlertDriver::tap(u"OK"));
            advanceBy(0.5);
            settle();
            // Two readings in UnderAnAlert must still give one alert, so none may follow once it
            // is closed. The message after << is evaluated only on failure, when alert() is not
            // null.
            EXPECT_EQ(platform::AlertDriver::alert(), nullptr)
                << "said once: " << platform::utf8(platform::AlertDriver::alert()->message().value_or(u""));
            EXPECT_EQ(outline(*controller), u"Moving:\n\t- boxes\n");
        } else {
            EXPECT_EQ(platform::AlertDriver::alert(), nullptr);
        }
        // A save under the old name would bring this file back beside the renamed one.
        EXPECT_FALSE(platform::FileManager::shared().stat(elsewhere("Moving.txt")).exists);
        EXPECT_EQ(readElsewhere("Moved.txt"), "Moving:\n\t- boxes\n");
        // Done is for a screen still on the stack; the other two states have already popped
        // theirs, and Released has no controller left.
        if (controller && stack->currentItemViewController() == controller.get()) done(*controller);
        controller.reset();
        settle();
        // The next round moves its file to this same name.
        ASSERT_TRUE(platform::FileManager::shared().remove(elsewhere("Moved.txt")));
    }
}

TEST_F(SingleDocumentTest, ChangesMadeElsewhereMergeAndAConflictKeepsThemWithTheLocalTextInAConflictedCopy) {
    const std::u16string base = u"alpha\nbravo charlie delta echo\nfoxtrot\n";
    struct Case {
        const char* name;
        std::u16string typed;          // replaces row 1
        std::u16string outside;        // the file's text meanwhile
        std::u16string shown;          // the document afterwards
        std::u16string copied;         // the conflicted copy's text; empty: none
    } cases[] = {
        {"Merge.txt", u"bravo charlie delta echo golf", u"alpha\nbravo charlie delta echo\nFOXTROT\n",
         u"alpha\nbravo charlie delta echo golf\nFOXTROT\n", u""},
        {"Clash.txt", u"something else entirely", u"alpha\nBRAVO CHARLIE DELTA ECHO\nfoxtrot\n",
         u"alpha\nBRAVO CHARLIE DELTA ECHO\nfoxtrot\n", u"alpha\nsomething else entirely\nfoxtrot\n"},
    };
    // In Merge.txt the typing changes row 1 and the outside edit row 2, so both survive. In
    // Clash.txt both change row 1: the outside text stays in the document, and the local text goes
    // to the copy.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeElsewhere(c.name, platform::utf8(base));
        auto controller = pick(c.name);
        beginTyping(*controller, 1);
        auto* editor = outline_view::IPhoneDocumentViewFieldEditor::existingInstance();
        // Selects the whole row, {0, 24} for "bravo charlie delta echo", so the typed text
        // replaces it instead of being added.
        editor->setSelectedRange({0, static_cast<std::int64_t>(editor->text().size())});
        ASSERT_TRUE(keyboard.type(c.typed));
        // The file changes after the typing but before the editing ends, so endTyping() is where
        // the two versions meet.
        writeElsewhere(c.name, platform::utf8(c.outside));
        endTyping(*controller);
        EXPECT_EQ(outline(*controller), c.shown);

        // Built with the function for conflict names and an empty set of names already taken, so
        // the test does not spell out the copy's name itself.
        const std::string copy = platform::path::append(
            elsewhere(""), platform::utf8(syncing::conflictNameForNameInNormalizedSet({}, platform::u16(c.name), true)));
        if (c.copied.empty()) {
            EXPECT_FALSE(platform::FileManager::shared().stat(copy).exists);
            EXPECT_EQ(platform::AlertDriver::alert(), nullptr);
        } else {
            EXPECT_EQ(readElsewhere(platform::path::lastComponent(copy)), platform::utf8(c.copied));
            ASSERT_NE(platform::AlertDriver::alert(), nullptr);
            EXPECT_EQ(platform::AlertDriver::alert()->alertTitle(), u"Changed Elsewhere");
            ASSERT_TRUE(platform::AlertDriver::tap(u"OK"));
        }
        done(*controller);
        EXPECT_EQ(readElsewhere(c.name), platform::utf8(c.shown));
    }
}

// Another window showing the same file reads it again when its path is announced as modified: each
// write of what was typed is announced, and by then the file holds it.
TEST_F(SingleDocumentTest, EachWriteOfTheTypedTextIsAnnouncedOnceTheFileHoldsIt) {
    writeElsewhere("Shared.txt", "Errands:\n\t- post\n");
    auto controller = pick("Shared.txt");
    std::vector<std::string> heldWhenAnnounced;
    platform::ObserverToken told = platform::NotificationCenter::defaultCenter().observe(
        std::string(syncing::PathsChangedNotification), nullptr, [&](const platform::Notification& posted) {
            // The file is read inside the notification. An announcement sent ahead of its write
            // would therefore record the old text and fail the step.
            auto paths = posted.userInfo.find(syncing::ModifiedPathsKey);
            if (paths == posted.userInfo.end() || !paths->second.asArray()) return;
            for (const platform::Value& path : *paths->second.asArray())
                if (platform::utf8(*path.asString()) == elsewhere("Shared.txt"))
                    heldWhenAnnounced.push_back(readElsewhere("Shared.txt"));
        });

    // The steps build on each other and must run in this order: the first leaves the keyboard up,
    // and the second types on in the same row before ending the editing.
    struct Step {
        const char* name;
        std::function<void()> act;
        std::string written;
    } steps[] = {
        {"the pause after typing", [&] { beginTyping(*controller, 1); type(u" the letter"); advanceBy(2.5); settle(); },
         "Errands:\n\t- post the letter\n"},
        {"the end of editing", [&] { type(u" today"); endTyping(*controller); },
         "Errands:\n\t- post the letter today\n"},
        {"Done", [&] {
             // Editing is not ended before Done, so Done itself has to take in " soon" and write
             // it.
             beginTyping(*controller, 0);
             type(u" soon");
             done(*controller);
         },
         "Errands soon:\n\t- post the letter today\n"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // Drops what earlier steps announced, so the list holds this step's writes alone.
        heldWhenAnnounced.clear();
        step.act();
        EXPECT_EQ(readElsewhere("Shared.txt"), step.written);
        // The list must hold exactly one entry: a second announcement fails even when the file's
        // text is right.
        EXPECT_EQ(heldWhenAnnounced, std::vector<std::string>{step.written});
    }
}

// "Done" takes the closed document off its pane: the bars show what they
// showed before the pick, nothing keeps the screen or its outline, and the
// keys stay with nothing of it.
TEST_F(SingleDocumentTest, DoneTakesTheClosedDocumentOffItsPaneWithItsButtonsAndItsOutline) {
    writeElsewhere("Errands.txt", "Errands:\n\t- milk\n");
    auto controller = pick("Errands.txt");
    // Checked beforehand, so the null buttons after Done prove that they were taken away.
    ASSERT_NE(container->titlebar()->leftButton(), nullptr) << "its Done";
    ASSERT_NE(container->searchbar()->rightButton(), nullptr) << "its Add Task";
    // The row is still being edited when Done comes, which gives the first responder check below
    // something to catch.
    beginTyping(*controller, 1);
    type(u" and eggs");
    // Weak, so the test itself keeps neither the screen nor its outline alive.
    std::weak_ptr<TaskViewController> screen = controller;
    std::weak_ptr<platform::View> outline = controller->taskView();

    done(*controller);
    // Lets go of the test's own reference; whatever still holds the screen after settle() would be
    // a leak.
    controller.reset();
    settle();
    EXPECT_EQ(stack->currentItemViewController(), nullptr);
    EXPECT_EQ(container->titlebar()->leftButton(), nullptr);
    EXPECT_EQ(container->titlebar()->rightButton(), nullptr);
    EXPECT_EQ(container->searchbar()->rightButton(), nullptr);
    EXPECT_EQ(window->firstResponder(), nullptr);
    EXPECT_TRUE(screen.expired());
    EXPECT_TRUE(outline.expired());
    EXPECT_EQ(readElsewhere("Errands.txt"), "Errands:\n\t- milk and eggs\n");
}

}  // namespace
}  // namespace document
