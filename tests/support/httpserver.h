// A small HTTP/1.1 server on 127.0.0.1 for tests: serves a body with a status,
// slowly, in pieces, cut short, stalled, or not at all, over plain TCP or TLS.
// It runs in the test's own event loop.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSslCertificate>
#include <QTcpServer>
#include <QUrl>
#include <memory>

class QTcpSocket;

namespace tidemark::test {

struct HttpResponse
{
    int status = 200;
    QByteArray reason = "OK";
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;
    bool sendContentLength = true;
    // Sends the body in pieces of this many bytes, pausing between them.
    int chunkSize = 0;
    int chunkDelayMs = 0;
    // Delays the whole answer.
    int initialDelayMs = 0;
    // Announces the full length but sends only this many bytes, then closes.
    int cutAfterBytes = -1;
    // Announces the full length, sends this many bytes, then goes silent
    // (keeps the connection open and sends nothing more).
    int stallAfterBytes = -1;
    // Sends the body in chunked encoding, then more chunks of it for ever,
    // as fast as the client takes them.
    bool endlessChunked = false;
    // Closes the connection without a word of answer.
    bool hangUp = false;
    // Answers without "Connection: close" and keeps the connection open for
    // the client's next request.
    bool keepAlive = false;
};

// An answer with the fields a test names most often; set the others on the
// result.
inline HttpResponse answer(int status, const QByteArray &reason, const QByteArray &body = {},
                           const QList<QPair<QByteArray, QByteArray>> &headers = {})
{
    return HttpResponse{.status = status, .reason = reason, .body = body, .headers = headers};
}

class LoopbackHttpServer : public QObject
{
    Q_OBJECT
public:
    explicit LoopbackHttpServer(QObject *parent = nullptr);
    ~LoopbackHttpServer() override;

    // Starts listening on 127.0.0.1 with a free port.
    bool start();
    // The same, answering over TLS with the tests' own certificate for
    // 127.0.0.1 (tests/data/tls), which no client trusts unless told to.
    bool startTls();
    quint16 port() const;
    // http://127.0.0.1:PORT + path (https:// over TLS)
    QUrl url(const QString &path) const;

    // The certificate startTls() answers with: a client that should trust
    // the server adds it to its own authorities.
    static QSslCertificate certificate();

    void setResponse(const QString &path, const HttpResponse &response);
    // A request that comes on a connection which already served one is
    // counted, then the connection closes unanswered: a server's idle
    // time-out meeting the client's reuse.
    void setClosesReusedConnections(bool closes) { m_closesReused = closes; }
    // Paths without a response get 404.
    int requestCount(const QString &path) const;
    QList<QByteArray> requestHeaders(const QString &path) const; // raw header blocks

    // A port on which nothing listens (connections are refused).
    static quint16 closedPort();

private:
    void onNewConnection();
    // Counts the request and returns its path.
    QString take(const QByteArray &request);
    void serve(QTcpSocket *socket, const QString &path);

    std::unique_ptr<QTcpServer> m_server;
    bool m_tls = false;
    bool m_closesReused = false;
    QHash<QString, HttpResponse> m_responses;
    QHash<QString, int> m_counts;
    QHash<QString, QList<QByteArray>> m_headers;
};

} // namespace tidemark::test
