/*
 * Produces the document's output: printed pages, a PDF with a preview, a mail sheet, a share sheet
 * and a saved copy. Printing, PDF and mail build their text from the document's sections, while
 * sharing and export use the file on disk. PDF drawing is split over run loop turns, and it shares
 * one progress display with printing. Posted turns and completion callbacks check a watch on
 * alive_ before they touch this object, because they can run after it is gone.
 */
#include "document/document_output.hpp"

#include "browser/path_view_controller.hpp"
#include "browser/path_view_wrapper.hpp"
#include "document/document_pdf.hpp"
#include "document/open_document.hpp"
#include "document/printed_text.hpp"
#include "document/section_rows.hpp"
#include "platform/foundation/file_manager.hpp"
#include "platform/foundation/format.hpp"
#include "platform/foundation/localized.hpp"
#include "platform/foundation/path.hpp"
#include "platform/foundation/run_loop.hpp"
#include "platform/foundation/text.hpp"
#include "platform/graphics/color.hpp"
#include "platform/services/desktop/system_services.hpp"
#include "platform/services/ui/share/activity_view_controller.hpp"
#include "platform/ui/alert_controller.hpp"
#include "platform/ui/application.hpp"
#include "platform/ui/popover_presentation.hpp"
#include "platform/ui/simple_text_print_formatter.hpp"
#include "platform/ui/text_field.hpp"
#include "shell/application_hub.hpp"
#include "support/logger.hpp"

