// Fetches one feed address at a time, always fresh from the network.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

namespace tidemark {

struct FeedDownloadResult
{
    QString address;  // as requested
    bool ok = false;
    QByteArray bytes; // the whole body when ok
    QString reason;   // when failed, in our own words: "host not found",
                      // "server answered 429 Too Many Requests", ...
    // "Download failed: <reason> (<address>)"
    QString failureStatus() const;
};

class FeedDownloader : public QObject
{
    Q_OBJECT
public:
    explicit FeedDownloader(QObject *parent = nullptr);
    ~FeedDownloader() override;

    // A transfer that receives nothing for this long fails (default 30 s).
    void setStallTimeout(int msecs);
    // A larger answer fails, naming the size (default 32 MiB).
    void setMaxBytes(qint64 bytes);

    // Abandons a pending download, then fetches address (http, https or file).
    // An empty or malformed address, or a host under .invalid, fails at once
    // (still reported through finished(), from the event loop).
    void request(const QString &address);
    void abandon();
    bool isPending() const;

    int stallTimeout() const { return m_stallMsecs; }
    qint64 maxBytes() const { return m_maxBytes; }

Q_SIGNALS:
    // Once per request that was not abandoned, on the GUI thread.
    void finished(const tidemark::FeedDownloadResult &result);

private:
    void startHttp(const QUrl &url);
    void readFile(const QString &path, quint64 generation);
    void onReadyRead();
    void onReplyFinished();
    void onRedirected(const QUrl &target);
    void onStalled();
    bool takeAvailable();
    void succeed();
    void fail(const QString &reason);
    // Fails from the event loop, so the caller of request() always hears back
    // after it returns.
    void failLater(const QString &reason);
    void finish(FeedDownloadResult result);
    void dropReply();

    QNetworkAccessManager *m_manager = nullptr;
    QPointer<QNetworkReply> m_reply;
    QTimer *m_stallTimer = nullptr;
    QByteArray m_buffer;
    QString m_address;
    quint64 m_generation = 0;
    bool m_pending = false;
    int m_stallMsecs = 30000;
    qint64 m_maxBytes = qint64(32) * 1024 * 1024;
};

} // namespace tidemark
