/*
 * Downloads an updater and starts it only once its signature checks out. beginDownload rejects bad
 * addresses, starts one overall timer and fetches the file; onFileFinished keeps the body and
 * fetches the same address with ".sig" appended; onSignatureFinished verifies the body against
 * m_key, writes it, emits downloadComplete, starts it and ends the process. m_reply is the one
 * live request, and dropReply aborts it with its connections to this object cut. Failures other
 * than a non-http address arrive as downloadError, tagged with the save path.
 */
#include "updater/downloadcontrol.h"

#include "platform/desktop.h"
#include "platform/filetrust.h"
#include "platform/messageboxes.h"
#include "platform/programexit.h"
#include "platform/safefiles.h"
#include "platform/signature.h"
#include "updater/updaterservers.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <cmath>
#include <limits>

namespace tidemark {

namespace {
// A server that stops sending is given up after this long without data.
constexpr int kTransferTimeoutMs = 30000;
// A signature is 64 bytes; anything far bigger is not worth reading.
constexpr qint32 kMaxSignatureBytes = 4096;

qint32 clamp32(qint64 value)
{
    constexpr qint64 lowest = std::numeric_limits<qint32>::min();
    constexpr qint64 highest = std::numeric_limits<qint32>::max();
    // Example: 3,000,000,000 becomes 2,147,483,647; sizes and totals are shown through qint32.
    return static_cast<qint32>(qBound(lowest, value, highest));
}

// Halves go to the even neighbour: 12.5 gives 12, 37.5 gives 38.
qint64 roundHalfEven(double value)
{
    const double below = std::floor(value);
    const double rest = value - below;
    double result = below;
    // A value exactly halfway rounds up only from an odd floor: 1 byte of 8 is 12.5%, shown as
    // 12%.
    if (rest > 0.5 || (rest == 0.5 && std::fmod(below, 2.0) != 0.0))
        result += 1.0;
    return static_cast<qint64>(result);
}

QString twoDecimals(double value)
{
    // Western digits, no thousands separator, the user's decimal separator.
    QString text = QString::number(value, 'f', 2);
    // QString::number always writes "." and western digits; only that dot is swapped, giving
    // "1,50" under a comma locale.
    text.replace(QLatin1Char('.'), QLocale().decimalPoint());
    return text;
}

bool isReservedInvalidHost(const QString &host)
{
    // Matches "invalid" itself and any name under it, with or without the trailing root dot, in
    // any case.
    return host.compare(QLatin1String("invalid"), Qt::CaseInsensitive) == 0 ||
           host.endsWith(QLatin1String(".invalid"), Qt::CaseInsensitive) ||
           host.endsWith(QLatin1String(".invalid."), Qt::CaseInsensitive);
}

QUrl signatureUrl(const QUrl &fileUrl)
{
    QUrl url = fileUrl;
    // Only the path changes, so query and fragment are kept: /get/up.bin becomes /get/up.bin.sig.
    url.setPath(fileUrl.path() + QStringLiteral(".sig"));
    return url;
}
} // namespace

DownloadControl::DownloadControl(QObject *parent)
    : QObject(parent), m_network(new QNetworkAccessManager(this)), m_totalTimer(new QTimer(this)),
      m_key(updaterPublicKey())
{
    m_totalTimer->setSingleShot(true);
    // The one timer covers the file and its signature together; each request's idle limit is the
    // transfer timeout.
    connect(m_totalTimer, &QTimer::timeout, this, &DownloadControl::onTotalTimeout);
}

DownloadControl::~DownloadControl()
{
    dropReply();
}

QString DownloadControl::setBytes(qint32 Bytes)
{
    const double b = Bytes;
    // Each unit starts at its own power of 1024: 1536 gives "1.50 KB", 1048576 gives "1.00 MB",
    // 1023 gives "1023 Bytes".
    if (Bytes >= 1073741824)
        return twoDecimals(b / 1024 / 1024 / 1024) + QStringLiteral(" GB");
    if (Bytes >= 1048576)
        return twoDecimals(b / 1024 / 1024) + QStringLiteral(" MB");
    if (Bytes >= 1024)
        return twoDecimals(b / 1024) + QStringLiteral(" KB");
    return QString::number(Bytes) + QStringLiteral(" Bytes");
}

void DownloadControl::beginDownload(const QString &GetURL, const QString &SaveFile)
{
    // Any earlier request is abandoned first, so its late signals cannot touch the new state.
    dropReply();
    m_saveFile = SaveFile;
    m_body.clear();
    m_total = 0;
    // -1 so that even a first report of 0 bytes is shown.
    m_lastReceived = -1;

    const QUrl url(GetURL);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        // An address that is not http or https is reported only in a message box; no downloadError
        // is emitted for it.
        MessageBoxes::show({QStringLiteral("Warning"),
                            QString::number(int(QNetworkReply::ProtocolUnknownError)) +
                                QStringLiteral(":Error in call to BeginDownload().\n\nError Description: ") +
                                QStringLiteral("\"%1\" is not an http or https address.").arg(GetURL),
                            MessageIcon::Critical, MessageButtons::Ok});
        return;
    }
    if (isReservedInvalidHost(url.host())) {
        failSoon(QStringLiteral("No server answers at %1: .invalid is a reserved domain.").arg(url.host()));
        return;
    }
    // Without the maker's key nothing downloaded could ever be started, so
    // nothing is fetched.
    if (m_key.size() != signature::kPublicKeySize) {
        failSoon(
            QStringLiteral("This build carries no key to check a downloaded updater, so none is started."));
        return;
    }
    m_url = url;
    m_totalTimer->start(m_totalMsecs);
    startRead(url, m_maxBytes);
    // Connected after startRead, which sets m_reply and connects the size check first. A reply
    // dropped there leaves m_reply null, and onProgress returns on it.
    connect(m_reply, &QNetworkReply::downloadProgress, this, &DownloadControl::onProgress);
    connect(m_reply, &QNetworkReply::finished, this, &DownloadControl::onFileFinished);
}

