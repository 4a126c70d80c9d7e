/*
 * Sends notifications to the freedesktop notification service on the bus it was given. A
 * notification waits in m_waiting until the server's capabilities are known, because they decide
 * whether the body is escaped. The capabilities reply then sends every waiting notification. Each
 * asynchronous call raises m_pending and its finished handler lowers it. Outcomes come back as
 * available, delivered or unavailable signals. Delivered ids are kept with their keys, so a later
 * "default" ActionInvoked becomes activated(key).
 */
#include "platform/desktopnotifier.h"

#include "identity/identity.h"

#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>
#include <utility>

namespace tidemark {

namespace {

// The server decides how long a normal notification stays; a critical one
// stays until the user dismisses it.
constexpr int kServerDefaultTimeout = -1;
// Urgency is a uchar so that QtDBus marshals it as a byte.
constexpr uchar kUrgencyNormal = 1;
constexpr uchar kUrgencyCritical = 2;

QString desktopEntryName()
{
    QString id = identity::desktopFileId();
    // Drops the last eight characters, the length of ".desktop" (sizeof counts the terminating
    // null, hence the minus one): "x.desktop" gives "x".
    id.chop(int(sizeof(".desktop") - 1));
    return id;
}

} // namespace

QString DesktopNotifier::serviceName()
{
    return QStringLiteral("org.freedesktop.Notifications");
}

QString DesktopNotifier::objectPath()
{
    return QStringLiteral("/org/freedesktop/Notifications");
}

QString DesktopNotifier::interfaceName()
{
    return QStringLiteral("org.freedesktop.Notifications");
}

QString DesktopNotifier::escapeBody(const QString &text)
{
    QString out;
    out.reserve(text.size());
    // Works character by character, so an ampersand written by an earlier replacement is never
    // escaped again: "a<b & c" becomes "a&lt;b &amp; c".
    for (const QChar c : text) {
        if (c == u'&')
            out += QLatin1String("&amp;");
        else if (c == u'<')
            out += QLatin1String("&lt;");
        else if (c == u'>')
            out += QLatin1String("&gt;");
        else
            out += c;
    }
    return out;
}

QString DesktopNotifier::bodyFor(const QString &text, const QStringList &capabilities)
{
    return capabilities.contains(QLatin1String("body-markup")) ? escapeBody(text) : text;
}

DesktopNotifier::DesktopNotifier(const QDBusConnection &bus, QObject *parent) : QObject(parent), m_bus(bus)
{
    if (!m_bus.isConnected())
        return;
    // Without a connected bus no click handler is installed, and probe and notify report the
    // missing bus instead of calling.
    m_bus.connect(serviceName(), objectPath(), interfaceName(), QStringLiteral("ActionInvoked"), this,
                  SLOT(onActionInvoked(uint, QString)));
}

QString DesktopNotifier::reasonFor(const QString &errorName, const QString &message) const
{
    // The bus test comes first, so a disconnected bus gives this reason whatever error name is
    // passed.
    if (!m_bus.isConnected())
        return QStringLiteral("there is no session bus");
    if (errorName == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown") ||
        errorName == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner"))
        return QStringLiteral("no notification service runs on the session bus");
    if (errorName == QLatin1String("org.freedesktop.DBus.Error.NoReply") ||
        errorName == QLatin1String("org.freedesktop.DBus.Error.Timeout"))
        return QStringLiteral("the notification service did not answer");
    // With no message, the D-Bus error name is shown in parentheses instead.
    if (message.isEmpty())
        return QStringLiteral("the notification service failed (%1)").arg(errorName);
    return QStringLiteral("the notification service failed: %1").arg(message);
}

void DesktopNotifier::fail(const QString &reason, const DesktopNotification &notification)
{
    Q_EMIT unavailable(reason, notification);
}

void DesktopNotifier::probe()
{
    if (!m_bus.isConnected()) {
        // No notification is involved here, so an empty one travels with the reason.
        fail(reasonFor(QString(), QString()), DesktopNotification());
        return;
    }
    const QDBusMessage call = QDBusMessage::createMethodCall(serviceName(), objectPath(), interfaceName(),
                                                             QStringLiteral("GetServerInformation"));
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    ++m_pending;
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *w) {
        w->deleteLater();
        --m_pending;
        // GetServerInformation answers four strings; only the first, the server's name, is passed
        // on.
        const QDBusPendingReply<QString, QString, QString, QString> reply = *w;
        if (reply.isError()) {
            fail(reasonFor(reply.error().name(), reply.error().message()), DesktopNotification());
            return;
        }
        Q_EMIT available(reply.argumentAt<0>());
    });
    // Probing also starts the capabilities question, so notifications sent soon afterwards find it
    // already in flight.
    askCapabilities();
}