namespace document {

namespace {

const platform::DeviceProfile& device() { return platform::Application::shared().device(); }

// Finds the field that a popover can point at. It is null when the path view has no wrapper, so
// callers need a fallback, and the pointer is valid only while something else keeps the wrapper
// alive.
platform::TextField* titleField(OpenDocument& document) {
    std::shared_ptr<browser::PathViewWrapper> wrapper = document.pathViewController()->pathViewWrapper();
    return wrapper ? &wrapper->pathView() : nullptr;
}

}  // namespace

DocumentOutput::DocumentOutput(OpenDocument& document) : document_(document) {}

// The printer, the preview and the mail sheet can outlive this object while pointing to it as
// their delegate, so each link is cut here. An unfinished PDF is cancelled, which also removes its
// partial file.
DocumentOutput::~DocumentOutput() {
    releasePrintController();
    if (preview_) preview_->delegate = nullptr;
    if (auto sheet = mail_.lock()) sheet->mailComposeDelegate = nullptr;
    if (pdf_) cancelPdf();
}

// Without a presenter the message is dropped, which is why the PDF failures are logged before they
// come here.
void DocumentOutput::presentAlert(std::u16string title, std::u16string message) {
    platform::UIViewController* presenter = document_.presentingController();
    if (!presenter) return;
    auto alert = platform::AlertController::make(std::move(title), std::move(message), platform::AlertStyle::Alert);
    alert->addAction(u"OK", platform::ActionStyle::Default);
    topPresented(*presenter).present(alert, true);
}

// --- Printing ------------------------------------------------------------------------

void DocumentOutput::releasePrintController() {
    platform::PrintInteractionController& printer = platform::PrintInteractionController::shared();
    // The printer is shared, so it is cleared only while this object is its delegate; otherwise
    // closing one document would cut off another's job. A second call returns here.
    if (printer.delegate != this) return;
    printer.delegate = nullptr;
    printer.progressHandler = nullptr;
}

void DocumentOutput::print() {
    platform::PrintInteractionController& printer = platform::PrintInteractionController::shared();
    // One job at a time: another panel or job keeps its own text.
    if (printer.isPrinting() || printer.panel()) return;
    // Clears the figures of the previous job. With {0, 0} the posted check below sees 0 >= 0 and
    // opens no display.
    printProgress_ = {0, 0};
    auto formatter = std::make_shared<platform::SimpleTextPrintFormatter>(printedPageText(document_.sections().sections()));
    formatter->setStartPage(0);
    formatter->setContentInsets({72, 72, 72, 72});
    // The width limit works together with the insets: 72 + 432 + 72 = 576, so on a wider page the
    // limit, not the right inset, ends the line.
    formatter->setMaximumContentWidth(432);
    formatter->setColor(platform::Color::white(0));
    formatter->setFont(shell::applicationHub().font());
    printer.printFormatter = std::move(formatter);
    // The job is named after the file without its extension, so "Plan.txt" prints as "Plan".
    printer.printInfo = platform::PrintInfo{
        platform::PrintInfo::OutputType::Grayscale, u"Rellumo",
        platform::u16(platform::path::deletingExtension(platform::path::lastComponent(document_.path())))};
    printer.showsPageRange = true;
    printer.delegate = this;
    // The job lays its pages out over several turns: a job still running after
    // its first turn shows how far it got.
    printer.progressHandler = [this, alive = alive_.watch()](int done, int total) {
        // Stored first, so that the turn posted below reads the latest figures and not those of
        // the report that posted it.
        printProgress_ = {done, total};
        if (progress_.isShown()) {
            if (done < total) progress_.setProgress(done, total);
            else progress_.close();
            return;
        }
        // A job whose first report is already complete, such as 1 of 1, never opens a display.
        if (done >= total) return;
        // By the time this runs, the object may be gone, an earlier turn may have opened the
        // display, or the job may have ended, as with 2 of 2. The watch is tested first because
        // the other tests read members.
        platform::RunLoop::main().post([this, alive] {
            if (alive.expired() || progress_.isShown() || printProgress_.first >= printProgress_.second) return;
            if (platform::UIViewController* presenter = document_.presentingController())
                progress_.show(*presenter, platform::localized(u"Printing"), printProgress_.first,
                               printProgress_.second, {});
        });
    };
    // Closes the display whatever the outcome, since a job that stops early need not report its
    // last page.
    auto finished = [this, alive = alive_.watch()](platform::PrintInteractionController&, bool, std::optional<platform::Error>) {
        if (alive.expired()) return;
        progress_.close();
        releasePrintController();
    };
    platform::TextField* title = titleField(document_);
    // On a tablet the panel is anchored to the title; without a title field, or on another device,
    // it is presented without an anchor.
    const bool shown = device().idiom == platform::Idiom::Pad && title
                           ? printer.presentFromRect(title->bounds(), *title, true, finished)
                           : printer.present(true, finished);
    // If no panel appeared, the finishing callback cannot be relied on to release the printer.
    if (!shown) releasePrintController();
}

// --- PDF -------------------------------------------------------------------------------

void DocumentOutput::exportAsPDF() {
    // Must come before the new PDF is created: both use the same path unless the document's name
    // has changed, so a later cancel would delete the new file.
    if (pdf_) cancelPdf();
    const std::string stem = platform::path::deletingExtension(platform::path::lastComponent(document_.path()));
    const std::string file = platform::path::append(platform::FileManager::shared().tmp(), stem + ".pdf");
    platform::Result<DocumentPdf> made =
        DocumentPdf::create(printedPageText(document_.sections().sections()), file, shell::applicationHub().font());
    if (!made) {
        RELLUMO_LOG(shell::LogLevelError, u"Could not create the PDF: " + made.error().localizedDescription);
        presentAlert(platform::localized(u"Could not make the PDF"), made.error().localizedDescription);
        return;
    }
    pdf_ = std::make_unique<DocumentPdf>(std::move(*made));
    // The first batch is drawn within this call, so a short document can reach its preview without
    // a progress display.
    drawSomePdfPages();
}

// Draws one batch, then shows the PDF or posts the next turn, which leaves the run loop free in
// between. If the limit were 4, a PDF of 10 pages would take batches of 4, 4 and 2. pdf_ must be
// set on entry.
void DocumentOutput::drawSomePdfPages() {
    // Cancel takes effect at once, not when its alert has gone.
    if (progress_.wasCancelled()) return cancelPdf();
    for (int page = 0; page < kPdfPagesPerTurn && !pdf_->isComplete(); ++page) pdf_->drawNextPage();
    if (pdf_->isComplete()) return showPdf();
    if (progress_.isShown()) {
        progress_.setProgress(pdf_->pagesDrawn(), pdf_->pageCount());
    } else if (platform::UIViewController* presenter = document_.presentingController()) {
        // With no presenter, drawing goes on unseen and the next turn tries again to open the
        // display.
        progress_.show(*presenter, platform::localized(u"Making the PDF"), pdf_->pagesDrawn(), pdf_->pageCount(),
                       [this, alive = alive_.watch()] {
                           // pdf_ is tested as well because the turn above may have handled the
                           // same cancel already, and cancelPdf needs a PDF.
                           if (!alive.expired() && pdf_) cancelPdf();
                       });
    }
    platform::RunLoop::main().post([this, alive = alive_.watch(), pdf = pdf_.get()] {
        // Cancelled or replaced meanwhile: that PDF's turns end here.
        if (!alive.expired() && pdf_ && pdf_.get() == pdf) drawSomePdfPages();
    });
}

void DocumentOutput::cancelPdf() {
    // Taking the PDF out of pdf_ first means that a waiting turn or cancel callback finds nothing
    // left to work on.
    std::unique_ptr<DocumentPdf> pdf = std::move(pdf_);
    // The path is copied because the PDF is destroyed before its file is removed. Closing comes
    // before removal, and its result is ignored since the file is unwanted.
    const std::string file = pdf->path();
    (void)pdf->finish();
    pdf.reset();
    (void)platform::FileManager::shared().remove(file);
    progress_.close();
}

void DocumentOutput::showPdf() {
    std::unique_ptr<DocumentPdf> pdf = std::move(pdf_);
    progress_.close();
    const std::string file = pdf->path();
    // Drawing the last page does not prove that the file was written; an error can still surface
    // here, and then no preview is opened.
    platform::Result<void> written = pdf->finish();
    pdf.reset();
    if (!written) {
        RELLUMO_LOG(shell::LogLevelError, u"Could not write the PDF: " + written.error().localizedDescription);
        (void)platform::FileManager::shared().remove(file);
        presentAlert(platform::localized(u"Could not make the PDF"), written.error().localizedDescription);
        return;
    }
    // Cut off before exportFileUrl_ changes: if the old preview ended later, didEndPreview would
    // delete the new preview's file.
    if (preview_) preview_->delegate = nullptr;
    exportFileUrl_ = platform::Url::file(file);
    preview_ = platform::DocumentInteractionController::make(*exportFileUrl_);
    preview_->delegate = this;
    // A preview that never opened will not end either, so the file and its URL are dropped here
    // instead of in didEndPreview.
    if (!preview_->presentPreview(true)) {
        RELLUMO_LOG(shell::LogLevelError, u"Could not show the PDF " + platform::u16(file));
        (void)platform::FileManager::shared().remove(file);
        exportFileUrl_.reset();
    }
}

platform::UIViewController* DocumentOutput::viewControllerForPreview(platform::DocumentInteractionController&) {
    return document_.presentingController();
}

void DocumentOutput::didEndPreview(platform::DocumentInteractionController&) {
    // A set URL means a temporary file still has to be deleted; clearing it afterwards makes a
    // repeated call do nothing.
    if (!exportFileUrl_) return;
    (void)platform::FileManager::shared().remove(exportFileUrl_->path());
    exportFileUrl_.reset();
}

// --- Mail --------------------------------------------------------------------------------

void DocumentOutput::email() {
    if (!platform::MailComposeViewController::canSendMail()) {
        presentAlert(platform::localized(u"Can't send email"),
                     platform::localized(u"You must setup email on your phone before you can use this feature"));
        return;
    }
    platform::UIViewController* presenter = document_.presentingController();
    if (!presenter) return;
    auto sheet = std::make_shared<platform::MailComposeViewController>();
    // The subject keeps the extension, unlike the print job's name.
    sheet->setSubject(platform::u16(platform::path::lastComponent(document_.pathViewController()->path())));
    sheet->setMessageBody(printedMailText(document_.sections().sections()), false);
    sheet->mailComposeDelegate = this;
    // Only a sheet that was presented is remembered, and only weakly, so the destructor can detach
    // it without keeping it alive.
    if (topPresented(*presenter).present(sheet, true)) mail_ = sheet;
}

void DocumentOutput::didFinish(platform::MailComposeViewController& sheet, platform::MailComposeResult result,
                               std::optional<platform::Error> error) {
    sheet.mailComposeDelegate = nullptr;
    std::function<void()> then;
    // The alert waits for the dismissal to finish, so that it is not presented on a sheet that is
    // leaving. Other results pass an empty function, and a failure without an error gives an empty
    // message.
    if (result == platform::MailComposeResult::Failed)
        then = [this, alive = alive_.watch(), message = error ? error->localizedDescription : std::u16string()] {
            if (!alive.expired()) presentAlert(platform::localized(u"Error Emailing Document"), message);
        };
    sheet.dismiss(true, std::move(then));
}

// --- Sharing and export -------------------------------------------------------------------

void DocumentOutput::share() {
    platform::UIViewController* presenter = document_.presentingController();
    if (!presenter) return;
    // The item is the file's URL, so edits not yet written to disk are not part of what is shared.
    auto sheet = std::make_shared<platform::ActivityViewController>(
        std::vector<platform::ActivityItem>{platform::Url::file(document_.path())});
    sheet->excludedActivityTypes = {std::string(platform::activity_type::PostToFacebook),
                                    std::string(platform::activity_type::PostToTwitter)};
    // Mail and Open hand the file to another program; where none took it, nothing else would say so.
    sheet->completion = [this, alive = alive_.watch(),
                         name = platform::u16(platform::path::lastComponent(document_.path()))](
                            std::optional<std::string> type, bool completed) {
        // No type means that no activity was chosen, which needs no message. Of the failures, only
        // opening in another program and mail are reported.
        if (alive.expired() || completed || !type) return;
        if (*type == platform::activity_type::OpenInApplication)
            presentAlert(platform::localized(u"Could not open the document"),
                         platform::format(platform::localized(u"No program on this computer opened “%@”."), {name}));
        else if (*type == platform::activity_type::Mail)
            presentAlert(platform::localized(u"Error Emailing Document"),
                         platform::localized(u"No mail program could be opened."));
    };
    // The popover needs an anchor on devices other than a phone; without a title field none is
    // set.
    if (device().idiom != platform::Idiom::Phone)
        if (platform::TextField* title = titleField(document_)) {
            sheet->popover().sourceView = title;
            sheet->popover().sourceRect = title->bounds();
        }
    topPresented(*presenter).present(sheet, true);
}

void DocumentOutput::exportCopy() {
    // Captured by value, so the copy comes from the file that was open when the export began, even
    // if the document's path changes while a location is being chosen.
    const std::string file = document_.path();
    platform::SystemServices::current().chooseSaveLocation(
        platform::u16(platform::path::lastComponent(file)),
        [this, alive = alive_.watch(), file](std::optional<std::string> target) {
            // Cancelling leaves the target empty, and picking the document's own path would only
            // write its bytes over themselves.
            if (alive.expired() || !target || *target == file) return;
            platform::FileManager& files = platform::FileManager::shared();
            platform::Result<platform::Bytes> bytes = files.read(file);
            // A read error is carried over as the write result, so one branch reports both kinds
            // of failure, and the target is not touched when reading fails.
            platform::Result<void> written =
                bytes ? files.writeAtomically(*target, *bytes) : platform::Result<void>(bytes.error());
            if (!written)
                presentAlert(platform::localized(u"Could not export the document"), written.error().localizedDescription);
            else
                presentAlert(platform::localized(u"Document Exported"),
                             platform::format(platform::localized(u"A copy was saved as “%@”."), {platform::u16(*target)}));
        });
}

}  // namespace document