void DownloadControl::startRead(const QUrl &url, qint32 limit)
{
    QNetworkRequest request(url);
    // Always a fresh copy from the server, and none kept.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setTransferTimeout(kTransferTimeoutMs);
    m_reply = m_network->get(request);
    // The size limit holds whether or not the server announces a length.
    QNetworkReply *reply = m_reply;
    connect(reply, &QNetworkReply::downloadProgress, this,
            [this, reply, limit](qint64 received, qint64 total) {
                if (reply != m_reply)
                    return;
                // The announced length is checked too, so an oversize file with a Content-Length
                // stops before its body arrives; without one, the running count stops it.
                if (received > limit || total > limit) {
                    const QString what = reply->url().toString(QUrl::RemoveUserInfo);
                    dropReply();
                    fail(QStringLiteral("%1 is larger than %2; no updater is that big.")
                             .arg(what, setBytes(limit)));
                }
            });
}

void DownloadControl::onProgress(qint64 received, qint64 total)
{
    // Qt reports the bytes read as the total once a transfer without a
    // announced length ends; only a length the server announced counts.
    if (total <= 0 || !m_reply || !m_reply->header(QNetworkRequest::ContentLengthHeader).isValid())
        return;
    if (received == m_lastReceived)
        return; // the closing notification repeats the last one
    m_lastReceived = received;
    m_total = clamp32(total);
    // Example, with a dot as decimal point: 1,572,864 of 3,145,728 bytes gives " FileSize : 1.50
    // MB to 3.00 MB with progress , 50% complete."
    const qint64 percent = roundHalfEven(double(received) / double(total) * 100.0);
    Q_EMIT downloadProgress(QStringLiteral(" FileSize : ") + setBytes(clamp32(received)) +
                            QStringLiteral(" to ") + setBytes(m_total) + QStringLiteral(" with progress , ") +
                            QString::number(percent) + QStringLiteral("% complete."));
}

QNetworkReply *DownloadControl::takeFinishedReply()
{
    QNetworkReply *reply = m_reply;
    m_reply = nullptr;
    // Deletion waits for the event loop, so the caller can still read the returned reply in its
    // slot; a null return means the request was already dropped.
    if (reply)
        reply->deleteLater();
    return reply;
}

void DownloadControl::onFileFinished()
{
    QNetworkReply *reply = takeFinishedReply();
    if (!reply)
        return;
    if (reply->error() != QNetworkReply::NoError) {
        fail(reply->errorString());
        return;
    }
    m_body = reply->readAll();
    if (m_body.isEmpty()) {
        fail(QStringLiteral("The server sent an empty file."));
        return;
    }
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    // An announced length replaces the last progress total; without one, m_total keeps its last
    // value, or 0 if none was reported.
    if (length.isValid())
        m_total = clamp32(length.toLongLong());

    // The overall timer keeps running across this second request; m_reply now points to the
    // signature read.
    startRead(signatureUrl(m_url), kMaxSignatureBytes);
    connect(m_reply, &QNetworkReply::finished, this, &DownloadControl::onSignatureFinished);
}

