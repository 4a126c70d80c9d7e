#include "calendar/notificationplanner.h"

#include "calendar/feed/feedparser.h"
#include "platform/clock.h"
#include "platform/clockalarm.h"
#include "platform/safefiles.h"
#include "settings/settingsfile.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

namespace tidemark {

namespace {

constexpr qint64 kMsPerMinute = 60000;
constexpr qint64 kLogKeepDays = 7;
const QChar kKeySeparator = QLatin1Char('|');

QString entryOf(const QString &key, int leadMinutes)
{
    return key + QLatin1Char('\n') + QString::number(leadMinutes);
}

bool isHigh(const QString &impact)
{
    return impact.trimmed().compare(QLatin1String("High"), Qt::CaseInsensitive) == 0;
}

// The event's instant when it can be announced at all: a clock time, a
// chosen impact, columns complete.
QDateTime announceableInstant(const EventTable &table, int e, const NotificationOptions &options)
{
    if (e >= table.instants.size() || e >= table.impacts.size() || e >= table.converted.size() ||
        e >= table.countries.size() || e >= table.records.size())
        return {};
    const EventInstant &when = table.instants.at(e);
    if (!when.isValid() || !when.timeKnown || table.titles.at(e).isEmpty())
        return {};
    if (!options.notifiesImpact(table.impacts.at(e)))
        return {};
    return when.utc;
}

// The parts between commas, semicolons and ASCII blanks. Split by hand
// rather than by a pattern, so that no pattern engine is compiled on the way
// to the first window.
QStringList leadMinuteParts(const QString &text)
{
    QStringList parts;
    qsizetype begin = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        const bool end = i == text.size();
        if (!end) {
            const QChar c = text.at(i);
            if (c != u',' && c != u';' && c != u' ' && (c < u'\t' || c > u'\r'))
                continue;
        }
        if (i > begin)
            parts.append(text.mid(begin, i - begin));
        begin = i + 1;
    }
    return parts;
}

} // namespace

// ---- options ----

QStringList NotificationOptions::impactChoices()
{
    return {QStringLiteral("High"), QStringLiteral("Medium"), QStringLiteral("Low"),
            QStringLiteral("Holiday")};
}

bool NotificationOptions::parseLeadMinutes(const QString &text, QList<int> *minutes, QString *error)
{
    QList<int> found;
    for (const QString &part : leadMinuteParts(text)) {
        bool ok = false;
        const int value = part.toInt(&ok);
        if (!ok || value < kMinLeadMinutes || value > kMaxLeadMinutes) {
            if (error)
                *error = QStringLiteral("\"%1\" is not a lead time: give whole minutes from %2 to %3, "
                                        "separated by commas.")
                             .arg(part)
                             .arg(kMinLeadMinutes)
                             .arg(kMaxLeadMinutes);
            return false;
        }
        if (!found.contains(value))
            found.append(value);
    }
    if (found.isEmpty()) {
        if (error)
            *error = QStringLiteral("Give at least one lead time in minutes, such as 15.");
        return false;
    }
    std::sort(found.begin(), found.end(), std::greater<int>());
    if (minutes)
        *minutes = found;
    return true;
}

QString NotificationOptions::leadMinutesText(const QList<int> &minutes)
{
    QStringList parts;
    for (const int m : minutes)
        parts.append(QString::number(m));
    return parts.join(QStringLiteral(", "));
}

NotificationOptions NotificationOptions::fromSettings(const Settings &settings)
{
    using Key = Settings::Key;
    NotificationOptions options;
    options.enabled = settings.flag(Key::Notify);
    if (!parseLeadMinutes(settings.text(Key::NotifyLeadMinutes), &options.leadMinutes))
        parseLeadMinutes(Settings::defaultOf(Key::NotifyLeadMinutes), &options.leadMinutes);
    options.impacts = settings.list(Key::NotifyImpacts);
    options.sound = settings.flag(Key::NotifySound);
    return options;
}

bool NotificationOptions::save(Settings &settings, QString *error) const
{
    using Key = Settings::Key;
    const FileWriteResult saved =
        settings.set({{Key::Notify, Settings::flagText(enabled)},
                      {Key::NotifyLeadMinutes, leadMinutesText(leadMinutes)},
                      {Key::NotifyImpacts, Settings::listText(Key::NotifyImpacts, impacts)},
                      {Key::NotifySound, Settings::flagText(sound)}});
    if (!saved && error)
        *error = saved.reason;
    return saved.ok;
}

