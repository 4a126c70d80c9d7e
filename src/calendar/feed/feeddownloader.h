// Fetches one feed address at a time, always fresh from the network.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSslCertificate>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

namespace tidemark {

class ClockAlarm;
class RequestLimiter;

// What a saved copy knows of its version on the server; sent so the server
// can answer 304 Not Modified instead of the whole feed.
struct FeedValidators
{
    QByteArray etag;
    QByteArray lastModified;
    bool isEmpty() const { return etag.isEmpty() && lastModified.isEmpty(); }
};

struct FeedDownloadResult
{
    QString address; // as requested
    bool ok = false;
    QByteArray bytes; // the whole body when ok
    QString reason;   // when failed, in our own words: "host not found",
                      // "server answered 429 Too Many Requests", ...
    // The server's answer, where one came: its status and the headers the
    // calendar keeps (validators) or obeys (Retry-After).
    int status = 0;
    QByteArray etag;
    QByteArray lastModified;
    QByteArray retryAfter;
    // The hop that gave the answer: the address, or where it redirected.
    QUrl answeredBy;
    // 304 to a request with validators: the saved copy is still current
    // (ok stays false: there are no new bytes).
    bool notModified = false;
    // "Download failed: <reason> (<address>)"
    QString failureStatus() const;
};

// Reads a local feed file: regular files only (never a device or a pipe that
// could be read for ever), at most maxBytes, and never a week cut short
// (cutShortWeek). On failure, reason says why in the words of
// FeedDownloadResult.
bool readFeedFile(const QString &path, qint64 maxBytes, QByteArray *bytes, QString *reason);

// True when the raw bytes open <weeklyevents> and never close it: the end of
// the week never came. Judged on the bytes, not on their text, which ends at
// the first NUL.
bool cutShortWeek(const QByteArray &bytes);

class FeedDownloader : public QObject
{
    Q_OBJECT
public:
    static constexpr qint64 kDefaultMaxBytes = qint64(32) * 1024 * 1024;

    explicit FeedDownloader(QObject *parent = nullptr);
    ~FeedDownloader() override;

    // A transfer that receives nothing for this long fails (default 30 s).
    void setStallTimeout(int msecs);
    // A transfer that has not completed this long after it began fails,
    // however steadily it trickles in (default 120 s).
    void setTotalTimeout(int msecs);
    // A larger answer fails, naming the size (default 32 MiB).
    void setMaxBytes(qint64 bytes);
    // How much of an answer the network may hold before it is read.
    static constexpr qint64 kReadBufferBytes = 256 * 1024;

    // Abandons a pending download, then fetches address (http, https or file).
    // An empty or malformed address, or a host under .invalid, fails at once
    // (still reported through finished(), from the event loop).
    void request(const QString &address);
    // The same, asking the server only for a newer version than validators name.
    void request(const QString &address, const FeedValidators &validators);
    void abandon();

    // Web requests go through limiter (not owned; may be shared by several
    // downloaders): every request sent counts against its host (each
    // redirect hop, each resend), and one that would ask its host too often
    // waits for its slot (deferred). A 429 is only reported (status,
    // retryAfter, answeredBy): what to make of it is the caller's. None: no
    // limit.
    void setLimiter(RequestLimiter *limiter) { m_limiter = limiter; }
    RequestLimiter *limiter() const { return m_limiter; }
    // When the pending request waits for its slot, the instant it will start.
    QDateTime deferredUntil() const;
    bool isPending() const;

    // Authorities this downloader trusts besides the system's, for its own
    // requests only (a test's loopback server).
    void setExtraCaCertificates(const QList<QSslCertificate> &certificates);

    int totalTimeout() const { return m_totalMsecs; }
    qint64 maxBytes() const { return m_maxBytes; }

Q_SIGNALS:
    // Once per request that was not abandoned, on the GUI thread.
    void finished(const tidemark::FeedDownloadResult &result);
    // The request, or one of its redirect hops, waits for the limiter and
    // starts at runsAt.
    void deferred(const QDateTime &runsAt);
    // A request or hop that waited for its slot has been sent.
    void started();

private:
    // Sends url (the address or a redirect hop) when its host has a slot.
    void startWhenAllowed(const QUrl &url);
    void sendRequest(const QUrl &url);
    void onRequestSent();
    void readFile(const QString &path, quint64 generation);
    void onReadyRead();
    void onReplyFinished();
    void followRedirect(const QUrl &location);
    void onStalled();
    void onTotalTimeout();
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
    QTimer *m_totalTimer = nullptr;
    QList<QSslCertificate> m_extraCaCertificates;
    QByteArray m_buffer;
    // The address of the hop being fetched: a redirect is judged against the
    // hop that answered with it, not against where the reply now points.
    QUrl m_hop;
    int m_redirects = 0;
    // How often the network layer sent the current hop: it sends again,
    // unasked, when a connection closes before any answer.
    int m_sends = 0;
    QString m_address;
    quint64 m_generation = 0;
    bool m_pending = false;
    int m_stallMsecs = 30000;
    int m_totalMsecs = 120000;
    qint64 m_maxBytes = kDefaultMaxBytes;

    RequestLimiter *m_limiter = nullptr;
    ClockAlarm *m_slotAlarm = nullptr;
    QUrl m_waitingUrl;
    FeedValidators m_validators;
    FeedDownloadResult m_answer; // status and headers of the reply
};

} // namespace tidemark
