/*
 * Takes a print job from the panel to the print service. A present call shows the panel, whose
 * answer either cancels or starts a job; the job lays its pages into a PDF in slices on the main
 * loop, closes it and hands it on. The panel, the stored completion and the printing flag are the
 * shared state, and together they keep a second panel or job from starting. Cancelling, failing
 * and succeeding all end in finish(), which resets that state before it runs the caller's
 * completion.
 */
#include "platform/services/ui/print/print_interaction_controller.hpp"

#include <chrono>

#include "platform/foundation/file_manager.hpp"
#include "platform/foundation/format.hpp"
#include "platform/foundation/localized.hpp"
#include "platform/foundation/path.hpp"
#include "platform/foundation/platform_context.hpp"
#include "platform/foundation/run_loop.hpp"
#include "platform/foundation/system_log.hpp"
#include "platform/foundation/text.hpp"
#include "platform/graphics/pdf_document.hpp"
#include "platform/services/ui/print/print_panel_view_controller.hpp"
#include "platform/services/ui/system_notice.hpp"
#include "platform/ui/application.hpp"
#include "platform/ui/popover_presentation.hpp"
#include "platform/ui/window.hpp"

namespace platform {

namespace {

// Laying pages out gives way to the main loop this often.
constexpr std::chrono::milliseconds kSlice{30};

// The controller the key window shows on top, which presents the panel.
UIViewController* topController() {
    Window* window = Application::shared().keyWindow();
    if (!window || !window->rootViewController()) return nullptr;
    UIViewController* top = window->rootViewController().get();
    // Stops below a controller that is being dismissed, since it is about to leave and could not
    // carry the panel.
    while (top->presentedViewController() && !top->presentedViewController()->isBeingDismissed())
        top = top->presentedViewController();
    return top;
}

// A file name from the job's name: no folders, no control characters.
std::string fileNameFor(const std::u16string& jobName) {
    // For example "a/b" becomes "a-b.pdf", an empty name "Print.pdf" and ".x" "Print.x.pdf", so
    // the file is not a hidden one.
    std::u16string name;
    for (char16_t c : jobName) name.push_back(c == u'/' || c < 0x20 || c == 0x7F ? u'-' : c);
    name = trimWhitespaceAndNewlines(name);
    if (name.empty() || name.front() == u'.') name.insert(0, u"Print");
    return utf8(name) + ".pdf";
}

}  // namespace

// The settings as they were when the job began, so changing the controller's fields between slices
// does not alter later pages. The formatter is shared, not copied. The posted closures keep the
// job alive from one slice to the next.
struct PrintInteractionController::Job {
    std::shared_ptr<PrintFormatter> formatter;
    PrintInfo info;
    Size paper;
    PageRange pages;
    std::string folder;
    std::optional<PdfDocument> pdf;
    int next = 0;   // the next page of the range to lay out, from 0
    // Both ends count: pages 2 to 3 are two pages.
    int total() const { return pages.last - pages.first + 1; }
};

PrintInteractionController& PrintInteractionController::shared() {
    PlatformContext& c = context();
    if (auto* existing = c.extension<PrintInteractionController>()) return *existing;
    return c.setExtension(std::make_unique<PrintInteractionController>());
}

bool PrintInteractionController::isPrintingAvailable() { return Application::shared().device().printingAvailable; }

bool PrintInteractionController::present(bool animated, Completion completion) {
    return presentPanel(animated, std::move(completion), {});
}

bool PrintInteractionController::presentFromRect(Rect rect, View& view, bool animated, Completion completion) {
    // The view is captured by reference because presentPanel calls the anchor, if at all, before
    // it returns.
    return presentPanel(animated, std::move(completion), [rect, &view](UIViewController& panel) {
        panel.modalPresentationStyle = PresentationStyle::Popover;
        panel.popover().sourceView = &view;
        panel.popover().sourceRect = rect;
    });
}

bool PrintInteractionController::presentFromBarButtonItem(std::shared_ptr<BarButtonItem> item, bool animated,
                                                          Completion completion) {
    return presentPanel(animated, std::move(completion), [item = std::move(item)](UIViewController& panel) {
        panel.modalPresentationStyle = PresentationStyle::Popover;
        panel.popover().barButtonItem = item;
    });
}

bool PrintInteractionController::presentPanel(bool animated, Completion completion,
                                              std::function<void(UIViewController&)> anchor) {
    // A refusal here drops the completion without running it. After the panel closes, printing_
    // takes over from panel_ in holding off a second request.
    if (!isPrintingAvailable() || !printFormatter || panel_ || printing_) return false;
    UIViewController* presenter = topController();
    if (!presenter) return false;
    const PrintInfo info = printInfo.value_or(PrintInfo{});
    const int pages = printFormatter->pageCount(paperSize);
    auto panel = std::make_shared<PrintPanelViewController>(info.jobName, pages, showsPageRange,
                                                            [this](std::optional<PageRange> chosen) {
                                                                // Cleared before either path goes on, so that a
                                                                // completion run from finish() can present again.
                                                                panel_.reset();
                                                                if (chosen) startJob(*chosen);
                                                                else finish(false, std::nullopt);
                                                            });
    // Off the pad the anchor is left out and the panel keeps its own presentation style.
    if (anchor && Application::shared().device().idiom == Idiom::Pad) anchor(*panel);
    // The panel and completion are stored after presenting succeeds, so a refused presentation
    // leaves the controller ready for another try.
    if (!presenter->present(panel, animated)) return false;
    panel_ = std::move(panel);
    completion_ = std::move(completion);
    return true;
}

void PrintInteractionController::dismiss(bool) {
    // Goes through the panel's own cancel, so the completion still runs, as not completed.
    if (panel_) panel_->cancel();
}

void PrintInteractionController::startJob(PageRange pages) {
    auto job = std::make_shared<Job>();
    job->formatter = printFormatter;
    job->info = printInfo.value_or(PrintInfo{});
    job->paper = paperSize;
    job->pages = pages;
    // Set before willStartJob, so a delegate that asks sees the job as printing, and finish()
    // knows to pair it with didFinishJob.
    printing_ = true;
    if (delegate) delegate->willStartJob(*this);

    FileManager& files = FileManager::shared();
    // A folder of its own lets the PDF carry the job's plain name without clashing with another
    // file, and cleaning up means removing one folder.
    job->folder = files.uniqueTempPath();
    if (auto made = files.createDirectory(job->folder, true); !made) return finish(false, made.error());
    auto pdf = PdfDocument::create(path::append(job->folder, fileNameFor(job->info.jobName)), paperSize);
    if (!pdf) {
        (void)files.remove(job->folder);
        return finish(false, pdf.error());
    }
    job->pdf.emplace(std::move(*pdf));
    renderSome(std::move(job));
}

// Lays out pages until the slice is used up, then posts itself for the rest. The clock is read
// after a page is done, so even a page slower than the slice moves the job on by one.
void PrintInteractionController::renderSome(std::shared_ptr<Job> job) {
    const auto until = std::chrono::steady_clock::now() + kSlice;
    while (job->next < job->total()) {
        job->pdf->beginPage(job->paper);
        // The range counts from 1 and the formatter from 0: for pages 2 to 3, next = 0 draws index
        // 1 and next = 1 draws index 2.
        job->formatter->drawPage(job->pages.first - 1 + job->next, job->pdf->context(), job->paper);
        ++job->next;
        if (progressHandler) progressHandler(job->next, job->total());
        if (std::chrono::steady_clock::now() >= until) break;
    }
    if (job->next < job->total()) {
        RunLoop::main().post([this, job = std::move(job)]() mutable { renderSome(std::move(job)); });
        return;
    }
    handOn(std::move(job));
}

void PrintInteractionController::handOn(std::shared_ptr<Job> job) {
    // The path is read first because the document is gone after the reset below. Closing comes
    // before the hand-over, so the service gets a finished file.
    std::string pdfPath = job->pdf->path();
    auto closed = job->pdf->close();
    job->pdf.reset();
    if (!closed) {
        (void)FileManager::shared().remove(job->folder);
        return finish(false, closed.error());
    }
    PrintJob request{pdfPath, job->info.jobName, job->info.documentName,
                     job->info.outputType == PrintInfo::OutputType::Grayscale, job->total()};
    // The folder must stay until the service answers, as the request carries just a path into it.
    // The controller counts as printing until then.
    SystemServices::current().print(std::move(request), [this, job](Result<PrintOutcome> outcome) {
        (void)FileManager::shared().remove(job->folder);
        if (!outcome) {
            systemLog(u"Printing failed: " + outcome.error().localizedDescription);
            return finish(false, outcome.error());
        }
        if (outcome->kind == PrintOutcome::Kind::Saved)
            presentSystemNotice(localized(u"PDF Saved"),
                 format(localized(u"The pages were saved as “%@”."), {u16(outcome->savedPath)}));
        // A saved file counts as completed; a cancelled one gives false with no error, so no
        // failure notice is shown.
        finish(outcome->kind != PrintOutcome::Kind::Cancelled, std::nullopt);
    });
}

void PrintInteractionController::finish(bool completed, std::optional<Error> error) {
    // Remembered before the reset, because a cancelled panel also ends here and must not send
    // didFinishJob without a willStartJob.
    const bool wasPrinting = printing_;
    printing_ = false;
    if (error) presentSystemNotice(localized(u"Could Not Print"), error->localizedDescription);
    if (wasPrinting && delegate) delegate->didFinishJob(*this);
    // Moved out before it is called, so the completion can present again and store a new one
    // without overwriting the function that is running.
    if (auto completion = std::move(completion_)) {
        completion_ = nullptr;
        completion(*this, completed, std::move(error));
    }
}

}  // namespace platform
