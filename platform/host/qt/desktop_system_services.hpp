#pragma once
// The desktop's system services, through outside programs run by argument
// vector (never a shell): the desktop opener (xdg-open, else gio open) and
// CUPS's lp for printing. Without lp the PDF is saved where the user picks,
// under the document's name. Where a file goes is asked with the host's
// save dialog, starting in the documents folder under a name not yet taken.
// Mail goes to the mail program as a mailto: address, or as an .eml draft
// the opener opens. Only files inside the app's container are ever handed out.

#include <memory>
#include <string>

#include "platform/host/qt/qt_save_location_dialog.hpp"
#include "platform/services/desktop/program_runner.hpp"
#include "platform/services/desktop/system_services.hpp"

namespace platform {

class DesktopSystemServices final : public SystemServices {
public:
    // `containerRoot`: what the app made lies inside it; `home`: the user's folder.
    DesktopSystemServices(std::shared_ptr<ProgramRunner> runner, std::string containerRoot, std::string home,
                          SaveLocationDialog saveDialog);

    void open(const Url& url, std::function<void(bool)> done) override;
    void print(PrintJob job, std::function<void(Result<PrintOutcome>)> done) override;
    // An opener and a program it hands mailto: addresses to.
    bool hasMailProgram() const override;
    void composeMail(MailMessage message, std::function<void(Result<void>)> done) override;
    void chooseSaveLocation(std::u16string suggestedName, std::function<void(std::optional<std::string>)> done) override;

    // The folder the save dialog starts in: the XDG documents folder when
    // it exists, else the home folder.
    std::string documentsFolder() const;

private:
    // The opener's argument vector for a URL or a path; empty without one.
    std::vector<std::string> openerCommand(const std::string& target) const;
    std::optional<std::string> fileInContainer(const Url& url) const;

    std::shared_ptr<ProgramRunner> runner_;
    std::string containerRoot_, home_;
    SaveLocationDialog saveDialog_;
};

}  // namespace platform
