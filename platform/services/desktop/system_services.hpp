#pragma once
// What the platform's sheets hand to the system around the app: the
// desktop opener, the print service, the mail program and the choice of
// where a file is saved. The host installs them per platform context: the
// desktop's run outside programs, the headless host's record what they
// were asked. Without a host nothing is available and every request fails.
// Requests answer on the main loop, on a later turn.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/error.hpp"
#include "platform/foundation/url.hpp"

namespace platform {

struct PrintJob {
    std::string pdfPath;   // a file the app made; the service is done with it when it answers
    std::u16string name;
    std::u16string documentName;   // what a saved copy of the pages is called; the job's name when empty
    bool greyscale = false;
    int pageCount = 0;
};

struct PrintOutcome {
    enum class Kind { Printed, Saved, Cancelled } kind = Kind::Printed;
    std::string savedPath;   // Saved: where the PDF went
};

struct MailMessage {
    std::vector<std::u16string> to, cc, bcc;
    std::u16string subject, body;
    bool bodyIsHTML = false;
    std::vector<std::string> attachmentPaths;
};

class SystemServices {
public:
    virtual ~SystemServices();

    static SystemServices& current();
    static void install(std::unique_ptr<SystemServices> services);

    // http(s), mailto, tel and sms addresses, and files inside the app's
    // container; anything else is refused (false).
    virtual void open(const Url& url, std::function<void(bool)> done) = 0;
    virtual void print(PrintJob job, std::function<void(Result<PrintOutcome>)> done) = 0;
    // Whether there is a mail program to hand a message to; asked before mail is offered.
    virtual bool hasMailProgram() const = 0;
    // Hands the message to the mail program as a draft the user sends.
    virtual void composeMail(MailMessage message, std::function<void(Result<void>)> done) = 0;
    // A path the user chose for a new file; none when the user cancelled.
    virtual void chooseSaveLocation(std::u16string suggestedName,
                                    std::function<void(std::optional<std::string>)> done) = 0;
};

}  // namespace platform
