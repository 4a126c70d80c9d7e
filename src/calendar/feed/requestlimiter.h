// How often one feed host may be asked: at most two requests in any five
// minutes, and not at all while the host has asked us to wait (429 with
// Retry-After). One limiter is shared by every download of the program; its
// request times and waits are kept in a file so a restart does not reset them.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMetaObject>
#include <QString>
#include <QUrl>
#include <functional>

namespace tidemark {

class RequestLimiter
{
public:
    static constexpr int kMaxRequests = 2;
    static constexpr qint64 kWindowMs = 5 * 60 * 1000;
    // A server cannot make us wait longer than this, whatever it says.
    static constexpr qint64 kLongestHoldOffMs = 24 * 60 * 60 * 1000;

    // stateFile: where request times and waits are kept; empty keeps them in
    // memory only.
    explicit RequestLimiter(QString stateFile = QString());
    ~RequestLimiter();
    RequestLimiter(const RequestLimiter &) = delete;
    RequestLimiter &operator=(const RequestLimiter &) = delete;

    // The file beside the settings that the program's own limiter uses.
    static QString defaultStateFile();

    // Only http and https are limited; file:// and the rest never wait.
    static bool isLimited(const QUrl &url);

    // The earliest instant a request to the url's host may start: now (from
    // the program's clock) when it may start at once.
    QDateTime nextSlot(const QUrl &url) const;
    // A request to the url's host starts now.
    void recordRequest(const QUrl &url);
    // The host asked for no request before until.
    void holdOff(const QUrl &url, const QDateTime &until);
    QDateTime heldOffUntil(const QUrl &url) const;

    // The instant a Retry-After value names: a number of seconds after now,
    // or an HTTP date. Invalid when the value is neither.
    static QDateTime retryAfterInstant(const QByteArray &value, const QDateTime &now);

    // Told, once per reason, why the state file could not be read or written
    // (a problem met before it is set is told at once).
    using ProblemReporter = std::function<void(const QString &text)>;
    void setProblemReporter(ProblemReporter reporter);

private:
    struct HostState
    {
        QList<QDateTime> requests; // oldest first, at most kMaxRequests
        QDateTime holdOff;
    };
    static QString hostKey(const QUrl &url);
    void load();
    void save() const;
    void reportProblem(const QString &text) const;
    // Brings what the file or a clock since put right left behind back
    // within reach of now, and writes it back when anything moved, so an
    // instant years ahead cannot defer every start again.
    void clampToClock();

    QString m_file;
    QHash<QString, HostState> m_hosts;
    ProblemReporter m_reporter;
    mutable QString m_problem; // the last one told
    QMetaObject::Connection m_clockJumps;
};

} // namespace tidemark
