/*
 * Takes print jobs from the panel to a recording print service, with a recording PDF backend in
 * between that keeps the pages drawn. The fixture sets up the shared controller with a three-page
 * text, a job name and a delegate, and the tests then print, cancel or make a step fail. Outcomes
 * are read from several records: the completions, the delegate's calls, the PDFs and the jobs
 * handed over. Panels and alerts come and go with transitions, so the tests let the loop run
 * between steps.
 */
#include "platform/services/ui/print/print_interaction_controller.hpp"

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/foundation/file_manager.hpp"
#include "platform/foundation/run_loop.hpp"
#include "platform/foundation/text.hpp"
#include "platform/graphics/graphics_environment.hpp"
#include "platform/host/headless/recording_system_services.hpp"
#include "platform/services/ui/print/print_panel_view_controller.hpp"
#include "platform/testing/graphics/recording_pdf_backend.hpp"
#include "platform/testing/ui/alert_driver.hpp"
#include "platform/testing/ui/touch_injector.hpp"
#include "platform/testing/ui/ui_test_context.hpp"
#include "platform/ui/alert_controller.hpp"
#include "platform/ui/popover_presentation.hpp"
#include "platform/ui/screen.hpp"
#include "platform/ui/simple_text_print_formatter.hpp"
#include "platform/ui/ui_context.hpp"
#include "platform/ui/window.hpp"

namespace platform {
namespace {

// Keeps both calls in one list, so their order and pairing can be checked as well as their number.
struct RecordingDelegate : PrintInteractionControllerDelegate {
    void willStartJob(PrintInteractionController&) override { calls.push_back("willStartJob"); }
    void didFinishJob(PrintInteractionController&) override { calls.push_back("didFinishJob"); }
    std::vector<std::string> calls;
};

class PrintInteractionControllerTest : public UiTestContext {
protected:
    PrintInteractionControllerTest() {
        GraphicsEnvironment::current().setPdfBackend(pdfs);
        auto recording = std::make_unique<RecordingSystemServices>();
        // The pointer stays usable after the move below, as SystemServices then owns the recorder.
        services = recording.get();
        SystemServices::install(std::move(recording));
        window->makeKeyAndVisible();
        window->setRootViewController(root);
        settle();

        // Fixed metrics: 50 lines of 12.5 points fill a 648-point page (Letter less 72 all round) 51 to a page.
        std::u16string text;
        for (int i = 1; i <= 120; ++i) text += u"line " + u16(std::to_string(i)) + u"\n";
        auto formatter = std::make_shared<SimpleTextPrintFormatter>(text);
        formatter->setFont(Font::system(10));
        formatter->setContentInsets({72, 72, 72, 72});
        controller().printFormatter = formatter;
        controller().printInfo = PrintInfo{PrintInfo::OutputType::Grayscale, u"Groceries"};
        controller().delegate = &delegate;
    }
    // The delegate is a member and is destroyed before the base class's context, so the shared
    // controller must let go of it first.
    ~PrintInteractionControllerTest() override { controller().delegate = nullptr; }

    static PrintInteractionController& controller() { return PrintInteractionController::shared(); }
    // Each completion adds one entry, so the size of results tells how many presentations have
    // ended.
    PrintInteractionController::Completion record() {
        return [this](PrintInteractionController&, bool completed, std::optional<Error> error) {
            results.emplace_back(completed, std::move(error));
        };
    }
    // Null both when nothing is presented and when something else, such as an alert, is on top.
    PrintPanelViewController* shownPanel() { return dynamic_cast<PrintPanelViewController*>(AlertDriver::topPresented()); }
    void finishTransitions() {
        advanceBy(0.5);
        settle();
    }

    std::shared_ptr<RecordingPdfBackend> pdfs = std::make_shared<RecordingPdfBackend>();
    RecordingSystemServices* services = nullptr;
    std::shared_ptr<Window> window = std::make_shared<Window>(Screen::main().bounds());
    std::shared_ptr<UIViewController> root = std::make_shared<UIViewController>();
    RecordingDelegate delegate;
    std::vector<std::pair<bool, std::optional<Error>>> results;
};

TEST_F(PrintInteractionControllerTest, PrintsEveryPageIntoAPdfAndHandsItToThePrintService) {
    std::vector<std::pair<int, int>> progress;
    controller().progressHandler = [&](int done, int total) { progress.emplace_back(done, total); };
    ASSERT_TRUE(controller().present(true, record()));
    settle();
    PrintPanelViewController* panel = shownPanel();
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->pageCount(), 3);
    // The range fields are absent because showsPageRange is off by default.
    EXPECT_FALSE(panel->fromField());
    // One panel or job at a time.
    EXPECT_FALSE(controller().present(true, record()));

