// The document controller's title menu, statistics, archiving, re-use and
// output, in a "LOCALDOC" window whose system services record what they
// were asked and whose PDFs are recordings.

#include <any>

#include <gtest/gtest.h>

#include "browser/menu_view.hpp"
#include "browser/titlebar.hpp"
#include "document/actions_menu.hpp"
#include "document/document_output.hpp"
#include "document/testing/document_test_support.hpp"
#include "document/title_menu.hpp"
#include "platform/foundation/file_manager.hpp"
#include "platform/foundation/text.hpp"
#include "platform/graphics/graphics_environment.hpp"
#include "platform/host/headless/recording_system_services.hpp"
#include "platform/services/ui/mail/mail_compose_view_controller.hpp"
#include "platform/services/ui/print/print_panel_view_controller.hpp"
#include "platform/services/ui/share/activity_view_controller.hpp"
#include "platform/testing/graphics/recording_pdf_backend.hpp"
#include "platform/testing/temporary_files.hpp"
#include "platform/testing/ui/alert_driver.hpp"
#include "platform/testing/ui/touch_injector.hpp"
#include "platform/ui/alert_controller.hpp"
#include "support/window_modes.hpp"

namespace document {
namespace {

using platform::AlertDriver;

// Puts recorders in the place of the system services and of the PDF drawing, so that printing,
// mailing, opening and saving leave lists to examine. The tests drive the controller through its
// title menu or its own methods, then let transitions end before they read those lists.
class DocumentOutputTest : public testing::DocumentTest {
protected:
    DocumentOutputTest() {
        // The recorder already exists here, because member initialisers run before the
        // constructor's body.
        platform::GraphicsEnvironment::current().setPdfBackend(pdfs);
        auto recording = std::make_unique<platform::RecordingSystemServices>();
        // The plain pointer is taken before ownership moves to the system services. It stays good
        // as long as this recorder is the one installed.
        services = recording.get();
        platform::SystemServices::install(std::move(recording));
    }

    std::vector<std::u16string> menuTexts(TaskViewController& controller) {
        // Asking the controller fills the shared menu afresh, so the texts follow the window mode
        // at the moment of the call.
        browser::MenuView* menu = controller.pathViewPopupMenuView(*controller.pathViewController());
        std::vector<std::u16string> texts;
        for (const auto& item : menu->items()) texts.push_back(item->separator ? u"-" : item->text);
        return texts;
    }
    // Chooses the title menu's item of that keyword as a tap on its row does.
    void choose(TaskViewController& controller, std::string_view keyword) {
        // The menu is filled again and its action set to the controller's choice handler, so a
        // selection takes the full way: close the menu, read the keyword, run it.
        browser::MenuView* menu = controller.pathViewPopupMenuView(*controller.pathViewController());
        for (int row = 0; row < static_cast<int>(menu->items().size()); ++row)
            if (const auto* data = std::any_cast<std::string>(&menu->items()[row]->userData); data && *data == keyword) {
                // The selection closes the shared menu and may start a presentation, so the loop
                // is left at once and its rows are not looked at again.
                menu->didSelect(menu->menuItemsTableView(), {0, row});
                settle();
                return;
            }
        // Records the failure without ending the test, so a missing item shows up here by its
        // keyword as well as in what the test checks next.
        ADD_FAILURE() << "no item " << keyword;
    }
    void finishTransitions() {
        // Work already queued may begin a transition, the half second lets it run out, and the
        // second settling handles what its end has queued.
        settle();
        advanceBy(0.5);
        settle();
    }
    // The texts drawn on each page of the last PDF, the page number first.
    std::vector<std::vector<std::u16string>> lastPdfPages() const {
        std::vector<std::vector<std::u16string>> pages;
        // Texts come in the order they were drawn, so a page's first entry is its number only when
        // the document was made with page numbers.
        for (const auto& page : pdfs->last().pages) pages.push_back(page->texts());
        return pages;
    }

