#include "platform/windowchannel.h"

#include "platform/runtimefolder.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>
#include <sys/socket.h>
#include <unistd.h>

namespace tidemark {

namespace {

const QByteArray kCloseRequest = QByteArrayLiteral("close\n");
constexpr int kConnectWaitMs = 500;
constexpr int kRetryIntervalMs = 200;
constexpr int kRetries = 25; // about five seconds for an older window to go

// The socket file is the user's alone already; the peer's credentials make
// sure of it even where the runtime folder is a shared fallback.
bool peerIsThisUser(QLocalSocket *socket)
{
#ifdef SO_PEERCRED
    ucred credentials{};
    socklen_t length = sizeof credentials;
    if (getsockopt(static_cast<int>(socket->socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &credentials,
                   &length) != 0)
        return false;
    return credentials.uid == getuid();
#else
    Q_UNUSED(socket);
    return true;
#endif
}

bool someoneListens(const QString &path)
{
    QLocalSocket probe;
    probe.connectToServer(path);
    const bool live = probe.waitForConnected(kConnectWaitMs);
    probe.abort();
    return live;
}

} // namespace

WindowChannel::WindowChannel(QObject *parent) : QObject(parent), m_retryTimer(new QTimer(this))
{
    m_retryTimer->setInterval(kRetryIntervalMs);
    connect(m_retryTimer, &QTimer::timeout, this, &WindowChannel::retry);
}

WindowChannel::~WindowChannel()
{
    stopListening();
}

QString WindowChannel::socketPath(const QString &caption, QString *why)
{
    const QString folder = runtimeFolder(why);
    if (folder.isEmpty())
        return QString();
    const QByteArray uid = QByteArray::number(static_cast<qulonglong>(getuid()));
    const QByteArray hash =
        QCryptographicHash::hash(QByteArray(uid + '\n' + caption.toUtf8()), QCryptographicHash::Sha256)
            .toHex()
            .left(24);
    // Kept short: a socket path has room for about a hundred bytes.
    return folder + QStringLiteral("/tidemark-w") + QString::fromLatin1(uid) + QLatin1Char('-') +
           QString::fromLatin1(hash);
}

bool WindowChannel::isListening() const
{
    return m_server && m_server->isListening();
}

bool WindowChannel::listen(const QString &caption)
{
    if (isListening() && m_caption == caption)
        return true;
    stopListening();
    m_caption = caption;
    switch (tryListen(false)) {
    case Attempt::Listening:
        return true;
    case Attempt::NameHeld:
        m_retriesLeft = kRetries;
        m_retryTimer->start();
        return false;
    case Attempt::Failed:
        break;
    }
    return false;
}

WindowChannel::Attempt WindowChannel::tryListen(bool takeOver)
{
    const QString path = socketPath(m_caption);
    // Without a folder of this user's own the channel stays off: other
    // copies cannot ask this window to close, nothing worse.
    if (path.isEmpty())
        return Attempt::Failed;
    // Qt creates a user-only socket beside the name and renames it over
    // whatever is there, so a live holder has to be looked for first. A live
    // holder removes its file itself when it goes; taking the name from under
    // it would make it delete ours later.
    if (!takeOver && QFileInfo::exists(path) && someoneListens(path))
        return Attempt::NameHeld;
    QLocalServer::removeServer(path);
    auto *server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(path)) {
        delete server;
        return Attempt::Failed;
    }
    m_server = server;
    connect(m_server, &QLocalServer::newConnection, this, &WindowChannel::onNewConnection);
    return Attempt::Listening;
}

void WindowChannel::retry()
{
    const bool lastTry = --m_retriesLeft <= 0;
    if (tryListen(lastTry) != Attempt::NameHeld || lastTry)
        m_retryTimer->stop();
}

void WindowChannel::stopListening()
{
    m_retryTimer->stop();
    m_caption.clear();
    if (!m_server)
        return;
    m_server->close(); // removes the socket file
    delete m_server;
    m_server = nullptr;
}

void WindowChannel::onNewConnection()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!peerIsThisUser(socket)) {
            socket->abort();
            continue;
        }
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (!socket->canReadLine()) {
                if (socket->bytesAvailable() > kCloseRequest.size())
                    socket->abort(); // not our protocol
                return;
            }
            const QByteArray line = socket->readLine();
            socket->disconnectFromServer();
            if (line == kCloseRequest)
                Q_EMIT closeRequested();
        });
    }
}

bool WindowChannel::askToClose(const QString &caption)
{
    const QString path = socketPath(caption);
    if (path.isEmpty())
        return false;
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(kConnectWaitMs))
        return false;
    socket.write(kCloseRequest);
    const bool sent = socket.waitForBytesWritten(kConnectWaitMs) || socket.bytesToWrite() == 0;
    socket.disconnectFromServer();
    return sent;
}

} // namespace tidemark