int NotificationOptions::lastLead() const
{
    return leadMinutes.isEmpty() ? 0 : *std::min_element(leadMinutes.begin(), leadMinutes.end());
}

bool NotificationOptions::notifiesImpact(const QString &impact) const
{
    const QString wanted = impact.trimmed();
    if (wanted.isEmpty())
        return false;
    return std::any_of(impacts.begin(), impacts.end(), [&wanted](const QString &chosen) {
        return chosen.compare(wanted, Qt::CaseInsensitive) == 0;
    });
}

// ---- what an announcement says ----

QString timeLeftText(qint64 secondsLeft)
{
    const qint64 minutes = std::max<qint64>(1, (secondsLeft + 59) / 60);
    if (minutes < 60)
        return QStringLiteral("%1 min").arg(minutes);
    const qint64 hours = minutes / 60;
    const qint64 rest = minutes % 60;
    if (rest == 0)
        return QStringLiteral("%1 h").arg(hours);
    return QStringLiteral("%1 h %2 min").arg(hours).arg(rest);
}

QString DueNotification::summary() const
{
    const QString what = country.isEmpty() ? title : country + QStringLiteral(" · ") + title;
    return what + QStringLiteral(" in ") + timeLeftText(secondsLeft);
}

QString DueNotification::body() const
{
    QStringList lines;
    lines << QStringLiteral("Time: ") + when << QStringLiteral("Impact: ") + impact;
    if (!forecast.isEmpty())
        lines << QStringLiteral("Forecast: ") + forecast;
    if (!previous.isEmpty())
        lines << QStringLiteral("Previous: ") + previous;
    return lines.join(QLatin1Char('\n'));
}

// ---- the log ----

NotificationLog::NotificationLog(QString file) : m_file(std::move(file)) {}

QString NotificationLog::load()
{
    m_entries.clear();
    if (m_file.isEmpty())
        return {};
    const FileReadResult file = readOwnFile(m_file, kStateFileLimit);
    if (!file.ok())
        return file.reason;
    const QJsonArray entries = QJsonDocument::fromJson(file.bytes).object().value(u"notified").toArray();
    for (const QJsonValue &value : entries) {
        const QJsonObject entry = value.toObject();
        const QString key = entry.value(u"event").toString();
        const int lead = entry.value(u"lead").toInt();
        if (!key.isEmpty() && lead > 0)
            add(key, lead);
    }
    return {};
}

bool NotificationLog::save(const QDateTime &nowUtc, QString *error)
{
    // Only the present week matters: an event more than a week old can never
    // be announced again.
    const QDateTime oldest = nowUtc.addDays(-kLogKeepDays);
    QJsonArray entries;
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        const qsizetype newline = it->lastIndexOf(QLatin1Char('\n'));
        const QString key = it->left(newline);
        const QDateTime at = QDateTime::fromString(key.section(kKeySeparator, 0, 0), Qt::ISODate);
        if (at.isValid() && at < oldest) {
            it = m_entries.erase(it);
            continue;
        }
        entries.append(QJsonObject{{QStringLiteral("event"), key},
                                   {QStringLiteral("lead"), it->mid(newline + 1).toInt()}});
        ++it;
    }
    if (m_file.isEmpty())
        return true;
    QDir().mkpath(QFileInfo(m_file).absolutePath());
    const FileWriteResult written = writeFileAtomically(
        m_file, QJsonDocument(QJsonObject{{QStringLiteral("notified"), entries}}).toJson());
    if (!written && error)
        *error = written.reason;
    return written.ok;
}

bool NotificationLog::contains(const QString &key, int leadMinutes) const
{
    return m_entries.contains(entryOf(key, leadMinutes));
}

void NotificationLog::add(const QString &key, int leadMinutes)
{
    m_entries.insert(entryOf(key, leadMinutes));
}

// ---- the planner ----

NotificationPlanner::NotificationPlanner(TableProvider table, const QString &logFile, QObject *parent)
    : QObject(parent), m_table(std::move(table)), m_log(logFile), m_alarm(new ClockAlarm(this))
{
    m_logProblem = m_log.load();
    connect(m_alarm, &ClockAlarm::fired, this, &NotificationPlanner::check);
}

