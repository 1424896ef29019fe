#include "platform/testing/desktop/notification_service_stand_in.hpp"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>

#include <stdexcept>

#include "platform/testing/temporary_files.hpp"

namespace platform::desktop {

NotificationServiceStandIn::NotificationServiceStandIn(DesktopSession& session)
    : session_(&session), record_(session.folder() + "/notifications.jsonl") {
    process_ = session.start({RELLUMO_NOTIFICATION_STAND_IN, record_});
    // An early exit ends the wait too, so a failed start is reported at once and not after 15
    // seconds.
    if (!eventually([&] { return process_->output().find("ready\n") != std::string::npos || !process_->running(); },
                    15) ||
        !process_->running())
        throw std::runtime_error("the notification service stand-in did not start: " + process_->output());
}

std::vector<NotificationServiceStandIn::Notification> NotificationServiceStandIn::notifications() const {
    std::vector<Notification> result;
    const QByteArray text = QByteArray::fromStdString(fileContents(record_));
    for (const QByteArray& line : text.split('\n')) {
        // A line the stand-in is still writing has no end yet: it is read next time.
        const QJsonObject object = QJsonDocument::fromJson(line).object();
        // This also skips the empty piece that split() leaves after the last line end.
        if (object.isEmpty()) continue;
        Notification notification;
        notification.id = static_cast<std::uint32_t>(object.value("id").toInteger());
        notification.appName = object.value("appName").toString().toStdString();
        notification.summary = object.value("summary").toString().toStdString();
        notification.body = object.value("body").toString().toStdString();
        for (const auto& action : object.value("actions").toArray())
            notification.actions.push_back(action.toString().toStdString());
        const QJsonObject hints = object.value("hints").toObject();
        for (auto it = hints.begin(); it != hints.end(); ++it)
            notification.hints[it.key().toStdString()] = it.value().toString().toStdString();
        result.push_back(std::move(notification));
    }
    return result;
}

bool NotificationServiceStandIn::waitForNotifications(std::size_t count, double seconds) const {
    // Counts Notify calls, so a notification that replaces an earlier one counts again.
    return eventually([&] { return notifications().size() >= count; }, seconds);
}

void NotificationServiceStandIn::invokeAction(std::uint32_t id, const std::string& key) const {
    // --print-reply makes dbus-send wait for the answer. The program under test may still be
    // handling the signals when this returns.
    session_->run({"dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.Notifications",
                   "/org/freedesktop/Notifications", "org.rellumo.testing.NotificationStandIn.InvokeAction",
                   "uint32:" + std::to_string(id), "string:" + key});
}

}  // namespace platform::desktop
