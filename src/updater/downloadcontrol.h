// The background download of the updater program: progress as a ready-made
// line of text, the signature check, the write, and the start of the updater.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <algorithm>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

namespace tidemark {

class DownloadControl : public QObject
{
    Q_OBJECT
public:
    // Checks downloads against the maker's key (updaterPublicKey()).
    explicit DownloadControl(QObject *parent = nullptr);
    ~DownloadControl() override;

    // Fetches GetURL and GetURL + ".sig" in the background; when the file is
    // whole and its signature verifies, writes it to SaveFile, raises
    // downloadComplete, starts it and ends the program. Every other outcome
    // raises downloadError with the reason, except an address that cannot be
    // fetched at all, which is reported by a message box at once. A second
    // call drops the read still pending.
    void beginDownload(const QString &GetURL, const QString &SaveFile);

    // A byte count in human units: "1023 Bytes", "1.00 KB", "512.00 MB" ...
    static QString setBytes(qint32 Bytes);

    // Writes the bytes under a temporary name beside Fname and renames it into
    // place only when all of it is written; the result is executable. False
    // (with the reason) when the file cannot be created or written whole;
    // Fname is then left as it was.
    static bool writeArrayToFile(const QString &Fname, const QByteArray &anArray, QString *error = nullptr);

    // The 32-byte Ed25519 key the file must be signed with; empty: nothing
    // downloaded is ever started.
    void setPublicKey(const QByteArray &rawKey) { m_key = rawKey; }
    // The largest file accepted; a bigger one is dropped while it arrives.
    void setMaxBytes(qint32 bytes) { m_maxBytes = bytes; }
    // A download (file and signature) not complete this long after it began
    // is dropped, however steadily it trickles in (default 15 minutes).
    void setTotalTimeout(int msecs) { m_totalMsecs = std::max(1, msecs); }
    bool isBusy() const { return !m_reply.isNull(); }

Q_SIGNALS:
    void downloadProgress(const QString &ShowStat);
    void downloadError(const QString &SaveFile, const QString &reason);
    void downloadComplete(qint32 MaxBytes, const QString &SaveFile);

private:
    void startRead(const QUrl &url, qint32 limit);
    void onProgress(qint64 received, qint64 total);
    void onFileFinished();
    void onSignatureFinished();
    void onTotalTimeout();
    // The reply that just finished, now owned by the event loop's clean-up.
    QNetworkReply *takeFinishedReply();
    void dropReply();
    void fail(const QString &reason);
    void failSoon(const QString &reason);
    bool runUpdaterAndExit(const QString &path);

    QNetworkAccessManager *m_network;
    QPointer<QNetworkReply> m_reply;
    QTimer *m_totalTimer;
    QUrl m_url;
    QString m_saveFile;
    QByteArray m_body;
    qint32 m_total = 0;
    qint64 m_lastReceived = -1;
    QByteArray m_key;
    qint32 m_maxBytes = 64 * 1024 * 1024;
    int m_totalMsecs = 15 * 60 * 1000;
};

} // namespace tidemark
