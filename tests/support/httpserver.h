// A small HTTP/1.1 server on 127.0.0.1 for tests: serves a body with a status,
// slowly, in pieces, cut short, stalled, or not at all. It runs in the test's
// own event loop.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QTcpServer>
#include <QUrl>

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
};

class LoopbackHttpServer : public QObject
{
    Q_OBJECT
public:
    explicit LoopbackHttpServer(QObject *parent = nullptr);
    ~LoopbackHttpServer() override;

    // Starts listening on 127.0.0.1 with a free port.
    bool start();
    quint16 port() const;
    // http://127.0.0.1:PORT + path
    QUrl url(const QString &path) const;

    void setResponse(const QString &path, const HttpResponse &response);
    // Paths without a response get 404.
    int requestCount(const QString &path) const;
    QList<QByteArray> requestHeaders(const QString &path) const; // raw header blocks

    // A port on which nothing listens (connections are refused).
    static quint16 closedPort();

private:
    void onNewConnection();
    void serve(QTcpSocket *socket, const QByteArray &request);

    QTcpServer m_server;
    QHash<QString, HttpResponse> m_responses;
    QHash<QString, int> m_counts;
    QHash<QString, QList<QByteArray>> m_headers;
};

} // namespace tidemark::test
