/*
 * Keeps each host's recent request times and any hold-off in a hash keyed by host, read from the
 * state file at construction and written back whole after every change. nextSlot joins two rules:
 * the window rule, where the kMaxRequests-th newest request plus kWindowMs must pass, and any
 * hold-off, capped at kLongestHoldOffMs from now. A clock jump runs clampToClock, which pulls
 * stored instants back within reach of now. Problems reading or writing the file go to the
 * reporter, each distinct text once.
 */
#include "calendar/feed/requestlimiter.h"

#include "platform/clock.h"
#include "platform/clockalarm.h"
#include "platform/programpaths.h"
#include "platform/safefiles.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

namespace tidemark {

namespace {

// Empty text, "-" or text that is not a number gives an invalid instant; numbers are read as UTC
// milliseconds, the inverse of toStored.
QDateTime fromStored(const QByteArray &text)
{
    if (text.isEmpty() || text == "-")
        return {};
    bool ok = false;
    const qint64 ms = text.toLongLong(&ok);
    return ok ? QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC) : QDateTime();
}

QByteArray toStored(const QDateTime &instant)
{
    return instant.isValid() ? QByteArray::number(instant.toMSecsSinceEpoch()) : QByteArray("-");
}

// The three date forms HTTP allows (RFC 9110): IMF-fixdate, the obsolete
// RFC 850 form and asctime, always in GMT. The weekday is left out: it adds
// nothing, and a wrong one must not lose the date.
QDateTime httpDate(const QByteArray &value)
{
    // simplified collapses runs of blanks, so a padded asctime day matches the single-blank form
    // "MMM d". The weekday is cut after the comma in the first two forms, or after the first blank
    // in asctime, which has no comma.
    QString text = QString::fromLatin1(value).simplified();
    const qsizetype comma = text.indexOf(QLatin1Char(','));
    const qsizetype blank = text.indexOf(QLatin1Char(' '));
    if (comma > 0)
        text = text.mid(comma + 1).trimmed();
    else if (blank > 0)
        text = text.mid(blank + 1);
    const QLocale c = QLocale::c();
    static const char *const forms[] = {
        "dd MMM yyyy HH:mm:ss 'GMT'",
        "dd-MMM-yy HH:mm:ss 'GMT'",
        "MMM d HH:mm:ss yyyy",
    };
    for (const char *form : forms) {
        QDateTime parsed = c.toDateTime(text, QLatin1String(form));
        if (!parsed.isValid())
            continue;
        // Two-digit years of the old form belong to this century.
        if (parsed.date().year() < 1970)
            parsed = parsed.addYears(100);
        // The parsed fields are rebuilt as UTC because every HTTP date is in GMT.
        return QDateTime(parsed.date(), parsed.time(), Qt::UTC);
    }
    return {};
}

} // namespace

RequestLimiter::RequestLimiter(QString stateFile) : m_file(std::move(stateFile))
{
    // Loading comes before clamping, so instants far ahead in the file are pulled back before the
    // first nextSlot.
    load();
    clampToClock();
    m_clockJumps =
        QObject::connect(&ClockEvents::instance(), &ClockEvents::jumped, [this] { clampToClock(); });
}

RequestLimiter::~RequestLimiter()
{
    // The lambda captures this with no context object, so without this disconnect a later clock
    // jump would call into a destroyed limiter.
    QObject::disconnect(m_clockJumps);
}

void RequestLimiter::clampToClock()
{
    const QDateTime now = Clock::now();
    const QDateTime longest = now.addMSecs(kLongestHoldOffMs);
    bool moved = false;
    for (HostState &state : m_hosts) {
        // A request time after now becomes now, so it counts for at most one window. The file is
        // rewritten only when something moved.
        if (state.holdOff.isValid() && state.holdOff > longest) {
            state.holdOff = longest;
            moved = true;
        }
        for (QDateTime &at : state.requests) {
            if (at > now) {
                at = now;
                moved = true;
            }
        }
    }
    if (moved)
        save();
}

QString RequestLimiter::defaultStateFile()
{
    return ProgramPaths::writableFolder() + QStringLiteral("/feeds/requests.txt");
}

