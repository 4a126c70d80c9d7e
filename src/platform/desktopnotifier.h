// The desktop's own notifications: the freedesktop notification service on a
// D-Bus session bus, which the caller hands over (tests join a private bus).
#pragma once

#include <QDBusConnection>
#include <QHash>
#include <QObject>
#include <QString>

class QDBusPendingCallWatcher;

namespace tidemark {

struct DesktopNotification
{
    QString summary; // plain text, shown as given
    QString body;    // plain text; escaped before it travels, since servers may read markup
    QString icon;    // an icon-theme name or a file:// address
    bool critical = false;
    QString soundName; // empty: no sound hint
    // Handed back by activated(); the notifier does not read it.
    QString key;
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

    explicit DesktopNotifier(const QDBusConnection &bus, QObject *parent = nullptr);

    // Asks the service who it is (a service started on demand starts now);
    // the answer comes as available() or unavailable().
    void probe();
    // Sends one notification; the outcome comes as delivered() or
    // unavailable() (the notification is handed back with the reason).
    void notify(const DesktopNotification &notification);

    int pendingCalls() const { return m_pending; }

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

    QDBusConnection m_bus;
    // Shown notifications by id. Kept after they close: some servers send the
    // close before the click, and a week brings a few hundred at most.
    QHash<uint, QString> m_keys;
    int m_pending = 0;
};

} // namespace tidemark