void DownloadControl::onSignatureFinished()
{
    QNetworkReply *reply = takeFinishedReply();
    if (!reply)
        return;
    m_totalTimer->stop();
    const QString sigAddress = reply->url().toString(QUrl::RemoveUserInfo);
    if (reply->error() != QNetworkReply::NoError) {
        fail(QStringLiteral("No signature could be fetched from %1: %2")
                 .arg(sigAddress, reply->errorString()));
        return;
    }
    const QByteArray sig = reply->readAll();
    // Only a signature of exactly kSignatureSize bytes is checked; any other length fails before
    // verification.
    if (sig.size() != signature::kSignatureSize) {
        fail(QStringLiteral("The signature from %1 is %2 bytes long instead of %3.")
                 .arg(sigAddress)
                 .arg(sig.size())
                 .arg(signature::kSignatureSize));
        return;
    }
    // Verified against the whole body held in memory, before anything touches the disk.
    if (!signature::verifyEd25519(m_key, m_body, sig)) {
        fail(QStringLiteral("The file's signature does not match the maker's key; the file was discarded."));
        return;
    }

    QString writeError;
    if (!writeArrayToFile(m_saveFile, m_body, &writeError)) {
        // A write failure is shown in a message box and also emitted as downloadError.
        MessageBoxes::show({QStringLiteral("Error"),
                            QStringLiteral("Fail to Write new Update: ") + writeError, MessageIcon::Critical,
                            MessageButtons::Ok});
        fail(writeError);
        return;
    }
    m_body.clear();
    // A slot on downloadComplete may call beginDownload and replace m_saveFile; the copy keeps the
    // path of the file just written.
    const QString saved = m_saveFile;
    Q_EMIT downloadComplete(m_total, saved);
    if (!runUpdaterAndExit(saved))
        fail(QStringLiteral("The updater %1 was saved but could not be started.")
                 .arg(QDir::toNativeSeparators(saved)));
}

bool DownloadControl::writeArrayToFile(const QString &Fname, const QByteArray &anArray, QString *error)
{
    // Only a whole file may ever carry the name: a half-written updater
    // would be started by the next update run. A new one is ready to run.
    const FileWriteResult written = writeFileAtomically(Fname, anArray, FileMode::Executable);
    if (!written && error)
        *error = written.reason;
    return written.ok;
}

bool DownloadControl::runUpdaterAndExit(const QString &path)
{
    // Only the file just verified and written is started, and only where
    // nobody else can have changed it since.
    if (!isTrustedProgramFile(path) || QFileInfo(path).isHidden())
        return false;
    // The process ends only after the start call reports success; otherwise the caller reports the
    // failure and the program keeps running.
    if (!Desktop::start(StartRequest{path, {}, {}, false}))
        return false;
    ProgramExit::now();
    return true;
}

void DownloadControl::onTotalTimeout()
{
    // A timeout after the last reply has finished or been dropped does nothing.
    if (!m_reply)
        return;
    dropReply();
    const int minutes = m_totalMsecs / 60000;
    // Example: 120000 ms reads "2 minutes", 60000 reads "1 minute", and 90000 reads "90 seconds".
    const QString limit = m_totalMsecs % 60000 == 0
                              ? QString::number(minutes) +
                                    (minutes == 1 ? QStringLiteral(" minute") : QStringLiteral(" minutes"))
                              : QString::number(m_totalMsecs / 1000.0) + QStringLiteral(" seconds");
    fail(QStringLiteral("The download did not complete within %1.").arg(limit));
}

void DownloadControl::dropReply()
{
    m_totalTimer->stop();
    if (!m_reply)
        return;
    QNetworkReply *reply = m_reply;
    m_reply = nullptr;
    // Disconnected before abort, since abort makes the reply finish, and onFileFinished or
    // onSignatureFinished would otherwise take it as a normal end.
    reply->disconnect(this);
    reply->abort();
    reply->deleteLater();
}

void DownloadControl::fail(const QString &reason)
{
    m_body.clear();
    Q_EMIT downloadError(m_saveFile, reason);
}

void DownloadControl::failSoon(const QString &reason)
{
    // The outcome of a download always arrives after beginDownload returns.
    const QString tag = m_saveFile;
    // The tag is copied now, so a later beginDownload changing m_saveFile does not change it.
    // Queueing means a listener connected right after beginDownload returns still hears the error.
    QMetaObject::invokeMethod(
        this, [this, tag, reason] { Q_EMIT downloadError(tag, reason); }, Qt::QueuedConnection);
}

} // namespace tidemark
