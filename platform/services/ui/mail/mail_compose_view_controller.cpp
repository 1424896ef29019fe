#include "platform/services/ui/mail/mail_compose_view_controller.hpp"

#include "platform/foundation/localized.hpp"
#include "platform/services/ui/sheet_view.hpp"
#include "platform/ui/application.hpp"

namespace platform {

MailComposeViewController::MailComposeViewController() {
    modalPresentationStyle = PresentationStyle::FormSheet;
}

bool MailComposeViewController::canSendMail() {
    return Application::shared().device().canSendMail && SystemServices::current().hasMailProgram();
}

void MailComposeViewController::setMessageBody(std::u16string body, bool isHTML) {
    message_.body = std::move(body);
    message_.bodyIsHTML = isHTML;
}

void MailComposeViewController::loadView() {
    sheet_ = std::make_shared<SheetView>();
    sheet_->titleLabel().setText(message_.subject.empty() ? localized(u"New Message") : message_.subject);
    sheet_->messageLabel().setText(localized(u"Opening your mail program…"));
    preferredContentSize = sheet_->sizeThatFits({});
    setView(sheet_);
}

void MailComposeViewController::viewDidAppear(bool) {
    if (handedOff_) return;
    handedOff_ = true;
    std::weak_ptr<UIViewController> weak = weak_from_this();
    SystemServices::current().composeMail(message_, [weak](Result<void> handed) {
        auto self = std::static_pointer_cast<MailComposeViewController>(weak.lock());
        if (!self) return;
        if (handed) self->finish(MailComposeResult::Saved, std::nullopt);
        else self->finish(MailComposeResult::Failed, handed.error());
    });
}

void MailComposeViewController::finish(MailComposeResult result, std::optional<Error> error) {
    if (sheet_ && error) sheet_->messageLabel().setText(error->localizedDescription);
    if (mailComposeDelegate) mailComposeDelegate->didFinish(*this, result, std::move(error));
}

}  // namespace platform