    panel->print();
    finishTransitions();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_TRUE(results[0].first);
    EXPECT_FALSE(results[0].second);
    EXPECT_EQ(delegate.calls, (std::vector<std::string>{"willStartJob", "didFinishJob"}));
    // Progress is reported after a page is laid out, so it starts at 1 and ends with done equal to
    // total.
    EXPECT_EQ(progress, (std::vector<std::pair<int, int>>{{1, 3}, {2, 3}, {3, 3}}));

    ASSERT_EQ(services->printed().size(), 1u);
    const PrintJob& job = services->printed()[0].job;
    EXPECT_EQ(job.name, u"Groceries");
    EXPECT_TRUE(job.greyscale);
    EXPECT_EQ(job.pageCount, 3);
    EXPECT_EQ(std::filesystem::path(job.pdfPath).filename(), "Groceries.pdf");
    // These are the recorder's own bytes; the file itself has been removed by now.
    EXPECT_EQ(std::string(services->printed()[0].pdf.begin(), services->printed()[0].pdf.begin() + 5), "%PDF-");
    // The PDF was made in tmp/ and is gone once the print service is done with it.
    EXPECT_EQ(job.pdfPath.rfind(FileManager::shared().tmp(), 0), 0u);
    // The job's whole folder must be gone, not just the PDF in it.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(job.pdfPath).parent_path()));