    // Shared with the graphics environment, so a test can read the pages after the document has
    // been written.
    std::shared_ptr<platform::RecordingPdfBackend> pdfs = std::make_shared<platform::RecordingPdfBackend>();
    platform::RecordingSystemServices* services = nullptr;
};

TEST_F(DocumentOutputTest, TheTitleMenuOffersRenameAndSyncOnlyInTheFolderBrowser) {
    writeText("Plan.txt", u"Home:\n");
    auto controller = open("Plan.txt");
    EXPECT_EQ(menuTexts(*controller), (std::vector<std::u16string>{u"Rename", u"Export To Cloud Storage", u"Open In...",
                                                                    u"Statistics", u"-", u"Sync All Now"}));
    // The same controller serves both modes. The menu is filled at each call from the current
    // mode, so the document need not be opened again.
    setMode(shell::WindowModeNewCloud);
    EXPECT_EQ(menuTexts(*controller),
              (std::vector<std::u16string>{u"Export To Cloud Storage", u"Open In...", u"Statistics"}));
}

TEST_F(DocumentOutputTest, StatisticsFromTheTitleMenu) {
    // Home is done and Work is not, which gives 1/2 projects. Of the tasks a to e, those done are
    // a, c and d, which gives 3/5; the @done on Home itself does not count as a task or mark b as
    // done.
    writeText("Plan.txt", u"Home: @done\n\t- a @done\n\t- b\nWork:\n\t- c @done\n\t- d @done\n\t- e\n");
    auto controller = open("Plan.txt");
    choose(*controller, menu_keyword::WordCount);
    finishTransitions();
    platform::AlertController* alert = AlertDriver::alert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->alertTitle(), u"");
    ASSERT_TRUE(alert->message());
    // Searching backwards from position 0 can match only at the start, so this checks how the
    // message begins and leaves the lines after it free.
    EXPECT_EQ(alert->message()->rfind(u"\u2714\uFE0E1/2 Projects Completed\n\n\u2714\uFE0E3/5 Tasks Completed", 0), 0u);
    EXPECT_TRUE(AlertDriver::tap(u"OK"));
}

// The tags counted are the names the tags menu offers: the document's own
// and the default tags ("done high italic low underline") it lacks, so a
// document without tags counts the five defaults. An at sign alone in a
// sentence is a tag with the empty name; one before a comma, a tag named ",".
TEST_F(DocumentOutputTest, TheStatisticsCountTheDocumentsTagNamesAndTheDefaultTags) {
    // Each number is five defaults plus the other names. @home beside @done gives 5 + 1 = 6, and
    // @done with a date is still the same name. The text with "@," gives 5 + 2 = 7, for "," and
    // "home". The sign before each number keeps 5 from matching the end of a longer number such as
    // 15.
    const struct {
        const char* name;
        std::u16string text;
        const char16_t* tags;
    } cases[] = {
        {"no tags", u"Errands:\n\t- Post the letter\n", u"\u261B5 Tags  "},
        {"a default tag and another", u"- Post the letter @done\n- Buy milk @home @done(2026-12-01)\n", u"\u261B6 Tags  "},
        {"the sample document", platform::u16(platform::fileContents(RELLUMO_SOURCE_DIR "/resources/Hello.txt")),
         u"\u261B9 Tags  "},
        {"an at sign before a comma", u"- Tags start with @, such as @home\n", u"\u261B7 Tags  "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each round overwrites the same file and opens it again, so the count comes from this
        // case's text alone.
        writeText("Plan.txt", c.text);
        auto controller = open("Plan.txt");
        choose(*controller, menu_keyword::WordCount);
        finishTransitions();
        platform::AlertController* alert = AlertDriver::alert();
        ASSERT_TRUE(alert && alert->message());
        EXPECT_NE(alert->message()->find(c.tags), std::u16string::npos) << platform::utf8(*alert->message());
        // The alert has to be gone before the next round, which would otherwise read this round's
        // message.
        EXPECT_TRUE(AlertDriver::tap(u"OK"));
        finishTransitions();
    }
}

TEST_F(DocumentOutputTest, PrintingSendsTheShownItemsToThePrintService) {
    writeText("Plan.txt", u"Home:\n\tGarden:\n\t\t- Mow @done\n");
    auto controller = open("Plan.txt");
    // Printing goes through a save first and starts only when that has finished, so the panel is
    // looked for after the transitions.
    controller->print(nullptr);
    finishTransitions();
    auto* panel = dynamic_cast<platform::PrintPanelViewController*>(AlertDriver::topPresented());
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->showsPageRange());
    // Nothing reaches the print service until the panel is confirmed; the panel's appearance alone
    // sends no job.
    panel->print();
    finishTransitions();
    ASSERT_EQ(services->printed().size(), 1u);
    EXPECT_EQ(services->printed()[0].job.name, u"Rellumo");
    // The document's name goes out without its extension, whereas the mail's subject keeps it.
    EXPECT_EQ(services->printed()[0].job.documentName, u"Plan");
    EXPECT_TRUE(services->printed()[0].job.greyscale);
    // Tabs are three blanks and every line is followed by an empty one.
    ASSERT_EQ(lastPdfPages().size(), 1u);
    // Garden is one tab deep and gets three blanks, Mow is two deep and gets six. The page holds
    // this one text and no page number, unlike the exported PDF.
    EXPECT_EQ(lastPdfPages()[0], (std::vector<std::u16string>{u"Home:\n\n   Garden:\n\n      - Mow @done"}));
}

TEST_F(DocumentOutputTest, APdfIsPreviewedAndItsFileGoesWhenThePreviewEnds) {
    writeText("Plan.txt", u"Home:\n\t- Mow\n");
    auto controller = open("Plan.txt");
    controller->exportAsPDF();
    // The PDF is named after the document, with its extension replaced, and lies in the temporary
    // folder.
    const std::string pdf = platform::path::append(platform::FileManager::shared().tmp(), "Plan.pdf");
    // No turn of the loop is run before this check: a document this short is finished within the
    // call itself. Settling first would let the preview end and take the file away.
    ASSERT_TRUE(controller->output().exportFileUrl());
    EXPECT_EQ(controller->output().exportFileUrl()->path(), pdf);
    EXPECT_EQ(lastPdfPages(), (std::vector<std::vector<std::u16string>>{{u"Page 1", u"Home:\n\n   - Mow"}}));
    ASSERT_EQ(services->opened().size(), 1u);
    EXPECT_EQ(platform::path::lastComponent(services->opened()[0].path()), "Plan.pdf");
    // Lets the preview end. After that both the file and the address kept for it must be gone, so
    // a later export starts with neither.
    settle();
    EXPECT_FALSE(platform::FileManager::shared().stat(pdf).exists);
    EXPECT_FALSE(controller->output().exportFileUrl());
}

TEST_F(DocumentOutputTest, TheShareMenuRunsTheSameOperations) {
    writeText("Plan.txt", u"Home:\n");
    auto controller = open("Plan.txt");
    browser::MenuView& menu = *browser::MenuView::sharedInstance();
    // Fills the same shared menu object that the title menu uses, so its target and action have to
    // be set again below.
    fillShareMenu(menu);
    // The desktop composes for no social service, so it offers neither of their rows.
    std::vector<std::u16string> rows;
    for (const auto& item : menu.items()) rows.push_back(item->text);
    EXPECT_EQ(rows, (std::vector<std::u16string>{u"Send a Copy", u"Email as Text", u"Share As PDF"}));
    menu.setTarget(controller);
    // The choice goes to the controller's actions menu, not to the title menu's handler.
    menu.setAction([&](browser::MenuView& chosen) { controller->parts().actionsMenu.shareMenuChoice(chosen); });
    // The row is found by its text, so the test holds wherever the service rows would put it on a
    // platform that offers them.
    for (int row = 0; row < static_cast<int>(menu.items().size()); ++row)
        if (menu.items()[row]->text == u"Share As PDF") menu.didSelect(menu.menuItemsTableView(), {0, row});
    settle();
    // One document made and one file opened is the result that the direct PDF export has too.
    ASSERT_EQ(pdfs->documents().size(), 1u);
    EXPECT_EQ(services->opened().size(), 1u);
}

TEST_F(DocumentOutputTest, ALongPdfShowsItsProgressAndCanBeCancelled) {
    std::u16string text = u"Big:\n";
    // A thousand items under one project make 47 pages, enough that the work cannot end in the
    // first turn and the progress has to be shown.
    for (int i = 0; i < 1000; ++i) text += u"\t- item " + platform::u16(std::to_string(i)) + u"\n";
    writeText("Big.txt", text);
    auto controller = open("Big.txt");

    // Eight pages a turn, the progress shown from the first.
    controller->exportAsPDF();
    // The call returns with the work still going on, unlike the short document, whose PDF is there
    // on return.
    EXPECT_TRUE(controller->output().isMakingPdf());
    runOneTurn();
    ASSERT_TRUE(AlertDriver::alert());
    EXPECT_EQ(AlertDriver::alert()->alertTitle(), u"Making the PDF");
    EXPECT_EQ(AlertDriver::alert()->message(), u"Page 16 of 47");
    // Five turns of eight pages make 40 and the sixth reaches 47, so ten turns are ample. The
    // bound lets a job that never ends fail at the next check instead of hanging the test.
    for (int turn = 0; turn < 10 && controller->output().isMakingPdf(); ++turn) runOneTurn();
    EXPECT_FALSE(controller->output().isMakingPdf());
    EXPECT_EQ(pdfs->last().pages.size(), 47u);
    EXPECT_EQ(lastPdfPages().back().front(), u"Page 47");
    finishTransitions();
    // The progress alert closes by itself once the pages are done; nobody taps it.
    EXPECT_FALSE(AlertDriver::alert());
    EXPECT_EQ(services->opened().size(), 1u);

    // Cancelled: no preview, no file.
    controller->exportAsPDF();
    // One turn brings the progress alert up, so that there is a Cancel to tap while pages are
    // still missing.
    runOneTurn();
    ASSERT_TRUE(AlertDriver::tap(u"Cancel"));
    finishTransitions();
    EXPECT_FALSE(controller->output().isMakingPdf());
    // Still the one opening from the completed run above: the cancelled run adds none.
    EXPECT_EQ(services->opened().size(), 1u);
    EXPECT_FALSE(platform::FileManager::shared().stat(platform::path::append(platform::FileManager::shared().tmp(), "Big.pdf")).exists);
}

TEST_F(DocumentOutputTest, MailHandsTheTextToTheMailProgramAndReportsAFailure) {
    writeText("Plan.txt", u"Home:\n\tGarden:\n\t\t- Mow\n");
    auto controller = open("Plan.txt");
    controller->email(nullptr);
    finishTransitions();
    finishTransitions();
    ASSERT_EQ(services->mails().size(), 1u);
    EXPECT_EQ(services->mails()[0].subject, u"Plan.txt");
    // Mail turns each tab into four blanks, where the PDF uses three, and adds no empty lines:
    // Garden gets 4 blanks and Mow 8.
    EXPECT_EQ(services->mails()[0].body, u"Home:\n    Garden:\n        - Mow\n");
    EXPECT_FALSE(services->mails()[0].bodyIsHTML);
    // The mail screen has to take itself away after handing over the text, or the second mail
    // would start with something presented.
    EXPECT_FALSE(AlertDriver::topPresented());

    // From here on the recorder answers with this error. Its text becomes the alert's message,
    // while the title is the document's own.
    services->mailError = platform::Error{"Mail", 1, u"No mail program.", {}};
    controller->email(nullptr);
    finishTransitions();
    finishTransitions();
    ASSERT_TRUE(AlertDriver::alert());
    EXPECT_EQ(AlertDriver::alert()->alertTitle(), u"Error Emailing Document");
    EXPECT_EQ(AlertDriver::alert()->message(), u"No mail program.");
}

TEST_F(DocumentOutputTest, ShareAndOpenInOfferTheFileAndExportCopiesIt) {
    writeText("Plan.txt", u"Home:\n");
    auto controller = open("Plan.txt");
    // Both keywords must end in the same sheet, since the controller hands both to the one sharing
    // operation.
    for (std::string_view keyword : {menu_keyword::OpenIn, menu_keyword::Share}) {
        runMenuKeyword(*controller, keyword);
        finishTransitions();
        auto* sheet = dynamic_cast<platform::ActivityViewController*>(AlertDriver::topPresented());
        ASSERT_TRUE(sheet) << keyword;
        ASSERT_EQ(sheet->items().size(), 1u);
        // The sheet is given the file's address and not its text, so the receiver gets the
        // document itself.
        EXPECT_EQ(std::get<platform::Url>(sheet->items()[0]).path(), file("Plan.txt"));
        EXPECT_EQ(sheet->excludedActivityTypes.size(), 2u);
        // The sheet is dismissed so that the next keyword finds nothing presented.
        sheet->cancel();
        finishTransitions();
    }

    const std::string target = platform::path::append(containerRoot(), "Exported.txt");
    // The recorder gives this path as the user's answer when it is asked where to save.
    services->saveLocation = target;
    choose(*controller, menu_keyword::Export);
    finishTransitions();
    // The question proposes the file's own name, and it is asked once for one export.
    EXPECT_EQ(services->saveQuestions(), std::vector<std::u16string>{u"Plan.txt"});
    auto copied = platform::FileManager::shared().read(target);
    ASSERT_TRUE(copied);
    EXPECT_EQ(std::string(copied->begin(), copied->end()), "Home:\n");
    // The user is told where the copy went, or why there is none; a cancel says nothing.
    struct Told {
        // No value stands for a cancelled question. The first path already exists from the export
        // above, so that case also covers saving over an earlier copy; the second lies in a folder
        // that was never made, so the copy fails.
        std::optional<std::string> answer;
        std::u16string title, message;
    } told[] = {
        {target, u"Document Exported", u"A copy was saved as “" + platform::u16(target) + u"”."},
        {platform::path::append(containerRoot(), "missing/Exported.txt"), u"Could not export the document", u""},
        {std::nullopt, u"", u""},
    };
    for (const Told& t : told) {
        // The export before the loop and each round may leave an alert open. All are dismissed
        // first, so the one read below belongs to this round.
        while (AlertDriver::alert()) {
            AlertDriver::tap(u"OK");
            finishTransitions();
        }
        services->saveLocation = t.answer;
        choose(*controller, menu_keyword::Export);
        finishTransitions();
        platform::AlertController* alert = AlertDriver::alert();
        // An empty title means that no alert may appear, which is the cancelled case; the next
        // line then ends its round.
        ASSERT_EQ(alert != nullptr, !t.title.empty());
        if (!alert) continue;
        EXPECT_EQ(alert->alertTitle(), t.title);
        // An empty expected message means the wording is not fixed by the test. It then has to be
        // there, but may say anything.
        if (!t.message.empty()) EXPECT_EQ(alert->message(), t.message);
        else EXPECT_FALSE(alert->message().value_or(u"").empty());
    }
}

// The share sheet's Mail and Open hand the file on; where no program takes it, the user hears so.
TEST_F(DocumentOutputTest, TheShareSheetTellsWhenNoProgramTookTheDocument) {
    // The four cases pair each activity with a program that takes the document and one that does
    // not. An alert may appear only in the second of each pair.
    writeText("Plan.txt", u"Home:\n");
    auto controller = open("Plan.txt");
    struct Case {
        std::string_view activity;
        bool programThere;
        std::u16string title;   // none: no alert
    } cases[] = {
        {platform::activity_type::OpenInApplication, true, u""},
        {platform::activity_type::OpenInApplication, false, u"Could not open the document"},
        {platform::activity_type::Mail, true, u""},
        {platform::activity_type::Mail, false, u"Error Emailing Document"},
    };
    for (const Case& c : cases) {
        // Both answers are set in every round, so nothing is left over from the round before,
        // whichever of the two the activity asks for.
        services->openSucceeds = c.programThere;
        services->mailError = c.programThere ? std::nullopt : std::optional(platform::Error{"Mail", 1, u"No mail.", {}});
        runMenuKeyword(*controller, menu_keyword::Share);
        finishTransitions();
        auto* sheet = dynamic_cast<platform::ActivityViewController*>(AlertDriver::topPresented());
        ASSERT_TRUE(sheet);
        sheet->perform(c.activity);
        finishTransitions();
        finishTransitions();
        platform::AlertController* alert = AlertDriver::alert();
        ASSERT_EQ(alert != nullptr, !c.title.empty()) << c.activity << (c.programThere ? " taken" : " not taken");
        if (!alert) continue;
        EXPECT_EQ(alert->alertTitle(), c.title);
        // Only the opening failure has to name the document in its message; for mail the title
        // alone is compared.
        if (c.activity == platform::activity_type::OpenInApplication) {
            EXPECT_NE(alert->message().value_or(u"").find(u"Plan.txt"), std::u16string::npos);
        }
        // Reached only when an alert was shown. It is closed here so that the next share sheet is
        // the topmost thing presented.
        AlertDriver::tap(u"OK");
        finishTransitions();
    }
}

TEST_F(DocumentOutputTest, ArchivingIsOneUndoStepAndTellsWhenThereIsNothingToArchive) {
    writeText("Plan.txt", u"Home:\n\t- Mow @done\n\t- Sweep\n");
    auto controller = open("Plan.txt");
    controller->outlineDelegate().archive(nullptr);
    settle();
    // Mow moves under a new Archive project at the end and gains @project(Home), which records
    // where it came from. The file already holds the result after settling.
    EXPECT_EQ(readText("Plan.txt"), u"Home:\n\t- Sweep\nArchive:\n\t- Mow @done @project(Home)\n");
    // Four sections, one for each line: Home, Sweep, Archive and Mow.
    EXPECT_EQ(controller->sections().size(), 4u);
    ASSERT_TRUE(controller->undoManager()->canUndo());
    EXPECT_EQ(controller->undoManager()->undoActionName(), u"Archive Done");
    // One undo has to take back the move, the added tag and the new project together; three
    // separate steps would leave a half-archived outline.
    controller->undoManager()->undo();
    settle();
    EXPECT_EQ(outline(*controller), u"Home:\n\t- Mow @done\n\t- Sweep\n");

    writeText("Open.txt", u"Home:\n\t- Sweep\n");
    auto open2 = open("Open.txt");
    // With no done item the command only shows an alert. The file is read afterwards to prove that
    // no empty Archive project was added.
    open2->outlineDelegate().archive(nullptr);
    finishTransitions();
    ASSERT_TRUE(AlertDriver::alert());
    EXPECT_EQ(AlertDriver::alert()->alertTitle(), u"Nothing to Archive");
    EXPECT_EQ(readText("Open.txt"), u"Home:\n\t- Sweep\n");
}

TEST_F(DocumentOutputTest, HoldingTheTitleBarsAddTaskReUsesTheArchiveOnce) {
    // A returns to Home by its @project tag and loses both tags. B names no project, so it stays
    // under an Archive and loses only @done. Of the two Archive projects one is left.
    writeText("Plan.txt", u"Home:\nArchive:\n\t- A @done @project(Home)\nArchive:\n\t- B @done\n");
    auto controller = open("Plan.txt");
    const auto& add = container->titlebar()->rightButton();
    ASSERT_TRUE(add);
    // The button's bounds are converted to the window's coordinates, because the touches are
    // injected into the window.
    const platform::Rect frame = add->convert(add->bounds(), window.get());
    platform::TouchInjector touches{*window, loop()};
    // The button is held for a second and a half, so this counts as a hold and not as the tap that
    // adds a task.
    touches.longPress({frame.midX(), frame.midY()}, 1.5);
    settle();
    // The second archive project keeps its item: a press runs re-use once.
    EXPECT_EQ(readText("Plan.txt"), u"Home:\n\t- A\nArchive:\n\t- B\n");
}

}  // namespace
}  // namespace document