bool RequestLimiter::isLimited(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

QString RequestLimiter::hostKey(const QUrl &url)
{
    // EncodeUnicode gives the ASCII form, so the key survives toLatin1 in save. Stripping trailing
    // dots lets "host." and "host" share one entry.
    QString host = url.host(QUrl::EncodeUnicode).toLower();
    while (host.endsWith(QLatin1Char('.')))
        host.chop(1);
    return host;
}

QDateTime RequestLimiter::nextSlot(const QUrl &url) const
{
    const QDateTime now = Clock::now();
    if (!isLimited(url))
        return now;
    const auto it = m_hosts.constFind(hostKey(url));
    if (it == m_hosts.constEnd())
        return now;
    QDateTime slot = now;
    if (it->requests.size() >= kMaxRequests) {
        // A time after now (the clock was set back) counts as now, so a
        // clock moved back never makes us wait longer than one window.
        const QDateTime oldest = std::min(it->requests.at(it->requests.size() - kMaxRequests), now);
        slot = std::max(slot, oldest.addMSecs(kWindowMs));
    }
    if (it->holdOff.isValid())
        slot = std::max(slot, std::min(it->holdOff, now.addMSecs(kLongestHoldOffMs)));
    return slot;
}

void RequestLimiter::recordRequest(const QUrl &url)
{
    if (!isLimited(url))
        return;
    HostState &state = m_hosts[hostKey(url)];
    state.requests.append(Clock::now());
    // Only the newest kMaxRequests are kept, which is all nextSlot reads.
    while (state.requests.size() > kMaxRequests)
        state.requests.removeFirst();
    save();
}

void RequestLimiter::holdOff(const QUrl &url, const QDateTime &until)
{
    if (!isLimited(url))
        return;
    const QDateTime now = Clock::now();
    // The new instant replaces any stored hold-off, even a later one.
    m_hosts[hostKey(url)].holdOff = std::min(until, now.addMSecs(kLongestHoldOffMs));
    save();
}

QDateTime RequestLimiter::heldOffUntil(const QUrl &url) const
{
    const auto it = m_hosts.constFind(hostKey(url));
    // A hold-off already past reads as none but stays stored.
    if (it == m_hosts.constEnd() || !it->holdOff.isValid() || it->holdOff <= Clock::now())
        return {};
    return it->holdOff;
}

QDateTime RequestLimiter::retryAfterInstant(const QByteArray &value, const QDateTime &now)
{
    const QByteArray trimmed = value.trimmed();
    if (trimmed.isEmpty())
        return {};
    bool digitsOnly = true;
    // Anything other than plain digits, such as "+5" or "5.0", goes to the date parser.
    for (char ch : trimmed)
        digitsOnly = digitsOnly && ch >= '0' && ch <= '9';
    if (digitsOnly) {
        bool ok = false;
        const qint64 seconds = trimmed.toLongLong(&ok);
        // Too many digits to be a number of seconds: as good as forever.
        return now.addMSecs(ok && seconds <= kLongestHoldOffMs / 1000 ? seconds * 1000 : kLongestHoldOffMs);
    }
    return httpDate(trimmed);
}

// One line per host: the host, the hold-off and the request times, separated
// by blanks, each instant in milliseconds since 1970 ("-" for none).
void RequestLimiter::load()
{
    if (m_file.isEmpty())
        return;
    const FileReadResult file = readOwnFile(m_file, kStateFileLimit);
    if (!file.ok()) {
        // Only a refused read is reported; any other failing outcome starts with no hosts.
        if (file.outcome == FileReadResult::Refused)
            reportProblem(QStringLiteral("The feed's request times were not read: ") + file.reason);
        return;
    }
    for (const QByteArray &line : file.bytes.split('\n')) {
        // Each line is cut to 4096 bytes and blanks are collapsed. Request times beyond
        // kMaxRequests and invalid ones are dropped. A repeated host keeps its last line.
        const QList<QByteArray> fields = line.left(4096).simplified().split(' ');
        if (fields.size() < 2 || fields.at(0).isEmpty())
            continue;
        HostState state;
        state.holdOff = fromStored(fields.at(1));
        for (qsizetype i = 2; i < fields.size() && state.requests.size() < kMaxRequests; ++i) {
            const QDateTime at = fromStored(fields.at(i));
            if (at.isValid())
                state.requests.append(at);
        }
        m_hosts.insert(QString::fromLatin1(fields.at(0)), state);
    }
}

void RequestLimiter::save() const
{
    if (m_file.isEmpty())
        return;
    // Losing these times only lets one request too many through after a
    // restart: the status bar says so once, the limits hold for this run.
    QDir().mkpath(QFileInfo(m_file).absolutePath());
    QByteArray content;
    for (auto it = m_hosts.constBegin(); it != m_hosts.constEnd(); ++it) {
        QByteArray line = it.key().toLatin1();
        // A host with an empty key has no line; with no host on the line, load would not read it
        // back.
        if (line.isEmpty())
            continue;
        line += ' ' + toStored(it->holdOff);
        for (const QDateTime &at : it->requests)
            line += ' ' + toStored(at);
        content += line + '\n';
    }
    const FileWriteResult written = writeFileAtomically(m_file, content);
    if (!written)
        reportProblem(QStringLiteral("The feed's request times were not saved: ") + written.reason);
}

void RequestLimiter::setProblemReporter(ProblemReporter reporter)
{
    m_reporter = std::move(reporter);
    // A problem met before a reporter was set is told to it now.
    if (m_reporter && !m_problem.isEmpty())
        m_reporter(m_problem);
}

void RequestLimiter::reportProblem(const QString &text) const
{
    // Only a repeat of the last text is suppressed, so two problems that alternate are each told
    // every time.
    if (text == m_problem)
        return;
    m_problem = text;
    if (m_reporter)
        m_reporter(text);
}

} // namespace tidemark
