#include "calendar/feed/feeddownloader.h"

#include "calendar/feed/requestlimiter.h"
#include "platform/clock.h"
#include "platform/clockalarm.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QTimer>
#include <utility>

namespace tidemark {

namespace {

QString sizeText(qint64 bytes)
{
    constexpr qint64 kib = 1024;
    constexpr qint64 mib = kib * 1024;
    if (bytes >= mib && bytes % mib == 0)
        return QString::number(bytes / mib) + QStringLiteral(" MiB");
    if (bytes >= kib && bytes % kib == 0)
        return QString::number(bytes / kib) + QStringLiteral(" KiB");
    return QString::number(bytes) + QStringLiteral(" bytes");
}

QString durationText(int msecs)
{
    if (msecs % 1000 == 0)
        return QString::number(msecs / 1000) +
               (msecs == 1000 ? QStringLiteral(" second") : QStringLiteral(" seconds"));
    return QString::number(msecs) + QStringLiteral(" milliseconds");
}

QString tooLarge(qint64 limit, const QString &size)
{
    return QStringLiteral("answer larger than ") + sizeText(limit) + QStringLiteral(" (") + size +
           QLatin1Char(')');
}

// Our own words for the statuses a feed server is likely to answer; the
// server's reason phrase is never shown.
QString statusText(int status)
{
    static const QHash<int, QString> phrases = {
        {300, QStringLiteral("Multiple Choices")},
        {301, QStringLiteral("Moved Permanently")},
        {302, QStringLiteral("Found")},
        {303, QStringLiteral("See Other")},
        {304, QStringLiteral("Not Modified")},
        {307, QStringLiteral("Temporary Redirect")},
        {308, QStringLiteral("Permanent Redirect")},
        {400, QStringLiteral("Bad Request")},
        {401, QStringLiteral("Unauthorized")},
        {403, QStringLiteral("Forbidden")},
        {404, QStringLiteral("Not Found")},
        {405, QStringLiteral("Method Not Allowed")},
        {408, QStringLiteral("Request Timeout")},
        {410, QStringLiteral("Gone")},
        {429, QStringLiteral("Too Many Requests")},
        {500, QStringLiteral("Internal Server Error")},
        {501, QStringLiteral("Not Implemented")},
        {502, QStringLiteral("Bad Gateway")},
        {503, QStringLiteral("Service Unavailable")},
        {504, QStringLiteral("Gateway Timeout")},
    };
    const QString phrase = phrases.value(status);
    return QStringLiteral("server answered ") + QString::number(status) +
           (phrase.isEmpty() ? QString() : QLatin1Char(' ') + phrase);
}

// Names under the reserved .invalid domain never resolve; asking a name
// server about them would only tell it what we look for.
bool isReservedInvalidHost(const QUrl &url)
{
    QString host = url.host().toLower();
    while (host.endsWith(QLatin1Char('.')))
        host.chop(1);
    return host == QLatin1String("invalid") || host.endsWith(QLatin1String(".invalid"));
}

bool isWebScheme(const QString &scheme)
{
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

const QString kNotAnAddress = QStringLiteral("the address is not a valid http, https or file address");

// As many hops as browsers allow; a loop ends here.
constexpr int kMaxRedirects = 10;

const QString kCutShort = QStringLiteral("the calendar was cut short");

QString closedEarly(qint64 received, qint64 announced)
{
    return kCutShort + QStringLiteral(" (the connection closed after ") + QString::number(received) +
           (announced >= 0 ? QStringLiteral(" of ") + QString::number(announced) : QString()) +
           QStringLiteral(" bytes)");
}

const QString kNoClosingTag = kCutShort + QStringLiteral(" (its closing </weeklyevents> tag never came)");

// The network layer reads a header past its own limits as no header at all
// (and then reads the body to the connection's end, which a kept-alive
// connection never reaches): a status without a single header line.
const QString kHeaderUnread = QStringLiteral("the server's answer header is too large or malformed");

bool headerUnread(const QNetworkReply *reply)
{
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid() &&
           reply->rawHeaderList().isEmpty();
}

bool endsTagName(char c)
{
    return c == '>' || c == '/' || c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

} // namespace

bool readFeedFile(const QString &path, qint64 maxBytes, QByteArray *bytes, QString *reason)
{
    const QFileInfo info(path);
    if (!info.exists()) {
        *reason = QStringLiteral("file not found");
        return false;
    }
    if (info.isDir()) {
        *reason = QStringLiteral("the address names a folder, not a file");
        return false;
    }
    if (!info.isFile()) {
        *reason = QStringLiteral("not a regular file");
        return false;
    }
    if (info.size() > maxBytes) {
        *reason = tooLarge(maxBytes, QString::number(info.size()) + QStringLiteral(" bytes"));
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *reason = QStringLiteral("the file cannot be read (") + file.errorString() + QLatin1Char(')');
        return false;
    }
    // The file may have grown since it was measured.
    *bytes = file.read(maxBytes + 1);
    if (bytes->size() > maxBytes) {
        bytes->clear();
        *reason = tooLarge(maxBytes, QStringLiteral("more than ") + sizeText(maxBytes));
        return false;
    }
    if (file.error() != QFileDevice::NoError) {
        bytes->clear();
        *reason = QStringLiteral("the file cannot be read (") + file.errorString() + QLatin1Char(')');
        return false;
    }
    if (cutShortWeek(*bytes)) {
        bytes->clear();
        *reason = kNoClosingTag;
        return false;
    }
    return true;
}

bool cutShortWeek(const QByteArray &bytes)
{
    static const QByteArray open = "<weeklyevents";
    static const QByteArray close = "</weeklyevents";
    qsizetype at = bytes.indexOf(open);
    while (at >= 0 && at + open.size() < bytes.size() && !endsTagName(bytes.at(at + open.size())))
        at = bytes.indexOf(open, at + 1);
    if (at < 0)
        return false;
    const qsizetype tagEnd = bytes.indexOf('>', at + open.size());
    if (tagEnd < 0)
        return true;
    if (bytes.at(tagEnd - 1) == '/')
        return false; // <weeklyevents/>: a week without events, whole
    for (qsizetype end = bytes.indexOf(close, tagEnd); end >= 0; end = bytes.indexOf(close, end + 1)) {
        qsizetype i = end + close.size();
        while (i < bytes.size() &&
               (bytes.at(i) == ' ' || bytes.at(i) == '\t' || bytes.at(i) == '\r' || bytes.at(i) == '\n'))
            ++i;
        if (i < bytes.size() && bytes.at(i) == '>')
            return false;
    }
    return true;
}

QString FeedDownloadResult::failureStatus() const
{
    // An empty address has nothing to name; brackets around nothing read as a fault.
    if (address.trimmed().isEmpty())
        return QStringLiteral("Download failed: ") + reason;
    return QStringLiteral("Download failed: ") + reason + QStringLiteral(" (") + address + QLatin1Char(')');
}

FeedDownloader::FeedDownloader(QObject *parent)
    : QObject(parent), m_manager(new QNetworkAccessManager(this)), m_stallTimer(new QTimer(this)),
      m_totalTimer(new QTimer(this))
{
    // Redirects are followed here, hop by hop (followRedirect): never to a
    // less safe scheme, never to a reserved name, never more than ten. Qt's
    // own following (even hop by hop, as the user verifies) lost the answer
    // after the second hop and finished as if an empty one had come.
    m_manager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    m_stallTimer->setSingleShot(true);
    connect(m_stallTimer, &QTimer::timeout, this, &FeedDownloader::onStalled);
    m_totalTimer->setSingleShot(true);
    connect(m_totalTimer, &QTimer::timeout, this, &FeedDownloader::onTotalTimeout);
    m_slotAlarm = new ClockAlarm(this);
    connect(m_slotAlarm, &ClockAlarm::fired, this, [this] {
        if (!m_pending || m_waitingUrl.isEmpty())
            return;
        startWhenAllowed(std::exchange(m_waitingUrl, QUrl()));
        if (m_pending && m_waitingUrl.isEmpty())
            Q_EMIT started();
    });
}

FeedDownloader::~FeedDownloader()
{
    dropReply();
}

void FeedDownloader::setStallTimeout(int msecs)
{
    m_stallMsecs = std::max(1, msecs);
}

void FeedDownloader::setTotalTimeout(int msecs)
{
    m_totalMsecs = std::max(1, msecs);
}

void FeedDownloader::setExtraCaCertificates(const QList<QSslCertificate> &certificates)
{
    m_extraCaCertificates = certificates;
}

void FeedDownloader::setMaxBytes(qint64 bytes)
{
    m_maxBytes = std::max<qint64>(0, bytes);
}

bool FeedDownloader::isPending() const
{
    return m_pending;
}

void FeedDownloader::abandon()
{
    ++m_generation;
    m_pending = false;
    m_stallTimer->stop();
    m_totalTimer->stop();
    m_slotAlarm->stop();
    m_waitingUrl.clear();
    m_redirects = 0;
    m_answer = FeedDownloadResult();
    dropReply();
    m_buffer.clear();
}

QDateTime FeedDownloader::deferredUntil() const
{
    return m_pending && !m_waitingUrl.isEmpty() ? m_slotAlarm->at() : QDateTime();
}

void FeedDownloader::request(const QString &address)
{
    request(address, FeedValidators());
}

void FeedDownloader::request(const QString &address, const FeedValidators &validators)
{
    abandon();
    m_address = address;
    m_validators = validators;
    m_pending = true;

    const QString trimmed = address.trimmed();
    if (trimmed.isEmpty()) {
        failLater(QStringLiteral("the address is empty"));
        return;
    }
    const QUrl url(trimmed, QUrl::TolerantMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.isRelative()) {
        failLater(kNotAnAddress);
        return;
    }
    if (scheme == QLatin1String("file")) {
        const QString host = url.host().toLower();
        if (!host.isEmpty() && host != QLatin1String("localhost")) {
            failLater(kNotAnAddress);
            return;
        }
        const quint64 generation = m_generation;
        const QString path = url.toLocalFile();
        QTimer::singleShot(0, this, [this, path, generation] { readFile(path, generation); });
        return;
    }
    if (!isWebScheme(scheme) || url.host().isEmpty()) {
        failLater(kNotAnAddress);
        return;
    }
    if (isReservedInvalidHost(url)) {
        failLater(QStringLiteral("host not found"));
        return;
    }
    startWhenAllowed(url);
}

void FeedDownloader::startWhenAllowed(const QUrl &url)
{
    if (m_limiter) {
        const QDateTime slot = m_limiter->nextSlot(url);
        if (slot > Clock::now()) {
            // Another download may take the slot first; the alarm asks again.
            // Waiting is no transfer: the time-outs start again with the hop.
            m_stallTimer->stop();
            m_totalTimer->stop();
            m_waitingUrl = url;
            m_slotAlarm->setAt(slot);
            Q_EMIT deferred(slot);
            return;
        }
        m_limiter->recordRequest(url);
    }
    // The whole transfer, every hop included.
    if (!m_totalTimer->isActive())
        m_totalTimer->start(m_totalMsecs);
    sendRequest(url);
}

void FeedDownloader::sendRequest(const QUrl &url)
{
    QNetworkRequest request(url);
    if (!m_validators.etag.isEmpty())
        request.setRawHeader("If-None-Match", m_validators.etag);
    if (!m_validators.lastModified.isEmpty())
        request.setRawHeader("If-Modified-Since", m_validators.lastModified);
    m_answer = FeedDownloadResult();
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    // Also past any cache between us and the server.
    request.setRawHeader("Cache-Control", "no-cache");
    // A connection kept open for the next request may be closed by the
    // server just as that request goes out, and the network layer then sends
    // it again unasked: a new connection each time costs one request each.
    // The network layer keeps a connection open even when asked to close
    // it, so its idle connections go too.
    request.setRawHeader("Connection", "close");
    m_manager->clearConnectionCache();
    if (!m_extraCaCertificates.isEmpty()) {
        QSslConfiguration tls = request.sslConfiguration();
        tls.addCaCertificates(m_extraCaCertificates);
        request.setSslConfiguration(tls);
    }
    m_buffer.clear();
    m_hop = url;
    m_sends = 0;
    m_reply = m_manager->get(request);
    // Read as it arrives, never more held unread than this: an endless
    // answer is stopped at the limit without piling up in memory first.
    m_reply->setReadBufferSize(kReadBufferBytes);
    connect(m_reply, &QNetworkReply::requestSent, this, &FeedDownloader::onRequestSent);
    connect(m_reply, &QNetworkReply::readyRead, this, &FeedDownloader::onReadyRead);
    connect(m_reply, &QNetworkReply::finished, this, &FeedDownloader::onReplyFinished);
    connect(m_reply, &QNetworkReply::metaDataChanged, this, [this] {
        if (!m_pending || !m_reply)
            return;
        m_stallTimer->start(m_stallMsecs);
        if (headerUnread(m_reply)) {
            fail(kHeaderUnread);
            return;
        }
        const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > m_maxBytes)
            fail(tooLarge(m_maxBytes, QString::number(length.toLongLong()) + QStringLiteral(" bytes")));
    });
    connect(m_reply, &QNetworkReply::downloadProgress, this, [this] {
        if (m_pending)
            m_stallTimer->start(m_stallMsecs);
    });
    m_stallTimer->start(m_stallMsecs);
}

void FeedDownloader::onRequestSent()
{
    if (!m_pending || sender() != m_reply)
        return;
    // The first send was counted when the hop took its slot.
    if (++m_sends == 1 || !m_limiter)
        return;
    const bool hadSlot = m_limiter->nextSlot(m_hop) <= Clock::now();
    m_limiter->recordRequest(m_hop);
    // A resend past the limit is the last: the network layer would send
    // yet again if the server closes this connection too.
    if (!hadSlot)
        fail(QStringLiteral("the server closed the connection without answering"));
}

void FeedDownloader::readFile(const QString &path, quint64 generation)
{
    if (generation != m_generation || !m_pending)
        return;
    QString reason;
    if (!readFeedFile(path, m_maxBytes, &m_buffer, &reason)) {
        fail(reason);
        return;
    }
    succeed();
}

bool FeedDownloader::takeAvailable()
{
    if (!m_reply)
        return false;
    // Counted after decompression, so a small compressed answer cannot
    // unpack into more than the limit either.
    const qint64 room = m_maxBytes - m_buffer.size();
    m_buffer += m_reply->read(room + 1);
    if (m_buffer.size() > m_maxBytes) {
        fail(tooLarge(m_maxBytes,
                      QStringLiteral("more than ") + QString::number(m_maxBytes) + QStringLiteral(" bytes")));
        return false;
    }
    return true;
}

void FeedDownloader::onReadyRead()
{
    if (!m_pending || sender() != m_reply)
        return;
    m_stallTimer->start(m_stallMsecs);
    takeAvailable();
}

void FeedDownloader::followRedirect(const QUrl &location)
{
    // Judged against the hop that answered with the redirect.
    const QUrl from = m_hop;
    const QUrl target = from.resolved(location);
    const QString scheme = target.scheme().toLower();
    if (++m_redirects > kMaxRedirects) {
        fail(QStringLiteral("too many redirects"));
        return;
    }
    if (!isWebScheme(scheme) ||
        (from.scheme().toLower() == QLatin1String("https") && scheme != QLatin1String("https"))) {
        fail(QStringLiteral("redirected to a less safe address"));
        return;
    }
    if (!target.isValid() || target.host().isEmpty()) {
        fail(kNotAnAddress);
        return;
    }
    if (isReservedInvalidHost(target)) {
        fail(QStringLiteral("host not found"));
        return;
    }
    dropReply();
    startWhenAllowed(target);
}

void FeedDownloader::onStalled()
{
    if (!m_pending)
        return;
    fail(QStringLiteral("no data received for ") + durationText(m_stallMsecs));
}

void FeedDownloader::onTotalTimeout()
{
    if (!m_pending)
        return;
    fail(QStringLiteral("the transfer did not complete within ") + durationText(m_totalMsecs));
}

void FeedDownloader::onReplyFinished()
{
    if (!m_pending || sender() != m_reply)
        return;
    if (!takeAvailable())
        return;
    if (headerUnread(m_reply)) {
        fail(kHeaderUnread);
        return;
    }
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    m_answer.status = status;
    m_answer.etag = m_reply->rawHeader("ETag");
    m_answer.lastModified = m_reply->rawHeader("Last-Modified");
    m_answer.retryAfter = m_reply->rawHeader("Retry-After");
    m_answer.answeredBy = m_hop;
    if (status == 304 && !m_validators.isEmpty()) {
        m_answer.notModified = true;
        fail(statusText(status));
        return;
    }
    const QVariant lengthHeader = m_reply->header(QNetworkRequest::ContentLengthHeader);
    const qint64 announced = lengthHeader.isValid() ? lengthHeader.toLongLong() : -1;
    const QNetworkReply::NetworkError error = m_reply->error();
    const QVariant location = m_reply->attribute(QNetworkRequest::RedirectionTargetAttribute);
    if ((status == 301 || status == 302 || status == 303 || status == 307 || status == 308) &&
        location.isValid()) {
        followRedirect(location.toUrl());
        return;
    }
    if (status >= 300) {
        fail(statusText(status));
        return;
    }
    // The network layer's words leave the reason out.
    if (error == QNetworkReply::UnknownContentError && m_reply->hasRawHeader("Content-Encoding")) {
        fail(QStringLiteral("the server's compressed answer could not be unpacked"));
        return;
    }
    if (error == QNetworkReply::NoError && announced >= 0 && m_buffer.size() < announced) {
        fail(closedEarly(m_buffer.size(), announced));
        return;
    }
    switch (error) {
    case QNetworkReply::NoError:
        // Without a length, a connection closed early looks like the end.
        if (cutShortWeek(m_buffer))
            fail(kNoClosingTag);
        else
            succeed();
        return;
    case QNetworkReply::HostNotFoundError:
        fail(QStringLiteral("host not found"));
        return;
    case QNetworkReply::ConnectionRefusedError:
        fail(QStringLiteral("connection refused"));
        return;
    case QNetworkReply::RemoteHostClosedError:
        if (announced >= 0 || !m_buffer.isEmpty())
            fail(closedEarly(m_buffer.size(), announced));
        else
            fail(QStringLiteral("the server closed the connection without answering"));
        return;
    case QNetworkReply::TimeoutError:
        fail(QStringLiteral("the connection timed out"));
        return;
    case QNetworkReply::SslHandshakeFailedError:
        fail(QStringLiteral("the secure connection could not be set up (") + m_reply->errorString() +
             QLatin1Char(')'));
        return;
    case QNetworkReply::TooManyRedirectsError:
        fail(QStringLiteral("too many redirects"));
        return;
    case QNetworkReply::InsecureRedirectError:
        fail(QStringLiteral("redirected to a less safe address"));
        return;
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
        fail(QStringLiteral("the network is not available"));
        return;
    case QNetworkReply::ProtocolUnknownError:
    case QNetworkReply::ProtocolInvalidOperationError:
        fail(kNotAnAddress);
        return;
    default:
        fail(QStringLiteral("network error (") + m_reply->errorString() + QLatin1Char(')'));
        return;
    }
}

void FeedDownloader::succeed()
{
    FeedDownloadResult result = std::exchange(m_answer, FeedDownloadResult());
    result.address = m_address;
    result.ok = true;
    result.bytes = std::move(m_buffer);
    finish(std::move(result));
}

void FeedDownloader::fail(const QString &reason)
{
    FeedDownloadResult result = std::exchange(m_answer, FeedDownloadResult());
    result.address = m_address;
    result.reason = reason;
    finish(std::move(result));
}

void FeedDownloader::failLater(const QString &reason)
{
    const quint64 generation = m_generation;
    QTimer::singleShot(0, this, [this, reason, generation] {
        if (generation == m_generation && m_pending)
            fail(reason);
    });
}

void FeedDownloader::finish(FeedDownloadResult result)
{
    m_pending = false;
    m_stallTimer->stop();
    m_totalTimer->stop();
    dropReply();
    m_buffer.clear();
    Q_EMIT finished(result);
}

void FeedDownloader::dropReply()
{
    if (!m_reply)
        return;
    QNetworkReply *reply = m_reply;
    m_reply = nullptr;
    disconnect(reply, nullptr, this, nullptr);
    // Not from inside the reply's own signal, which Qt does not expect.
    QTimer::singleShot(0, reply, [reply] {
        if (reply->isRunning())
            reply->abort();
        reply->deleteLater();
    });
}

} // namespace tidemark
