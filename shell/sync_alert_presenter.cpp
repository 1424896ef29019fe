#include "shell/sync_alert_presenter.hpp"

#include "platform/ui/alert_controller.hpp"

namespace shell {

namespace {

// The controller at the top of what `root` presents.
platform::UIViewController* topPresented(platform::UIViewController* root) {
    while (root && root->presentedViewController()) root = root->presentedViewController();
    return root;
}

}  // namespace

SyncAlertPresenter::SyncAlertPresenter(std::function<platform::UIViewController*()> hub) : hub_(std::move(hub)) {}

void SyncAlertPresenter::presentFullSyncAlert(const std::u16string& title, const std::u16string& message,
                                              std::function<void()> onCancel) {
    platform::UIViewController* presenter = topPresented(hub_());
    if (!presenter) return;
    auto alert = platform::AlertController::make(title, message, platform::AlertStyle::Alert);
    alert->addAction(u"Cancel", platform::ActionStyle::Cancel, std::move(onCancel));
    if (presenter->present(alert, true)) fullSyncAlert_ = alert;
}

void SyncAlertPresenter::setFullSyncAlertMessage(const std::u16string& message) {
    if (fullSyncAlert_) fullSyncAlert_->setMessage(message);
}

void SyncAlertPresenter::dismissFullSyncAlert() {
    auto alert = std::move(fullSyncAlert_);
    if (alert && alert->presentingViewController()) alert->presentingViewController()->dismiss(true);
}

// Over what the hub presents (the settings sheet whose "Sync All Now" was pressed, say): the
// hub itself refuses a second presentation.
void SyncAlertPresenter::presentCancelAlert(const std::u16string& title, const std::u16string& message) {
    platform::UIViewController* presenter = topPresented(hub_());
    if (!presenter) return;
    auto alert = platform::AlertController::make(title, message, platform::AlertStyle::Alert);
    alert->addAction(u"Cancel", platform::ActionStyle::Cancel);
    presenter->present(alert, true);
}

bool SyncAlertPresenter::presentSyncError(const std::u16string& title, const std::u16string& message) {
    platform::UIViewController* presenter = topPresented(hub_());
    if (!presenter) return false;
    auto alert = platform::AlertController::make(title, message, platform::AlertStyle::Alert);
    alert->addAction(u"OK", platform::ActionStyle::Cancel);
    return presenter->present(alert, true);
}

}  // namespace shell