void DesktopNotifier::askCapabilities()
{
    // While a question is out (Asking) or answered (Known), no second call is made, and queued
    // notifications share the one answer.
    if (m_capabilitiesState != Capabilities::Unknown)
        return;
    m_capabilitiesState = Capabilities::Asking;
    const QDBusMessage call = QDBusMessage::createMethodCall(serviceName(), objectPath(), interfaceName(),
                                                             QStringLiteral("GetCapabilities"));
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    ++m_pending;
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *w) {
        w->deleteLater();
        const QDBusPendingReply<QStringList> reply = *w;
        // A server that cannot say is taken to read no markup; a failure
        // here is told by the notification itself.
        m_capabilities = reply.isError() ? QStringList() : reply.value();
        // Asked again at the next notification when the service was missing:
        // it may start later.
        m_capabilitiesState = reply.isError() ? Capabilities::Unknown : Capabilities::Known;
        // The queue is taken out and emptied in one step. Every waiting notification is then sent,
        // even after a failed answer: it goes with empty capabilities, so its own Notify call
        // reports any failure.
        const QList<DesktopNotification> waiting = std::exchange(m_waiting, {});
        for (const DesktopNotification &n : waiting)
            send(n);
        // Lowered only after the waiting notifications are sent, which have already raised the
        // count, so pendingCalls never reads zero in between.
        --m_pending;
    });
}

void DesktopNotifier::notify(const DesktopNotification &notification)
{
    if (!m_bus.isConnected()) {
        fail(reasonFor(QString(), QString()), notification);
        return;
    }
    // In the Unknown and Asking states the notification is queued; askCapabilities starts a
    // question only from Unknown.
    if (m_capabilitiesState == Capabilities::Known) {
        send(notification);
        return;
    }
    m_waiting.append(notification);
    askCapabilities();
}

void DesktopNotifier::send(const DesktopNotification &notification)
{
    QVariantMap hints;
    hints.insert(QStringLiteral("urgency"),
                 QVariant::fromValue(notification.critical ? kUrgencyCritical : kUrgencyNormal));
    hints.insert(QStringLiteral("desktop-entry"), desktopEntryName());
    if (!notification.soundName.isEmpty())
        hints.insert(QStringLiteral("sound-name"), notification.soundName);
    // "default" is the click on the notification itself; servers without
    // actions ignore it.
    const QStringList actions{QStringLiteral("default"), QStringLiteral("Show")};

    // Arguments go in the order Notify takes them: application name, id to replace, icon, summary,
    // body, actions, hints and timeout.
    QDBusMessage call = QDBusMessage::createMethodCall(serviceName(), objectPath(), interfaceName(),
                                                       QStringLiteral("Notify"));
    // The summary is plain text by definition: never escaped.
    call << identity::productName() << notification.replacesId << notification.icon << notification.summary
         << bodyFor(notification.body, m_capabilities) << actions << hints << kServerDefaultTimeout;

    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    ++m_pending;
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, notification](QDBusPendingCallWatcher *w) {
                w->deleteLater();
                --m_pending;
                const QDBusPendingReply<uint> reply = *w;
                if (reply.isError()) {
                    fail(reasonFor(reply.error().name(), reply.error().message()), notification);
                    return;
                }
                const uint id = reply.value();
                // When the server hands out an id that is already stored, the new key overwrites
                // the old one, so the click reports the newer notification.
                m_keys.insert(id, notification.key);
                Q_EMIT delivered(notification.key, id);
            });
}

void DesktopNotifier::onActionInvoked(uint id, const QString &action)
{
    const auto found = m_keys.constFind(id);
    // Ids that were not delivered or adopted here are ignored, and so is every action other than
    // the default click.
    if (found == m_keys.constEnd() || action != QLatin1String("default"))
        return;
    Q_EMIT activated(found.value());
}

} // namespace tidemark
