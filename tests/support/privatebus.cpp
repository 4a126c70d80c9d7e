/*
 * Starts a private D-Bus session bus and puts a recording notification service on it. PrivateBus
 * writes a bus config into its temporary folder, runs dbus-daemon on it in the foreground and
 * takes the first line the daemon prints as the bus address; isRunning() is true only once that
 * address is known. connect() opens connections under names it remembers, so the destructor can
 * drop them before ending the daemon. RecordingNotificationServer exports its public slots at the
 * notification path, takes the service name on a connection from connect(), and stores each Notify
 * call with a fresh id and the program's clock.
 */
#include "support/privatebus.h"

#include "platform/clock.h"

#include <QDBusMessage>
#include <QFile>

namespace tidemark::test {

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");

// A session bus that starts no service on demand: a notification daemon
// installed on the machine must never answer for the test's own service.
QByteArray busConfig(const QString &socketDir)
{
    // The daemon picks its own socket name inside socketDir, so the address it prints depends on
    // that folder, which the header keeps short.
    return QByteArrayLiteral(
               "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
               " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
               "<busconfig>\n  <type>session</type>\n  <listen>unix:dir=") +
           socketDir.toUtf8() +
           QByteArrayLiteral("</listen>\n  <auth>EXTERNAL</auth>\n"
                             "  <policy context=\"default\">\n"
                             "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                             "    <allow eavesdrop=\"true\"/>\n    <allow own=\"*\"/>\n"
                             "  </policy>\n</busconfig>\n");
}

} // namespace

PrivateBus::PrivateBus()
{
    const QString config = m_dir.path() + QStringLiteral("/bus.conf");
    QFile file(config);
    // On failure only m_error is set; m_address stays empty, so isRunning() reports false and the
    // daemon is never started.
    if (!file.open(QIODevice::WriteOnly) || file.write(busConfig(m_socketDir.path())) < 0) {
        m_error = QStringLiteral("cannot write ") + config;
        return;
    }
    file.close();
    // Keeping stderr apart means nothing but the address line reaches stdout, and stderr is still
    // there to explain a missing address.
    m_daemon.setProcessChannelMode(QProcess::SeparateChannels);
    m_daemon.start(QStringLiteral("dbus-daemon"),
                   {QStringLiteral("--config-file=") + config, QStringLiteral("--print-address=1"),
                    QStringLiteral("--nofork")});
    if (!m_daemon.waitForStarted(5000)) {
        m_error = QStringLiteral("dbus-daemon did not start: ") + m_daemon.errorString();
        return;
    }
    // The address is the first line the daemon prints once it listens.
    QByteArray line;
    // Collects output until a full line has arrived; it stops early if the daemon exits or 5 s
    // pass with nothing to read.
    while (!line.contains('\n') && m_daemon.state() == QProcess::Running) {
        if (!m_daemon.waitForReadyRead(5000))
            break;
        line += m_daemon.readAllStandardOutput();
    }
    // trimmed() drops the newline; an empty result means no address was printed, and the daemon's
    // stderr becomes the error text.
    m_address = QString::fromUtf8(line).trimmed();
    if (m_address.isEmpty())
        m_error = QStringLiteral("dbus-daemon printed no address: ") +
                  QString::fromUtf8(m_daemon.readAllStandardError());
}

PrivateBus::~PrivateBus()
{
    // Closes every connection handed out by connect() before the daemon goes, so none is left
    // pointing at a dead bus.
    for (const QString &name : std::as_const(m_connections))
        QDBusConnection::disconnectFromBus(name);
    // Asks the daemon to terminate first, and kills it only if it has not ended within 5 s.
    if (m_daemon.state() != QProcess::NotRunning) {
        m_daemon.terminate();
        if (!m_daemon.waitForFinished(5000)) {
            m_daemon.kill();
            m_daemon.waitForFinished(5000);
        }
    }
}

QDBusConnection PrivateBus::connect(const QString &purpose)
{
    // The counter is shared by every PrivateBus in the process, so names never repeat:
    // connect("client") twice gives test-client-1 and then test-client-2, and each call opens a
    // new connection instead of reusing one by name.
    static int serial = 0;
    const QString name = QStringLiteral("test-%1-%2").arg(purpose).arg(++serial);
    m_connections.append(name);
    return QDBusConnection::connectToBus(m_address, name);
}

RecordingNotificationServer::RecordingNotificationServer(const QDBusConnection &connection, QObject *parent)
    : QObject(parent), m_connection(connection)
{
    // The service name is requested only if the object could be exported; if either step fails,
    // m_registered stays false and the destructor unregisters nothing.
    m_registered = m_connection.registerObject(kPath, this, QDBusConnection::ExportAllSlots) &&
                   m_connection.registerService(kService);
}

RecordingNotificationServer::~RecordingNotificationServer()
{
    if (m_registered) {
        m_connection.unregisterService(kService);
        m_connection.unregisterObject(kPath);
    }
}

QStringList RecordingNotificationServer::summaries() const
{
    QStringList out;
    for (const NotifyCall &call : calls)
        out.append(call.summary);
    return out;
}

void RecordingNotificationServer::invokeAction(uint id, const QString &action)
{
    // Sends ActionInvoked and then NotificationClosed for the same id, in that order, from the
    // notification path and interface.
    QDBusMessage signal = QDBusMessage::createSignal(kPath, kService, QStringLiteral("ActionInvoked"));
    signal << id << action;
    m_connection.send(signal);
    QDBusMessage closed = QDBusMessage::createSignal(kPath, kService, QStringLiteral("NotificationClosed"));
    closed << id << uint(2);
    m_connection.send(closed);
}

uint RecordingNotificationServer::Notify(const QString &app_name, uint replaces_id, const QString &app_icon,
                                         const QString &summary, const QString &body,
                                         const QStringList &actions, const QVariantMap &hints,
                                         int expire_timeout)
{
    // Ids count up from 1 whatever replaces_id says, so the first call gets 1 and the second 2,
    // even if the second one replaces the first.
    NotifyCall call{app_name, replaces_id, app_icon,       summary,    body,
                    actions,  hints,       expire_timeout, m_nextId++, Clock::now()};
    calls.append(call);
    return call.id;
}

// Over D-Bus the return value is the first reply argument and the three out parameters follow it.
QString RecordingNotificationServer::GetServerInformation(QString &vendor, QString &version,
                                                          QString &spec_version)
{
    vendor = QStringLiteral("tidemark tests");
    version = QStringLiteral("1");
    spec_version = QStringLiteral("1.2");
    return QStringLiteral("recorder");
}

QStringList RecordingNotificationServer::GetCapabilities()
{
    // The count goes up on every call, and the answer is whatever capabilities holds at that
    // moment, so a test can change it between calls.
    ++capabilitiesAsked;
    return capabilities;
}

void RecordingNotificationServer::CloseNotification(uint id)
{
    // Closing is accepted and ignored: no call is recorded and no signal is sent.
    Q_UNUSED(id);
}

} // namespace tidemark::test