    const RecordedPdf& pdf = pdfs->last();
    ASSERT_EQ(pdf.pages.size(), 3u);
    EXPECT_EQ(pdf.pages[0]->size, (Size{612, 792}));
    // Two full pages of 51 lines come before the third, so it begins at 2 * 51 + 1 = 103.
    EXPECT_EQ(utf8(pdf.pages[2]->texts().at(0)).substr(0, 8), "line 103");
    EXPECT_FALSE(controller().isPrinting());
    // The finished job has cleared the controller's state, so a new panel is accepted.
    EXPECT_TRUE(controller().present(false, record()));
}

TEST_F(PrintInteractionControllerTest, ALongJobGivesWayToTheMainLoopBetweenPages) {
    std::u16string text;
    for (int i = 1; i <= 10000; ++i) text += u"- item " + u16(std::to_string(i)) + u"\n";
    // The cast holds because the fixture put this type of formatter there; its font and insets
    // stay as set, so a page still takes 51 lines.
    static_cast<SimpleTextPrintFormatter&>(*controller().printFormatter).setText(text);
    // A slow first page: the job must let other work run before the second.
    bool otherWorkRan = false;
    std::vector<bool> ranBeforePage;
    controller().progressHandler = [&](int done, int total) {
        // 196 pages hold 9996 lines, so 10000 lines need a 197th page.
        EXPECT_EQ(total, 197);
        if (done == 1) {
            // Posted from inside the first page's progress call, so it is queued ahead of the
            // job's own next slice and must run before page two.
            RunLoop::main().post([&] { otherWorkRan = true; });
            // 40 ms is longer than the job's 30 ms slice, so the loop has to break off after this
            // page.
            std::this_thread::sleep_for(std::chrono::milliseconds(40));
        }
        // Sampled at page two alone, so the single true expected below shows both that the page
        // was reached and that the other work came first.
        if (done == 2) ranBeforePage.push_back(otherWorkRan);
    };
    ASSERT_TRUE(controller().present(false, record()));
    settle();
    shownPanel()->print();
    finishTransitions();
    EXPECT_EQ(ranBeforePage, (std::vector<bool>{true}));
    ASSERT_EQ(results.size(), 1u);
    EXPECT_TRUE(results[0].first);
    EXPECT_EQ(pdfs->last().pages.size(), 197u);
    // The last page starts after 196 * 51 = 9996 items. The line break in the match keeps a longer
    // number from passing.
    EXPECT_EQ(utf8(pdfs->last().pages.back()->texts().at(0)).substr(0, 12), "- item 9997\n");
}

TEST_F(PrintInteractionControllerTest, APageRangePrintsOnlyThosePagesAndBadRangesKeepThePanelOpen) {
    controller().showsPageRange = true;
    ASSERT_TRUE(controller().present(true, record()));
    settle();
    PrintPanelViewController* panel = shownPanel();
    ASSERT_TRUE(panel && panel->fromField() && panel->toField());
    // The end of the range is filled in with the last page.
    EXPECT_EQ(panel->toField()->text(), u"3");

    // In turn: below the first page, past the last, reversed, not a number, and empty.
    for (auto [from, to] : std::vector<std::pair<std::u16string, std::u16string>>{
             {u"0", u"2"}, {u"2", u"4"}, {u"3", u"2"}, {u"x", u"2"}, {u"", u""}}) {
        panel->fromField()->setText(from);
        panel->toField()->setText(to);
        panel->print();
        settle();
        // The same panel must still be on top, so the user can correct the fields.
        EXPECT_EQ(shownPanel(), panel) << utf8(from) << "-" << utf8(to);
        EXPECT_EQ(utf8(panel->message()), "Enter pages from 1 to 3.");
    }
    EXPECT_TRUE(results.empty());

    panel->fromField()->setText(u"2");
    // Spaces around a number are accepted.
    panel->toField()->setText(u" 3 ");
    panel->print();
    finishTransitions();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_TRUE(results[0].first);
    ASSERT_EQ(pdfs->last().pages.size(), 2u);
    EXPECT_EQ(utf8(pdfs->last().pages[0]->texts().at(0)).substr(0, 7), "line 52");
    // The service is told the number of pages in the range, not in the whole text.
    EXPECT_EQ(services->printed().at(0).job.pageCount, 2);
}

TEST_F(PrintInteractionControllerTest, CancellingPrintsNothing) {
    ASSERT_TRUE(controller().present(true, record()));
    settle();
    ASSERT_TRUE(shownPanel());
    shownPanel()->cancel();
    finishTransitions();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_FALSE(results[0].first);
    EXPECT_FALSE(results[0].second);
    // No job was started, so neither delegate call is made and no PDF is created.
    EXPECT_TRUE(delegate.calls.empty());
    EXPECT_TRUE(services->printed().empty());
    EXPECT_TRUE(pdfs->documents().empty());
    EXPECT_FALSE(AlertDriver::topPresented());

    // On a pad the panel points at what it was presented from.
    auto anchor = std::make_shared<View>(Rect{{100, 100}, {80, 30}});
    window->addSubview(anchor);
    ASSERT_TRUE(controller().presentFromRect(anchor->bounds(), *anchor, false, record()));
    settle();
    ASSERT_TRUE(shownPanel());
    // The anchor is applied on a pad alone, so this also relies on the test device being one.
    EXPECT_EQ(shownPanel()->modalPresentationStyle, PresentationStyle::Popover);
    EXPECT_EQ(shownPanel()->popover().sourceView, anchor.get());
    shownPanel()->cancel();
    finishTransitions();
    ASSERT_EQ(results.size(), 2u);
    // Drops the popover's cancel, so the next one is again the second entry and results[1] below
    // is its result.
    results.pop_back();

    // Closing the panel from the code is a cancel too.
    ASSERT_TRUE(controller().present(false, record()));
    settle();
    // dismiss() cancels the panel, so the completion is called here too.
    controller().dismiss(false);
    finishTransitions();
    EXPECT_EQ(results.size(), 2u);
    EXPECT_FALSE(results[1].first);
}

TEST_F(PrintInteractionControllerTest, ATouchOutsideThePanelsPopoverCancelsItAndThePanelShowsAgain) {
    auto anchor = std::make_shared<View>(Rect{{100, 100}, {80, 30}});
    window->addSubview(anchor);
    ASSERT_TRUE(controller().presentFromRect(anchor->bounds(), *anchor, false, record()));
    settle();
    ASSERT_TRUE(shownPanel());
    // A point in the bottom left corner, away from the popover near the anchor at the top.
    TouchInjector(*window, loop()).tap({5, window->bounds().size.height - 5});
    finishTransitions();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_FALSE(results[0].first);
    EXPECT_FALSE(AlertDriver::topPresented());
    EXPECT_TRUE(services->printed().empty());
    // Accepted only if the outside touch also cleared the controller's hold on the panel, not just
    // the view.
    ASSERT_TRUE(controller().present(false, record()));
    settle();
    EXPECT_TRUE(shownPanel());
}

TEST_F(PrintInteractionControllerTest, FailuresAndSavedFilesAreReported) {
    // The recorder answers the print request with this error, after the PDF has been made and
    // handed over.
    services->printError = Error{"lp", 1, u"no printer", {}};
    ASSERT_TRUE(controller().present(true, record()));
    settle();
    shownPanel()->print();
    finishTransitions();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_FALSE(results[0].first);
    ASSERT_TRUE(results[0].second);
    EXPECT_EQ(results[0].second->localizedDescription, u"no printer");
    // The PDF is removed after a failure just as after a success.
    EXPECT_FALSE(std::filesystem::exists(services->printed().at(0).job.pdfPath));
    // The user is told why nothing was printed.
    ASSERT_TRUE(AlertDriver::alert());
    EXPECT_EQ(*AlertDriver::alert()->alertTitle(), u"Could Not Print");
    EXPECT_EQ(*AlertDriver::alert()->message(), u"no printer");
    // The alert has to go before the next round, or it would be the top controller from which the
    // panel is presented.
    AlertDriver::tap(u"OK");
    finishTransitions();

    // Without a printer the pages go to a file named after the document, and the user is told where.
    controller().printInfo->documentName = u"Groceries list";
    services->printError.reset();
    services->printOutcome = {PrintOutcome::Kind::Saved, "/home/ann/Groceries.pdf"};
    ASSERT_TRUE(controller().present(true, record()));
    settle();
    shownPanel()->print();
    finishTransitions();
    ASSERT_EQ(results.size(), 2u);
    // Pages saved to a file count as completed, though no printer was involved.
    EXPECT_TRUE(results[1].first);
    ASSERT_TRUE(AlertDriver::alert());
    EXPECT_EQ(*AlertDriver::alert()->alertTitle(), u"PDF Saved");
    EXPECT_NE(AlertDriver::alert()->message()->find(u"/home/ann/Groceries.pdf"), std::u16string::npos);
    // The job's name and the document's name travel side by side; setting one does not replace the
    // other.
    EXPECT_EQ(services->printed().at(1).job.name, u"Groceries");
    EXPECT_EQ(services->printed().at(1).job.documentName, u"Groceries list");

    // A user who cancels the save has not printed.
    AlertDriver::tap(u"OK");
    finishTransitions();
    // Here the cancel comes from the print service after the job ran, not from the panel.
    services->printOutcome = {PrintOutcome::Kind::Cancelled, ""};
    ASSERT_TRUE(controller().present(true, record()));
    settle();
    shownPanel()->print();
    finishTransitions();
    EXPECT_FALSE(results.at(2).first);
}

TEST_F(PrintInteractionControllerTest, NotPresentedWithoutPrintingFormatterOrPdfWriter) {
    // Held so that it can be put back; without a formatter the panel is refused at once and the
    // completion is not run.
    auto formatter = controller().printFormatter;
    controller().printFormatter = nullptr;
    EXPECT_FALSE(controller().present(true, record()));
    controller().printFormatter = formatter;

    // A PDF that cannot be made fails the job.
    GraphicsEnvironment::current().setPdfBackend(nullptr);
    // The panel still shows, as counting pages needs no PDF; the failure comes when the job tries
    // to create one.
    ASSERT_TRUE(controller().present(true, record()));
    settle();
    shownPanel()->print();
    finishTransitions();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_FALSE(results[0].first);
    EXPECT_TRUE(results[0].second);
    // The job had begun before the PDF failed, so didFinishJob must still follow willStartJob.
    EXPECT_EQ(delegate.calls, (std::vector<std::string>{"willStartJob", "didFinishJob"}));
    ASSERT_TRUE(AlertDriver::alert());
    EXPECT_EQ(*AlertDriver::alert()->alertTitle(), u"Could Not Print");

    DeviceProfile profile = ui().device();
    profile.printingAvailable = false;
    // Installing the changed profile is enough: availability is read from the device at the time
    // of asking.
    UiContext::install(platformContext(), profile);
    EXPECT_FALSE(PrintInteractionController::isPrintingAvailable());
}

}  // namespace
}  // namespace platform
