// Fetches one feed address at a time, always fresh from the network.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;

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

Q_SIGNALS:
    // Once per request that was not abandoned, on the GUI thread.
    void finished(const tidemark::FeedDownloadResult &result);
};

} // namespace tidemark
