#pragma once
// The headless host's system services: nothing leaves the process. Each
// request is recorded, and answered on a later turn as the fields below
// say (by default: opened, printed, a mail program that takes the mail,
// saving cancelled).

#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/value.hpp"
#include "platform/services/desktop/system_services.hpp"

namespace platform {

class RecordingSystemServices final : public SystemServices {
public:
    struct RecordedPrint {
        PrintJob job;
        Bytes pdf;   // the file as it was handed over
    };

    // The installed context's, when it is this kind; nullptr otherwise.
    static RecordingSystemServices* current();

    bool openSucceeds = true;
    std::optional<Error> printError;
    PrintOutcome printOutcome;
    bool mailProgramInstalled = true;
    std::optional<Error> mailError;
    // The answer to the next save-location questions; none: the user cancels.
    std::optional<std::string> saveLocation;

    void open(const Url& url, std::function<void(bool)> done) override;
    void print(PrintJob job, std::function<void(Result<PrintOutcome>)> done) override;
    bool hasMailProgram() const override { return mailProgramInstalled; }
    void composeMail(MailMessage message, std::function<void(Result<void>)> done) override;
    void chooseSaveLocation(std::u16string suggestedName, std::function<void(std::optional<std::string>)> done) override;

    const std::vector<Url>& opened() const { return opened_; }
    const std::vector<RecordedPrint>& printed() const { return printed_; }
    const std::vector<MailMessage>& mails() const { return mails_; }
    const std::vector<std::u16string>& saveQuestions() const { return saveQuestions_; }

private:
    std::vector<Url> opened_;
    std::vector<RecordedPrint> printed_;
    std::vector<MailMessage> mails_;
    std::vector<std::u16string> saveQuestions_;
};

}  // namespace platform
