// A stand-in for the desktop's notification service, for program tests. On the
// session bus it is started in, it owns org.freedesktop.Notifications and
// answers the notifications interface: each Notify call is written as one JSON
// line to the file named by its argument and answered with a new id. A test
// chooses an action as the user would through InvokeAction(id, key) of the
// interface org.rellumo.testing.NotificationStandIn on the same object: the
// service then emits ActionInvoked and closes the notification, as a server
// does when its user picks an action. It prints "ready" once it owns the name.

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QVariantMap>

#include <cstdio>

namespace {

// kService and kInterface hold the same text but serve apart: the first is the name owned on the
// bus, the second is what calls and signals carry.
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
const QString kTestingInterface = QStringLiteral("org.rellumo.testing.NotificationStandIn");

// The reasons of NotificationClosed.
constexpr quint32 kDismissedByUser = 2;
constexpr quint32 kClosedByCall = 3;

// Takes the calls on the object path in one handler, reads their arguments by position and builds
// the replies by hand. Its state is the record file and the last id given out. It does not track
// which notifications are open, so closing one or invoking an action works for any id, even one
// never shown.
class NotificationService : public QDBusVirtualObject {
public:
    explicit NotificationService(QFile& record) : record_(record) {}

    // Answers clients that ask what the object offers. handleMessage() does not consult this text,
    // so a method added or changed there has to be changed here as well.
    QString introspect(const QString&) const override {
        return QStringLiteral(
            "<interface name=\"org.freedesktop.Notifications\">"
            "<method name=\"Notify\"><arg type=\"s\" direction=\"in\"/><arg type=\"u\" direction=\"in\"/>"
            "<arg type=\"s\" direction=\"in\"/><arg type=\"s\" direction=\"in\"/><arg type=\"s\" direction=\"in\"/>"
            "<arg type=\"as\" direction=\"in\"/><arg type=\"a{sv}\" direction=\"in\"/><arg type=\"i\" direction=\"in\"/>"
            "<arg type=\"u\" direction=\"out\"/></method>"
            "<method name=\"CloseNotification\"><arg type=\"u\" direction=\"in\"/></method>"
            "<method name=\"GetCapabilities\"><arg type=\"as\" direction=\"out\"/></method>"
            "<method name=\"GetServerInformation\"><arg type=\"s\" direction=\"out\"/><arg type=\"s\" direction=\"out\"/>"
            "<arg type=\"s\" direction=\"out\"/><arg type=\"s\" direction=\"out\"/></method>"
            "<signal name=\"ActionInvoked\"><arg type=\"u\"/><arg type=\"s\"/></signal>"
            "<signal name=\"NotificationClosed\"><arg type=\"u\"/><arg type=\"u\"/></signal>"
            "</interface>"
            "<interface name=\"org.rellumo.testing.NotificationStandIn\">"
            "<method name=\"InvokeAction\"><arg type=\"u\" direction=\"in\"/><arg type=\"s\" direction=\"in\"/></method>"
            "</interface>");
    }

