#pragma once
// The sync's alerts, shown over a window's hub: the full-sync progress alert
// over whatever the hub already presents, the refusals of a full sync and the
// errors of the sync records on the hub itself.

#include <functional>
#include <memory>

#include "sync/sync_presenter.hpp"

namespace platform {
class AlertController;
class UIViewController;
}  // namespace platform

namespace shell {

class SyncAlertPresenter : public syncing::SyncPresenter {
public:
    // `hub` gives the root view controller of the window that shows the alerts;
    // null while there is none, and then nothing is shown.
    explicit SyncAlertPresenter(std::function<platform::UIViewController*()> hub);

    void presentFullSyncAlert(const std::u16string& title, const std::u16string& message,
                              std::function<void()> onCancel) override;
    void setFullSyncAlertMessage(const std::u16string& message) override;
    void dismissFullSyncAlert() override;
    void presentCancelAlert(const std::u16string& title, const std::u16string& message) override;
    // The desktop has no network activity indicator.
    void setNetworkActivityIndicatorVisible(bool) override {}
    bool presentSyncError(const std::u16string& title, const std::u16string& message) override;

private:
    std::function<platform::UIViewController*()> hub_;
    std::shared_ptr<platform::AlertController> fullSyncAlert_;
};

}  // namespace shell
