#include "support/httpserver.h"

#include <QFile>
#include <QPointer>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QTcpSocket>
#include <QTimer>

namespace tidemark::test {

namespace {

// A missing certificate or key file ends the run with qFatal, since no TLS test could pass without
// it.
QByteArray tlsFile(const char *name)
{
    QFile f(QStringLiteral(TIDEMARK_TEST_DATA_DIR "/tls/") + QLatin1String(name));
    if (!f.open(QIODevice::ReadOnly))
        qFatal("cannot read the test certificate %s", name);
    return f.readAll();
}

} // namespace

LoopbackHttpServer::LoopbackHttpServer(QObject *parent) : QObject(parent) {}

LoopbackHttpServer::~LoopbackHttpServer() = default;

bool LoopbackHttpServer::start()
{
    // Assigning a new server drops any earlier one, so calling start again listens afresh on a new
    // port, and url() gives http.
    m_server = std::make_unique<QTcpServer>();
    m_tls = false;
    // Emitted once a connection is ready: at once for TCP, after the
    // handshake for TLS.
    connect(m_server.get(), &QTcpServer::pendingConnectionAvailable, this,
            &LoopbackHttpServer::onNewConnection);
    // Port 0 lets the system choose a free port; port() reads it back.
    return m_server->listen(QHostAddress::LocalHost, 0);
}

bool LoopbackHttpServer::startTls()
{
    // The server presents the test certificate and RSA key, and VerifyNone means clients are not
    // asked for a certificate of their own.
    auto server = std::make_unique<QSslServer>();
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificate(certificate());
    tls.setPrivateKey(QSslKey(tlsFile("loopback.key"), QSsl::Rsa));
    tls.setPeerVerifyMode(QSslSocket::VerifyNone);
    server->setSslConfiguration(tls);
    m_server = std::move(server);
    m_tls = true;
    connect(m_server.get(), &QTcpServer::pendingConnectionAvailable, this,
            &LoopbackHttpServer::onNewConnection);
    return m_server->listen(QHostAddress::LocalHost, 0);
}

QSslCertificate LoopbackHttpServer::certificate()
{
    // Reads the same certificate file the TLS server presents, so a client can be given it to
    // trust.
    return QSslCertificate(tlsFile("loopback.crt"));
}

quint16 LoopbackHttpServer::port() const
{
    // Gives 0 before start() or startTls() has made a server.
    return m_server ? m_server->serverPort() : 0;
}

QUrl LoopbackHttpServer::url(const QString &path) const
{
    return QUrl(QStringLiteral("%1://127.0.0.1:%2%3")
                    .arg(QLatin1String(m_tls ? "https" : "http"))
                    .arg(port())
                    .arg(path));
}

void LoopbackHttpServer::setResponse(const QString &path, const HttpResponse &response)
{
    // Replaces any response already set for the same path.
    m_responses.insert(path, response);
}

int LoopbackHttpServer::requestCount(const QString &path) const
{
    // A path never requested gives 0.
    return m_counts.value(path);
}

QList<QByteArray> LoopbackHttpServer::requestHeaders(const QString &path) const
{
    return m_headers.value(path);
}

quint16 LoopbackHttpServer::closedPort()
{
    // Listens on a free port and closes it at once, returning a port number that nothing listens
    // on just then.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

void LoopbackHttpServer::onNewConnection()
{
    // Drains every pending connection, since one signal may stand for several.
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        // The buffer and served count belong to a single connection; shared_ptr keeps them alive
        // for as long as the reader lambda that holds them.
        auto buffer = std::make_shared<QByteArray>();
        auto served = std::make_shared<int>(0);
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        const auto readRequest = [this, socket, buffer, served] {
            buffer->append(socket->readAll());
            // Only the head matters: once the blank line is seen the head is taken and the buffer
            // cleared, so any bytes that came after it in the same read are dropped.
            const int end = buffer->indexOf("\r\n\r\n");
            if (end < 0)
                return;
            const QByteArray request = buffer->left(end + 4);
            buffer->clear();
            const QString path = take(request);
            // With m_closesReused, the first request on a connection is served; a later one is
            // still counted by take() but answered by closing the socket.
            if (m_closesReused && (*served)++ > 0) {
                socket->disconnectFromHost();
                return;
            }
            serve(socket, path);
        };
        // Using this as the context disconnects the reader when the server object goes away.
        connect(socket, &QTcpSocket::readyRead, this, readRequest);
        // Over TLS the request may have come with the end of the handshake.
        if (socket->bytesAvailable() > 0)
            readRequest();
    }
}

QString LoopbackHttpServer::take(const QByteArray &request)
{
    // From "GET /a.xml?x=1 HTTP/1.1" the target is the second field, and QUrl keeps only "/a.xml";
    // a request line without a target gives an empty path.
    const QList<QByteArray> requestLine = request.left(request.indexOf("\r\n")).split(' ');
    const QString target = requestLine.size() > 1 ? QString::fromLatin1(requestLine.at(1)) : QString();
    const QString path = QUrl(target).path();
    // The raw head, request line included, is stored so tests can check the headers a client sent.
    m_counts[path] += 1;
    m_headers[path].append(request);
    return path;
}

namespace {

QByteArray chunk(const QByteArray &bytes)
{
    // Frames bytes as one HTTP chunk: a 5-byte body becomes "5\r\n", the bytes, then "\r\n".
    return QByteArray::number(bytes.size(), 16) + "\r\n" + bytes + "\r\n";
}

// Keeps the client's socket fed with chunks of body until it goes away.
void sendEndlessly(QTcpSocket *socket, const QByteArray &body)
{
    // An empty body is replaced by 64 KiB of 'a' per chunk; no closing zero-size chunk is ever
    // sent.
    const QByteArray piece = chunk(body.isEmpty() ? QByteArray(64 * 1024, 'a') : body);
    QPointer<QTcpSocket> guard(socket);
    // Keeps up to 256 KiB queued and refills on every bytesWritten; the QPointer stops the writes
    // once the socket is deleted or no longer connected.
    const auto topUp = [guard, piece] {
        while (guard && guard->state() == QAbstractSocket::ConnectedState &&
               guard->bytesToWrite() < 256 * 1024)
            guard->write(piece);
    };
    QObject::connect(socket, &QTcpSocket::bytesWritten, socket, topUp);
    topUp();
}

} // namespace

void LoopbackHttpServer::serve(QTcpSocket *socket, const QString &path)
{
    HttpResponse r;
    // Any path without a response set gets a 404 with a small HTML body.
    if (m_responses.contains(path)) {
        r = m_responses.value(path);
    } else {
        r.status = 404;
        r.reason = "Not Found";
        r.body = "<html><body>Not Found</body></html>";
    }

    // Closes the connection without sending a single byte.
    if (r.hangUp) {
        socket->disconnectFromHost();
        return;
    }
    QByteArray head = "HTTP/1.1 " + QByteArray::number(r.status) + ' ' + r.reason + "\r\n";
    for (const auto &h : r.headers)
        head += h.first + ": " + h.second + "\r\n";
    if (r.endlessChunked) {
        // The endless stream sends the configured headers plus chunked encoding and Connection:
        // close; Content-Length, keepAlive and the cut and stall settings are not used.
        socket->write(head + "Transfer-Encoding: chunked\r\nConnection: close\r\n\r\n");
        sendEndlessly(socket, r.body);
        return;
    }
    // The length comes from the whole body before any cut or stall, so a shortened body falls
    // short of the length announced.
    if (r.sendContentLength)
        head += "Content-Length: " + QByteArray::number(r.body.size()) + "\r\n";
    // A keep-alive reply adds no Connection header and leaves the socket open after the body.
    head += r.keepAlive ? QByteArray("\r\n") : QByteArray("Connection: close\r\n\r\n");

    QByteArray body = r.body;
    bool closeAfter = !r.keepAlive;
    // A cut sends only the first bytes and then closes, unless keepAlive is set; a stall sends the
    // first bytes and leaves the connection open with nothing more to follow.
    if (r.cutAfterBytes >= 0)
        body = body.left(r.cutAfterBytes);
    if (r.stallAfterBytes >= 0) {
        body = body.left(r.stallAfterBytes);
        closeAfter = false;
    }

    QPointer<QTcpSocket> guard(socket);
    // Captures everything by value so it can run later after a delay; the guard skips the send if
    // the socket has been deleted by then.
    auto sendAll = [guard, head, body, r, closeAfter]() {
        if (!guard)
            return;
        guard->write(head);
        // Without a chunk size, or with an empty body, everything is written at once.
        if (r.chunkSize <= 0 || body.isEmpty()) {
            guard->write(body);
            guard->flush();
            if (closeAfter)
                guard->disconnectFromHost();
            return;
        }
        // Pieces with pauses between them: a slow transfer that completes.
        auto offset = std::make_shared<int>(0);
        // Parented to the socket, the timer goes away with it; each tick writes the next piece, so
        // a 10-byte body with chunkSize 4 goes out as 4, 4 and 2 bytes before the timer stops.
        auto *timer = new QTimer(guard);
        timer->setInterval(r.chunkDelayMs);
        QObject::connect(timer, &QTimer::timeout, guard, [guard, timer, offset, body, r, closeAfter] {
            if (!guard)
                return;
            guard->write(body.mid(*offset, r.chunkSize));
            guard->flush();
            *offset += r.chunkSize;
            if (*offset >= body.size()) {
                timer->stop();
                timer->deleteLater();
                if (closeAfter)
                    guard->disconnectFromHost();
            }
        });
        timer->start();
    };
    // The socket is the context, so a delayed send is dropped if the socket is deleted first.
    if (r.initialDelayMs > 0)
        QTimer::singleShot(r.initialDelayMs, socket, sendAll);
    else
        sendAll();
}

} // namespace tidemark::test
