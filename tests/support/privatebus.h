// A D-Bus session bus of the test's own (a dbus-daemon child process that
// nothing else knows) and a notification service of the test's own on it
// that records every call.
#pragma once

#include <QDBusConnection>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantMap>

namespace tidemark::test {

class PrivateBus
{
public:
    PrivateBus();  // starts the daemon; check isRunning()
    ~PrivateBus(); // ends it (by its process id) and drops our connections

    bool isRunning() const { return !m_address.isEmpty(); }
    QString address() const { return m_address; }
    QString error() const { return m_error; }
    // A new connection of ours to the bus, under a name unique to this call.
    QDBusConnection connect(const QString &purpose);

private:
    QTemporaryDir m_dir;
    // A socket path must stay short (about 100 bytes), shorter than the
    // tests' own temporary folders.
    QTemporaryDir m_socketDir{QStringLiteral("/tmp/tidemark-bus-XXXXXX")};
    QProcess m_daemon;
    QString m_address;
    QString m_error;
    QStringList m_connections;
};

struct NotifyCall
{
    QString appName;
    uint replacesId = 0;
    QString icon;
    QString summary;
    QString body;
    QStringList actions;
    QVariantMap hints;
    int expireTimeout = 0;
    uint id = 0;
    QDateTime at; // the program's clock when the call arrived
};

// Owns org.freedesktop.Notifications on its own connection.
class RecordingNotificationServer : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    explicit RecordingNotificationServer(const QDBusConnection &connection, QObject *parent = nullptr);
    ~RecordingNotificationServer() override;
    bool isRegistered() const { return m_registered; }

    QList<NotifyCall> calls;
    // What GetCapabilities answers, and how often it was asked.
    QStringList capabilities{QStringLiteral("actions"), QStringLiteral("body"), QStringLiteral("body-markup"),
                             QStringLiteral("sound")};
    int capabilitiesAsked = 0;
    // The summaries received, in order.
    QStringList summaries() const;

    // What a click on notification id does on a real desktop.
    void invokeAction(uint id, const QString &action);

public Q_SLOTS:
    uint Notify(const QString &app_name, uint replaces_id, const QString &app_icon, const QString &summary,
                const QString &body, const QStringList &actions, const QVariantMap &hints,
                int expire_timeout);
    QString GetServerInformation(QString &vendor, QString &version, QString &spec_version);
    QStringList GetCapabilities();
    void CloseNotification(uint id);

private:
    QDBusConnection m_connection;
    bool m_registered = false;
    uint m_nextId = 1;
};

} // namespace tidemark::test
