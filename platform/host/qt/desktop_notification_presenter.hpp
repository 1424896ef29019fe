#pragma once
// Alarms as the desktop shows them: a notification that fires while no
// window of the app is active goes to the desktop's notification service
// (the freedesktop notifications interface on the session bus), with the
// app's "Check" and "Dismiss" as its actions and the alarm's sound; its
// "Check" (or a click on it) brings the app's window to the front and answers
// the centre as a tap does. With a window active, or without a notification
// service (or one that refuses the call), the in-window banner stays.

#include <functional>
#include <memory>

#include "platform/host/common/banner_notification_presenter.hpp"
#include "platform/services/user_notifications/notification_presenter.hpp"

class QWindow;

namespace platform {

class PlatformContext;
class Window;

class DesktopNotificationPresenter : public NotificationPresenter {
public:
    // Makes one for the installed context and sets it as the presenter of its centre;
    // `desktopWindow` finds the desktop window that shows one of the app's windows.
    static DesktopNotificationPresenter& install(PlatformContext& context,
                                                 std::function<QWindow*(const Window&)> desktopWindow);
    explicit DesktopNotificationPresenter(std::function<QWindow*(const Window&)> desktopWindow);
    ~DesktopNotificationPresenter() override;

    bool appIsActive() const override { return banner_.appIsActive(); }
    void showBanner(const DeliveredNotification& notification) override;

    struct Bus;

private:
    BannerNotificationPresenter banner_;
    std::unique_ptr<Bus> bus_;
};

}  // namespace platform