void NotificationPlanner::setOptions(const NotificationOptions &options)
{
    m_options = options;
    reschedule();
}

QString NotificationPlanner::eventKey(const EventTable &table, int e)
{
    if (e < 0 || e >= table.count() || e >= table.instants.size() || e >= table.countries.size())
        return {};
    const QDateTime at = table.instants.at(e).utc;
    return (at.isValid() ? at.toUTC().toString(Qt::ISODate) : QString()) + kKeySeparator +
           table.countries.at(e) + kKeySeparator + table.titles.at(e);
}

int NotificationPlanner::findEvent(const EventTable &table, const QString &key)
{
    for (int e = 0; e < table.count(); ++e) {
        if (eventKey(table, e) == key)
            return e;
    }
    return -1;
}

QList<DueNotification> NotificationPlanner::dueAt(const EventTable &table, const NotificationOptions &options,
                                                  const QDateTime &nowUtc, const NotificationLog &log)
{
    QList<DueNotification> due;
    if (!options.enabled || !nowUtc.isValid())
        return due;
    for (int e = 0; e < table.count(); ++e) {
        const QDateTime at = announceableInstant(table, e, options);
        if (!at.isValid())
            continue;
        const qint64 msLeft = nowUtc.msecsTo(at);
        // Begun: too late for any warning.
        if (msLeft <= 0)
            continue;
        QList<int> reached;
        for (const int lead : options.leadMinutes) {
            if (msLeft <= lead * kMsPerMinute)
                reached.append(lead);
        }
        if (reached.isEmpty())
            continue;
        // Only the latest moment reached counts: once it was announced, the
        // earlier ones it passed are old news.
        const int shortest = *std::min_element(reached.begin(), reached.end());
        const QString key = eventKey(table, e);
        if (log.contains(key, shortest))
            continue;

        DueNotification n;
        n.event = e;
        n.key = key;
        n.leadMinutes = shortest;
        n.covered = reached;
        n.secondsLeft = (msLeft + 999) / 1000;
        n.critical = isHigh(table.impacts.at(e)) && shortest == options.lastLead();
        n.sound = options.sound;
        n.country = displayText(table.countries.at(e));
        n.title = displayText(table.titles.at(e));
        n.impact = displayText(table.impacts.at(e));
        n.when = table.converted.at(e);
        n.forecast = displayText(recordField(table.records.at(e), u"forecast")).trimmed();
        n.previous = displayText(recordField(table.records.at(e), u"previous")).trimmed();
        due.append(n);
    }
    return due;
}

QDateTime NotificationPlanner::nextDueAt(const EventTable &table, const NotificationOptions &options,
                                         const QDateTime &nowUtc, const NotificationLog &log)
{
    QDateTime next;
    if (!options.enabled || !nowUtc.isValid())
        return next;
    for (int e = 0; e < table.count(); ++e) {
        const QDateTime at = announceableInstant(table, e, options);
        if (!at.isValid() || at <= nowUtc)
            continue;
        const QString key = eventKey(table, e);
        for (const int lead : options.leadMinutes) {
            const QDateTime moment = at.addMSecs(-lead * kMsPerMinute);
            if (moment > nowUtc && !log.contains(key, lead) && (!next.isValid() || moment < next))
                next = moment;
        }
    }
    return next;
}

void NotificationPlanner::reschedule()
{
    check();
}

void NotificationPlanner::check()
{
    // A handler of due() may run an event loop (a message box); a check from
    // inside it would announce the same events again.
    if (m_checking)
        return;
    m_checking = true;
    static const EventTable empty;
    const EventTable &table = m_table ? m_table() : empty;
    const QDateTime now = Clock::now();
    const QList<DueNotification> dueNow = dueAt(table, m_options, now, m_log);
    if (!dueNow.isEmpty()) {
        for (const DueNotification &n : dueNow) {
            for (const int lead : n.covered)
                m_log.add(n.key, lead);
        }
        QString error;
        if (!m_log.save(now, &error))
            Q_EMIT logNotSaved(error);
        for (const DueNotification &n : dueNow)
            Q_EMIT due(n);
    }
    m_alarm->setAt(nextDueAt(m_table ? m_table() : empty, m_options, now, m_log));
    m_checking = false;
}

} // namespace tidemark
