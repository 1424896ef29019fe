#include "document/progress_alert.hpp"

#include "platform/foundation/format.hpp"
#include "platform/foundation/localized.hpp"
#include "platform/ui/alert_controller.hpp"

namespace document {

namespace {

std::u16string pagesMessage(int done, int total) {
    return platform::format(platform::localized(u"Page %ld of %ld"), {done, total});
}

}  // namespace

platform::UIViewController& topPresented(platform::UIViewController& presenter) {
    platform::UIViewController* top = &presenter;
    while (top->presentedViewController() && !top->presentedViewController()->isBeingDismissed())
        top = top->presentedViewController();
    return *top;
}

ProgressAlert::~ProgressAlert() { close(); }

void ProgressAlert::show(platform::UIViewController& presenter, std::u16string title, int done, int total,
                         std::function<void()> cancel) {
    close();
    auto alert = platform::AlertController::make(std::move(title), pagesMessage(done, total), platform::AlertStyle::Alert);
    if (cancel) alert->addAction(u"Cancel", platform::ActionStyle::Cancel, std::move(cancel));
    if (topPresented(presenter).present(alert, true)) alert_ = std::move(alert);
}

void ProgressAlert::setProgress(int done, int total) {
    if (alert_) alert_->setMessage(pagesMessage(done, total));
}

bool ProgressAlert::wasCancelled() const {
    return alert_ && (alert_->isBeingDismissed() || !alert_->presentingViewController());
}

void ProgressAlert::close() {
    std::shared_ptr<platform::AlertController> alert = std::move(alert_);
    alert_.reset();
    // A Cancel tap has already taken it away.
    if (alert && alert->presentingViewController() && !alert->isBeingDismissed()) alert->dismiss(true);
}

}  // namespace document