    // True means the message was answered here; false leaves it to Qt, which sends the caller an
    // error. The argument counts are checked before arguments are indexed, so a Notify with fewer
    // than eight falls through to false.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        const QString member = message.member();
        const QList<QVariant> in = message.arguments();
        if (message.interface() == kInterface && member == QStringLiteral("Notify") && in.size() == 8) {
            // notify() has written and flushed the line before the reply goes out, so a client
            // that holds its id can count on the record being in the file.
            connection.send(message.createReply(QVariant::fromValue(notify(in))));
        } else if (message.interface() == kInterface && member == QStringLiteral("GetCapabilities")) {
            connection.send(message.createReply(
                QStringList{QStringLiteral("actions"), QStringLiteral("body"), QStringLiteral("sound")}));
        } else if (message.interface() == kInterface && member == QStringLiteral("GetServerInformation")) {
            // The elements of a QVariantList become four separate return values, whereas the
            // QStringList above goes out as one array.
            connection.send(message.createReply(QVariantList{QStringLiteral("notification-service-stand-in"),
                                                             QStringLiteral("Rellumo tests"), QStringLiteral("1"),
                                                             QStringLiteral("1.2")}));
        } else if (message.interface() == kInterface && member == QStringLiteral("CloseNotification") && in.size() == 1) {
            connection.send(message.createReply());
            closed(connection, in[0].toUInt(), kClosedByCall);
        } else if (message.interface() == kTestingInterface && member == QStringLiteral("InvokeAction") &&
                   in.size() == 2) {
            connection.send(message.createReply());
            // ActionInvoked goes out before NotificationClosed, because a client may forget a
            // notification once it hears that it is closed. The key is passed on without checking
            // that the notification offered it.
            QDBusMessage invoked = QDBusMessage::createSignal(kPath, kInterface, QStringLiteral("ActionInvoked"));
            invoked << in[0].toUInt() << in[1].toString();
            connection.send(invoked);
            closed(connection, in[0].toUInt(), kDismissedByUser);
        } else {
            return false;
        }
        return true;
    }

private:
    quint32 notify(const QList<QVariant>& in) {
        // The second argument is the id of a notification to replace, with 0 for a new one. Calls
        // with 0, 0, 1 and 0 are answered with 1, 2, 1 and 3. A replacement adds another line with
        // the same id and leaves the earlier line as it was.
        const quint32 id = in[1].toUInt() ? in[1].toUInt() : ++lastId_;
        QJsonObject hints;
        // The map arrives still packed as a QDBusArgument, and the cast unpacks it.
        const QVariantMap hintMap = qdbus_cast<QVariantMap>(in[6]);
        // Values are stored as text because the reading side takes strings only: a boolean true
        // becomes "true", and a structure, which has no text form, becomes an empty string.
        for (auto it = hintMap.begin(); it != hintMap.end(); ++it) hints.insert(it.key(), it.value().toString());
        QJsonObject line{{"id", static_cast<qint64>(id)},
                         {"appName", in[0].toString()},
                         {"appIcon", in[2].toString()},
                         {"summary", in[3].toString()},
                         {"body", in[4].toString()},
                         {"actions", QJsonArray::fromStringList(in[5].toStringList())},
                         {"hints", hints},
                         {"timeout", in[7].toInt()}};
        // The compact form holds no line breaks, and those inside a text are escaped, so one line
        // is always one notification.
        record_.write(QJsonDocument(line).toJson(QJsonDocument::Compact) + "\n");
        // The test reads the file from another process, so the line must leave Qt's buffer now.
        record_.flush();
        return id;
    }

    static void closed(const QDBusConnection& connection, quint32 id, quint32 reason) {
        // A signal made this way is a broadcast: clients that listen get it and tell by the id
        // whether it is theirs.
        QDBusMessage signal = QDBusMessage::createSignal(kPath, kInterface, QStringLiteral("NotificationClosed"));
        signal << id << reason;
        connection.send(signal);
    }

    // Owned by main(), where it is declared before the service and so outlives it.
    QFile& record_;
    quint32 lastId_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: notification-service-stand-in RECORD-FILE\n");
        return 2;
    }
    QFile record(QString::fromLocal8Bit(argv[1]));
    // Append keeps the lines already in the file, so a second start with the same path adds to
    // them.
    if (!record.open(QIODevice::WriteOnly | QIODevice::Append)) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    NotificationService service(record);
    // The object is registered before the name is taken, so a client that sees the name appear
    // finds the object already there. registerService() fails when another process owns the name,
    // and the start then ends with status 1.
    if (!bus.isConnected() || !bus.registerVirtualObject(kPath, &service) || !bus.registerService(kService)) {
        std::fprintf(stderr, "cannot own %s: %s\n", qPrintable(kService), qPrintable(bus.lastError().message()));
        return 1;
    }
    std::printf("ready\n");
    // Output that goes to a file is buffered in blocks, so without the flush "ready" would stay in
    // the buffer and the waiting test would run out of time.
    std::fflush(stdout);
    return application.exec();
}
