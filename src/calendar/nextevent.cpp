#include "calendar/nextevent.h"

#include "calendar/feed/feedparser.h"

#include <QLocale>

namespace tidemark {

namespace {

// The line's day names are the program's own English, like its other texts.
QString clockText(const QDateTime &utc, const ZoneOffsets &zone, bool withDay)
{
    const QDateTime wall = utc.addSecs(qint64(zone.minutesAt(utc)) * 60);
    return QLocale(QLocale::English)
        .toString(wall, withDay ? QStringLiteral("ddd HH:mm") : QStringLiteral("HH:mm"));
}

QDate wallDate(const QDateTime &utc, const ZoneOffsets &zone)
{
    return utc.addSecs(qint64(zone.minutesAt(utc)) * 60).date();
}

bool hasBegun(const EventInstant &instant, const QDateTime &nowUtc)
{
    if (instant.timeKnown)
        return instant.isPastAt(nowUtc);
    return instant.utc <= nowUtc;
}

} // namespace

int NextEvent::nowRow(const EventTable &table, const QList<int> &rows, const QDateTime &nowUtc)
{
    if (rows.isEmpty())
        return -1;
    for (int i = 0; i < rows.size(); ++i) {
        const int e = rows.at(i);
        if (e < 0 || e >= table.instants.size())
            continue;
        const EventInstant &instant = table.instants.at(e);
        // A date the feed garbled says nothing of when the event is.
        if (instant.isValid() && !hasBegun(instant, nowUtc))
            return i;
    }
    return int(rows.size());
}

QString NextEvent::countdownText(const QDateTime &nowUtc, const QDateTime &atUtc)
{
    // Whole seconds, as the strikes count them: the clock shown reads 07:18
    // from 07:18:00 to 07:18:59, and an event at 08:30 is then 1 h 12 min
    // away, whatever milliseconds a late timer adds.
    const qint64 seconds = nowUtc.toSecsSinceEpoch() < atUtc.toSecsSinceEpoch()
                               ? atUtc.toSecsSinceEpoch() - nowUtc.toSecsSinceEpoch()
                               : 0;
    if (seconds < 60)
        return QStringLiteral("less than 1 min");
    const qint64 minutes = (seconds + 59) / 60;
    const qint64 days = minutes / (24 * 60);
    const qint64 hours = minutes / 60 % 24;
    const qint64 rest = minutes % 60;
    if (days > 0)
        return hours > 0 ? QStringLiteral("%1 d %2 h").arg(days).arg(hours)
                         : QStringLiteral("%1 d").arg(days);
    if (hours > 0)
        return rest > 0 ? QStringLiteral("%1 h %2 min").arg(hours).arg(rest)
                        : QStringLiteral("%1 h").arg(hours);
    return QStringLiteral("%1 min").arg(rest);
}

QString NextEvent::line(const EventTable &table, const QList<int> &rows, const QDateTime &nowUtc,
                        const ZoneOffsets &zone)
{
    int first = -1;
    int together = 0;
    QDateTime at;
    for (const int e : rows) {
        if (e < 0 || e >= table.instants.size())
            continue;
        const EventInstant &instant = table.instants.at(e);
        // Begun once its instant is reached: at 08:30:00 the 08:30 event is
        // out, not "in less than 1 min" for the minute that follows.
        if (!instant.isValid() || !instant.timeKnown || instant.utc <= nowUtc)
            continue;
        if (!at.isValid() || instant.utc < at) {
            at = instant.utc;
            first = e;
            together = 1;
        } else if (instant.utc == at) {
            ++together;
        }
    }
    const QString now = clockText(nowUtc, zone, true) + QStringLiteral(" (") +
                        gmtOffsetText(zone.minutesAt(nowUtc)) + QStringLiteral(") \u00B7 ");
    if (first < 0)
        return now + QStringLiteral("No more events this week");
    const QString what = together > 1 ? QStringLiteral("%1 events").arg(together)
                                      : displayText(table.countries.value(first)) + QLatin1Char(' ') +
                                            displayText(table.titles.value(first));
    const bool otherDay = wallDate(at, zone) != wallDate(nowUtc, zone);
    return now + QStringLiteral("Next: ") + what + QStringLiteral(" in ") + countdownText(nowUtc, at) +
           QStringLiteral(" (") + clockText(at, zone, otherDay) + QLatin1Char(')');
}

} // namespace tidemark
