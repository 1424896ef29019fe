#pragma once
// The print controller: one per platform context. Presenting shows the
// print panel (from the top-most controller of the key window); printing
// lays the formatter's pages into a PDF in tmp/, a few pages each turn of
// the main loop with progress reported, then hands the PDF to the system's
// print service (a printer, or a file the user picks). Printing is
// available as the device profile says.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/error.hpp"
#include "platform/services/desktop/system_services.hpp"
#include "platform/services/ui/print/print_info.hpp"
#include "platform/ui/print_formatter.hpp"

namespace platform {

class BarButtonItem;
class PrintInteractionController;
class PrintPanelViewController;
class UIViewController;
class View;

struct PrintInteractionControllerDelegate {
    virtual ~PrintInteractionControllerDelegate() = default;
    virtual void willStartJob(PrintInteractionController&) {}
    virtual void didFinishJob(PrintInteractionController&) {}
};

class PrintInteractionController {
public:
    using Completion = std::function<void(PrintInteractionController&, bool completed, std::optional<Error> error)>;

    static PrintInteractionController& shared();
    static bool isPrintingAvailable();

    PrintInteractionControllerDelegate* delegate = nullptr;   // not owned
    std::optional<PrintInfo> printInfo;
    std::shared_ptr<PrintFormatter> printFormatter;
    bool showsPageRange = false;
    Size paperSize{612, 792};   // US Letter, in points
    // Called as the job's pages are laid into the PDF: pages done, pages in all.
    std::function<void(int done, int total)> progressHandler;

    // False, with no completion, when printing is unavailable, there is no
    // formatter, the panel or a job is already under way, or nothing can
    // present the panel. The completion runs when the job has been handed
    // on (completed) or the user cancelled (not completed, no error).
    bool present(bool animated, Completion completion = {});
    // On a pad the panel points at the rectangle, or at the bar item.
    bool presentFromRect(Rect rect, View& view, bool animated, Completion completion = {});
    bool presentFromBarButtonItem(std::shared_ptr<BarButtonItem> item, bool animated, Completion completion = {});
    // Closes the panel as a cancel would; a job already printing goes on.
    void dismiss(bool animated);

    PrintPanelViewController* panel() const { return panel_.get(); }
    bool isPrinting() const { return printing_; }

private:
    struct Job;
    bool presentPanel(bool animated, Completion completion, std::function<void(UIViewController&)> anchor);
    void startJob(PageRange pages);
    void renderSome(std::shared_ptr<Job> job);
    void handOn(std::shared_ptr<Job> job);
    void finish(bool completed, std::optional<Error> error);

    std::shared_ptr<PrintPanelViewController> panel_;
    Completion completion_;
    bool printing_ = false;
};

}  // namespace platform
