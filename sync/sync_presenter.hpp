#pragma once
// What the sync shows the user, answered by the ui layer: the full-sync
// progress alert (presented by what the current window's root controller
// presents, else the hub), the two refusals of a full sync and the errors that
// change how the sync runs (presented by the hub), and the network activity
// indicator.

#include <functional>
#include <string>

namespace syncing {

class SyncPresenter {
public:
    virtual ~SyncPresenter() = default;
    // An alert with one "Cancel" button in the cancel style that calls onCancel.
    virtual void presentFullSyncAlert(const std::u16string& title, const std::u16string& message,
                                      std::function<void()> onCancel) = 0;
    virtual void setFullSyncAlertMessage(const std::u16string& message) = 0;
    // From the presenter that showed it.
    virtual void dismissFullSyncAlert() = 0;
    // An alert with one "Cancel" button in the cancel style and no action.
    virtual void presentCancelAlert(const std::u16string& title, const std::u16string& message) = 0;
    virtual void setNetworkActivityIndicatorVisible(bool visible) = 0;
    // An alert with one "OK" button for an error that stops or changes the sync (its records
    // cannot be opened, or were damaged and start afresh). False when no window can show it
    // yet, so that it is shown at the next chance.
    virtual bool presentSyncError(const std::u16string& /*title*/, const std::u16string& /*message*/) { return false; }
};

}  // namespace syncing
