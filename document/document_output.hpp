#pragma once
// What leaves an open document: printing the shown items through the
// system's print service, a PDF of them shown in the desktop's viewer, a
// mail with their text, the share sheet (Send a Copy, Open In...) for the
// file, and a copy of the file saved where the user picks. Long jobs (the
// print's pages, the PDF's) run a few pages per turn of the main loop with
// their progress shown. The document controller owns one.

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "document/progress_alert.hpp"
#include "platform/foundation/lifetime_token.hpp"
#include "platform/foundation/url.hpp"
#include "platform/services/ui/mail/mail_compose_view_controller.hpp"
#include "platform/services/ui/preview/document_interaction_controller.hpp"
#include "platform/services/ui/print/print_interaction_controller.hpp"

namespace document {

class DocumentPdf;
class OpenDocument;

class DocumentOutput : public platform::PrintInteractionControllerDelegate,
                       public platform::MailComposeDelegate,
                       public platform::DocumentInteractionControllerDelegate {
public:
    // Pages the PDF draws in one turn of the main loop.
    static constexpr int kPdfPagesPerTurn = 8;

    explicit DocumentOutput(OpenDocument& document);
    ~DocumentOutput() override;
    DocumentOutput(const DocumentOutput&) = delete;
    DocumentOutput& operator=(const DocumentOutput&) = delete;

    void print();
    // Replaces a PDF still being made.
    void exportAsPDF();
    void email();
    // Open In... is the same sheet.
    void share();
    void exportCopy();

    // The PDF being shown; its file goes when the preview ends.
    const std::optional<platform::Url>& exportFileUrl() const { return exportFileUrl_; }
    bool isMakingPdf() const { return pdf_ != nullptr; }

    void didFinish(platform::MailComposeViewController& sheet, platform::MailComposeResult result,
                   std::optional<platform::Error> error) override;
    platform::UIViewController* viewControllerForPreview(platform::DocumentInteractionController&) override;
    void didEndPreview(platform::DocumentInteractionController&) override;

private:
    void drawSomePdfPages();
    void showPdf();
    void cancelPdf();
    void presentAlert(std::u16string title, std::u16string message);
    void releasePrintController();

    OpenDocument& document_;
    std::unique_ptr<DocumentPdf> pdf_;
    std::shared_ptr<platform::DocumentInteractionController> preview_;
    std::weak_ptr<platform::MailComposeViewController> mail_;
    // The print job's pages laid out and in all, as last reported.
    std::pair<int, int> printProgress_{0, 0};
    std::optional<platform::Url> exportFileUrl_;
    ProgressAlert progress_;
    platform::LifetimeToken alive_;
};

}  // namespace document
