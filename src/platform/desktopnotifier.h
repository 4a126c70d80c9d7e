// The desktop's own notifications: the freedesktop notification service on a
// D-Bus session bus, which the caller hands over (tests join a private bus).
#pragma once

#include <QDBusConnection>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class QDBusPendingCallWatcher;

namespace tidemark {

struct DesktopNotification
{
    QString summary; // plain text, shown as given
    QString body;    // plain text; escaped where the server reads markup
    QString icon;    // an icon-theme name or a file:// address
    bool critical = false;
    QString soundName; // empty: no sound hint
    // Handed back by activated(); the notifier does not read it.
    QString key;
    // The notification on screen this one takes the place of; 0 for none.
    uint replacesId = 0;
};

class DesktopNotifier : public QObject
{
    Q_OBJECT
public:
    static QString serviceName();
    static QString objectPath();
    static QString interfaceName();
    // The body as a server that reads markup shows it as plain text.
    static QString escapeBody(const QString &text);
    // What travels as the body: escaped only for a server that lists
    // "body-markup" among its capabilities; the others show it as given.
    static QString bodyFor(const QString &text, const QStringList &capabilities);

    explicit DesktopNotifier(const QDBusConnection &bus, QObject *parent = nullptr);

    // Asks the service who it is (a service started on demand starts now);
    // the answer comes as available() or unavailable().
    void probe();
    // Sends one notification; the outcome comes as delivered() or
    // unavailable() (the notification is handed back with the reason).
    void notify(const DesktopNotification &notification);

    int pendingCalls() const { return m_pending; }
    // What the server said it can do; empty until it answered.
    const QStringList &capabilities() const { return m_capabilities; }
    // A notification shown by an earlier run of the program: its click is
    // handed back as key as well.
    void adopt(uint id, const QString &key) { m_keys.insert(id, key); }

Q_SIGNALS:
    void available(const QString &serverName);
    void delivered(const QString &key, uint id);
    // The bus or the service is missing, or the call failed; reason in words.
    void unavailable(const QString &reason, const DesktopNotification &notification);
    // The user clicked the notification (its default action).
    void activated(const QString &key);

private Q_SLOTS:
    // QtDBus takes signal handlers by their normalised signature only.
    void onActionInvoked(uint id, const QString &action);

private:
    QString reasonFor(const QString &errorName, const QString &message) const;
    void fail(const QString &reason, const DesktopNotification &notification);
    void askCapabilities();
    void send(const DesktopNotification &notification);

    QDBusConnection m_bus;
    // Shown notifications by id. Kept after they close: some servers send the
    // close before the click, and a week brings a few hundred at most.
    QHash<uint, QString> m_keys;
    int m_pending = 0;
    // The body's form depends on the server's answer: notifications wait
    // for it.
    enum class Capabilities { Unknown, Asking, Known };
    Capabilities m_capabilitiesState = Capabilities::Unknown;
    QStringList m_capabilities;
    QList<DesktopNotification> m_waiting;
};

} // namespace tidemark
