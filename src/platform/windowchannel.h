// How a main window finds another copy's window by its caption and asks it to
// close: a local socket per user and caption in the user's runtime folder.
#pragma once

#include <QObject>
#include <QString>

class QLocalServer;
class QTimer;

namespace tidemark {

class WindowChannel : public QObject
{
    Q_OBJECT
public:
    explicit WindowChannel(QObject *parent = nullptr);
    ~WindowChannel() override;

    // Becomes the window reachable under `caption` (instead of any caption
    // before). A socket left by a copy that ended without cleaning up is
    // replaced. While a live window still holds the name (one just asked to
    // close), this one keeps trying for a while and then takes the name over.
    // True when it listens at once.
    bool listen(const QString &caption);
    // Reachable under no caption.
    void stopListening();
    bool isListening() const;
    QString caption() const { return m_caption; }

    // Asks the window that listens under exactly `caption` to close, without
    // waiting for it to do so. False when no window listens under it.
    static bool askToClose(const QString &caption);

    // The socket's full path: the user's runtime folder (runtimeFolder()) and
    // a name made of the user's id and a hash of the caption (captions may
    // hold any text). Empty, with the reason in why, when that folder is
    // refused.
    static QString socketPath(const QString &caption, QString *why = nullptr);

Q_SIGNALS:
    // Another window of this user asked this one to close.
    void closeRequested();

private:
    enum class Attempt { Listening, NameHeld, Failed };
    Attempt tryListen(bool takeOver);
    void onNewConnection();
    void retry();

    QLocalServer *m_server = nullptr;
    QTimer *m_retryTimer = nullptr;
    int m_retriesLeft = 0;
    QString m_caption;
};

} // namespace tidemark
