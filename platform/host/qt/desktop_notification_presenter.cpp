/*
 * Sends a banner as an asynchronous Notify call on the session bus and keeps the notification
 * under the id the service returns. An ActionInvoked signal with that id takes the entry out, and
 * for the check and default keys raises a window and hands the notification to the centre as a
 * tap; NotificationClosed just drops the entry. The in-window banner takes over when the signals
 * could not be connected, the service is not on the bus, or the call ends in an error.
 */
#include "platform/host/qt/desktop_notification_presenter.hpp"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QObject>
#include <QStringList>
#include <QVariantMap>
#include <QWindow>

#include <map>

#include "platform/foundation/platform_context.hpp"
#include "platform/foundation/system_log.hpp"
#include "platform/foundation/text.hpp"
#include "platform/services/user_notifications/user_notification_center.hpp"
#include "platform/ui/application.hpp"
#include "platform/ui/ui_context.hpp"
#include "platform/ui/window.hpp"

namespace platform {
namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
// The action keys; "default" is a click on the notification itself.
const QString kCheck = QStringLiteral("check");
// Comes back through actionInvoked like the other keys, but there it only removes the entry.
const QString kDismiss = QStringLiteral("dismiss");
const QString kDefault = QStringLiteral("default");
// How long the service may take to answer before the banner shows instead.
constexpr int kCallTimeoutMs = 5000;

// The size is passed along, so the text needs no terminator.
QString qt(const std::u16string& text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

// The window the user last worked in, else the first one shown.
Window* windowToRaise() {
    UiContext* ui = UiContext::current();
    if (!ui) return nullptr;
    if (Window* key = ui->application().keyWindow()) return key;
    for (Window* window : ui->application().windows())
        if (window->isVisible()) return window;
    return nullptr;
}

}  // namespace

// The session bus's side: the notifications shown, by their id, and the service's answers.
class NotificationBusListener : public QObject {
    Q_OBJECT
public:
    // Filled when Notify is answered. The service's signals can also concern other programs'
    // notifications; their ids are not found here and are ignored.
    std::map<quint32, DeliveredNotification> shown;
    std::function<QWindow*(const Window&)> desktopWindow;

public slots:
    // Both slots are connected by their signature as text. A change of name or parameter types
    // must be made in the SLOT strings too, or connecting fails at run time and banners stay in
    // the window.
    void actionInvoked(quint32 id, const QString& key) {
        auto it = shown.find(id);
        if (it == shown.end()) return;
        // Copied, because the erase destroys the map's own. Erasing before anything else also
        // means a repeated signal for this id finds nothing.
        DeliveredNotification notification = it->second;
        shown.erase(it);
        if (key != kCheck && key != kDefault) return;
        // As a tapped notification brings the app to the front.
        if (Window* window = windowToRaise())
            if (QWindow* desktop = desktopWindow ? desktopWindow(*window) : nullptr) {
                // Raising does not restore a minimised or hidden window, so it is shown first.
                // Other windows skip this, since showNormal would undo a maximised state.
                if (desktop->visibility() == QWindow::Minimized || !desktop->isVisible()) desktop->showNormal();
                desktop->raise();
                desktop->requestActivate();
            }
        // Outside the window checks: the tap counts even when there is no window to raise.
        UserNotificationCenter::current().userTapped(notification);
    }
    void notificationClosed(quint32 id, quint32) { shown.erase(id); }
};

// The listener is the receiver of the bus signals and the parent of the pending calls, so both end
// when it is destroyed.
struct DesktopNotificationPresenter::Bus {
    NotificationBusListener listener;
    bool connected = false;
};

DesktopNotificationPresenter& DesktopNotificationPresenter::install(PlatformContext& context,
                                                                    std::function<QWindow*(const Window&)> desktopWindow) {
    // The context takes ownership and the centre gets a bare pointer, which is good only as long
    // as the context keeps this extension.
    auto& presenter = context.setExtension(std::make_unique<DesktopNotificationPresenter>(std::move(desktopWindow)));
    UserNotificationCenter::current().presenter = &presenter;
    return presenter;
}

DesktopNotificationPresenter::DesktopNotificationPresenter(std::function<QWindow*(const Window&)> desktopWindow)
    : bus_(std::make_unique<Bus>()) {
    bus_->listener.desktopWindow = std::move(desktopWindow);
    QDBusConnection session = QDBusConnection::sessionBus();
    // connected stays false and is not set anywhere else, so this presenter then uses the
    // in-window banner throughout.
    if (!session.isConnected()) return;
    // Tied to the service's name, so a service that starts later is heard too.
    bus_->connected =
        session.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), &bus_->listener,
                        SLOT(actionInvoked(quint32, QString))) &&
        session.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), &bus_->listener,
                        SLOT(notificationClosed(quint32, quint32)));
}

// Defined here, where Bus is complete; the unique_ptr could not delete it from the header.
DesktopNotificationPresenter::~DesktopNotificationPresenter() = default;

void DesktopNotificationPresenter::showBanner(const DeliveredNotification& notification) {
    QDBusConnection session = QDBusConnection::sessionBus();
    // connected is tested first, as interface() is null without a session bus. The service is
    // looked up for each banner because it can come and go while the app runs.
    if (!bus_->connected || !session.interface()->isServiceRegistered(kService)) return banner_.showBanner(notification);
    const NotificationContent& content = notification.request.content;
    QVariantMap hints;
    // Sent as a byte, the type the notifications interface gives this hint; a plain int would
    // travel as another type.
    hints.insert(QStringLiteral("urgency"), QVariant::fromValue<uchar>(1));
    // The sound theme's name for an alert that wants the user's attention.
    if (content.defaultSound) hints.insert(QStringLiteral("sound-name"), QStringLiteral("message-new-instant"));
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    // Order and integer types follow Notify's signature. The 0 asks for a new notification instead
    // of replacing one, the actions alternate key and label, and the -1 leaves the time on screen
    // to the service.
    call << QStringLiteral("Rellumo") << quint32(0) << QStringLiteral("rellumo") << qt(content.title) << qt(content.body)
         << QStringList{kDefault, QStringLiteral("Check"), kCheck, QStringLiteral("Check"), kDismiss,
                        QStringLiteral("Dismiss")}
         << hints << qint32(-1);
    // Answered later, so that a slow service does not hold the window.
    auto* watcher = new QDBusPendingCallWatcher(session.asyncCall(call, kCallTimeoutMs), &bus_->listener);
    // With the listener as context, the answer is dropped once the presenter is gone, so the
    // captured this is not used after its end.
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, &bus_->listener,
                     [this, notification](QDBusPendingCallWatcher* answered) {
                         answered->deleteLater();
                         QDBusPendingReply<quint32> reply = *answered;
                         if (reply.isError()) {
                             systemLog(u"The desktop's notifications did not take the alarm: " +
                                       u16(reply.error().message().toStdString()));
                             return banner_.showBanner(notification);
                         }
                         bus_->listener.shown[reply.value()] = notification;
                     });
}

}  // namespace platform

#include <desktop_notification_presenter.moc>
