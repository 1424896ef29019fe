#include "platform/host/common/banner_notification_presenter.hpp"

#include "platform/foundation/platform_context.hpp"
#include "platform/services/user_notifications/user_notification_center.hpp"
#include "platform/ui/application.hpp"
#include "platform/ui/notification_banner_view.hpp"
#include "platform/ui/ui_context.hpp"
#include "platform/ui/window.hpp"

namespace platform {
namespace {

Window* bannerWindow(Application& application) {
    if (Window* key = application.keyWindow()) return key;
    for (Window* window : application.windows())
        if (window->isVisible()) return window;
    return nullptr;
}

}  // namespace

BannerNotificationPresenter& BannerNotificationPresenter::install(PlatformContext& context) {
    auto& presenter = context.setExtension(std::make_unique<BannerNotificationPresenter>());
    UserNotificationCenter::current().presenter = &presenter;
    return presenter;
}

bool BannerNotificationPresenter::appIsActive() const {
    UiContext* ui = UiContext::current();
    return ui && ui->application().state() == AppState::Active;
}

void BannerNotificationPresenter::showBanner(const DeliveredNotification& notification) {
    UiContext* ui = UiContext::current();
    Window* window = ui ? bannerWindow(ui->application()) : nullptr;
    if (!window) return;
    if (auto previous = showing_.lock()) previous->dismiss();
    auto banner = std::make_shared<NotificationBannerView>(
        notification.request.content.title, notification.request.content.body,
        [notification] { UserNotificationCenter::current().userTapped(notification); });
    banner->show(*window);
    showing_ = banner;
}

}  // namespace platform
