#pragma once
// The mail sheet. Mail is written in the system's mail program: once shown,
// the sheet hands its message there as a draft (the user sends it from
// there) and reports Saved, or Failed with the reason. Mail can be sent
// where the device profile allows it and the system has a mail program.

#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/error.hpp"
#include "platform/services/desktop/system_services.hpp"
#include "platform/ui/view_controller.hpp"

namespace platform {

class MailComposeViewController;
class SheetView;

enum class MailComposeResult { Cancelled, Saved, Sent, Failed };

struct MailComposeDelegate {
    virtual ~MailComposeDelegate() = default;
    virtual void didFinish(MailComposeViewController&, MailComposeResult, std::optional<Error>) {}
};

class MailComposeViewController final : public UIViewController {
public:
    MailComposeViewController();

    static bool canSendMail();

    MailComposeDelegate* mailComposeDelegate = nullptr;   // not owned
    void setSubject(std::u16string subject) { message_.subject = std::move(subject); }
    void setMessageBody(std::u16string body, bool isHTML);
    void setToRecipients(std::vector<std::u16string> recipients) { message_.to = std::move(recipients); }
    void setCcRecipients(std::vector<std::u16string> recipients) { message_.cc = std::move(recipients); }
    void setBccRecipients(std::vector<std::u16string> recipients) { message_.bcc = std::move(recipients); }
    const MailMessage& message() const { return message_; }

    void loadView() override;
    // The hand-off, once.
    void viewDidAppear(bool animated) override;

private:
    void finish(MailComposeResult result, std::optional<Error> error);

    MailMessage message_;
    std::shared_ptr<SheetView> sheet_;
    bool handedOff_ = false;
};

}  // namespace platform
