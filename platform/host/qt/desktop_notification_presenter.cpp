#include "platform/host/qt/desktop_notification_presenter.hpp"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

#include <map>

#include "platform/foundation/platform_context.hpp"
#include "platform/foundation/system_log.hpp"
#include "platform/foundation/text.hpp"
#include "platform/services/user_notifications/user_notification_center.hpp"

namespace platform {
namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
// The action keys; "default" is a click on the notification itself.
const QString kCheck = QStringLiteral("check");
const QString kDismiss = QStringLiteral("dismiss");

QString qt(const std::u16string& text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

// The session bus's side: the notifications shown, by their id, and the service's answers.
class NotificationBusListener : public QObject {
    Q_OBJECT
public:
    std::map<quint32, DeliveredNotification> shown;

public slots:
    void actionInvoked(quint32 id, const QString& key) {
        auto it = shown.find(id);
        if (it == shown.end()) return;
        DeliveredNotification notification = it->second;
        shown.erase(it);
        if (key == kCheck || key == QStringLiteral("default")) UserNotificationCenter::current().userTapped(notification);
    }
    void notificationClosed(quint32 id, quint32) { shown.erase(id); }
};

struct DesktopNotificationPresenter::Bus {
    NotificationBusListener listener;
    bool connected = false;
};

DesktopNotificationPresenter& DesktopNotificationPresenter::install(PlatformContext& context) {
    auto& presenter = context.setExtension(std::make_unique<DesktopNotificationPresenter>());
    UserNotificationCenter::current().presenter = &presenter;
    return presenter;
}

DesktopNotificationPresenter::DesktopNotificationPresenter() : bus_(std::make_unique<Bus>()) {
    QDBusConnection session = QDBusConnection::sessionBus();
    if (!session.isConnected()) return;
    bus_->connected =
        session.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), &bus_->listener,
                        SLOT(actionInvoked(quint32, QString))) &&
        session.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), &bus_->listener,
                        SLOT(notificationClosed(quint32, quint32)));
}

DesktopNotificationPresenter::~DesktopNotificationPresenter() = default;

void DesktopNotificationPresenter::showBanner(const DeliveredNotification& notification) {
    QDBusConnection session = QDBusConnection::sessionBus();
    if (!bus_->connected || !session.interface()->isServiceRegistered(kService)) return banner_.showBanner(notification);
    const NotificationContent& content = notification.request.content;
    QVariantMap hints;
    hints.insert(QStringLiteral("urgency"), QVariant::fromValue<uchar>(1));
    // The sound theme's name for an alert that wants the user's attention.
    if (content.defaultSound) hints.insert(QStringLiteral("sound-name"), QStringLiteral("message-new-instant"));
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    call << QStringLiteral("Rellumo") << quint32(0) << QStringLiteral("rellumo") << qt(content.title) << qt(content.body)
         << QStringList{QStringLiteral("default"), QStringLiteral("Check"), kCheck, QStringLiteral("Check"), kDismiss,
                        QStringLiteral("Dismiss")}
         << hints << qint32(-1);
    QDBusReply<quint32> reply = session.call(call, QDBus::Block, 5000);
    if (!reply.isValid()) {
        systemLog(u"The desktop's notifications did not take the alarm: " + u16(reply.error().message().toStdString()));
        return banner_.showBanner(notification);
    }
    bus_->listener.shown[reply.value()] = notification;
}

}  // namespace platform

#include <desktop_notification_presenter.moc>
