#include "calendar/time/localzonereport.h"

#include "platform/clock.h"

#include <QLocale>

namespace tidemark {

namespace {

QString timeSeparator(const QLocale &locale)
{
    const QString format = locale.timeFormat(QLocale::ShortFormat);
    // Finds the first h or H and skips the letters of the hour field; the next character is the
    // separator. "HH:mm" gives ":" and "h.mm AP" gives ".". No hour field, a format that ends
    // there, or a quote opening literal text all fall back to ":".
    qsizetype at = format.indexOf(QLatin1Char('h'), 0, Qt::CaseInsensitive);
    while (at >= 0 && at < format.size() && format.at(at).isLetter())
        ++at;
    if (at < 0 || at >= format.size() || format.at(at) == QLatin1Char('\''))
        return QStringLiteral(":");
    return QString(format.at(at));
}

// "05-Jan-2025 16:30:00" with the locale's month abbreviation and time separator.
QString reportTime(const QDateTime &wall)
{
    const QLocale locale = QLocale::system();
    const QString sep = timeSeparator(locale);
    // The separator is quoted so the format reads it as literal text; hours are always 24-hour,
    // whatever the locale uses.
    return locale.toString(wall.date(), QStringLiteral("dd-MMM-yyyy")) + QLatin1Char(' ') +
           locale.toString(wall.time(), QStringLiteral("HH'") + sep + QStringLiteral("'mm'") + sep +
                                            QStringLiteral("'ss"));
}

QString offsetText(const LocalZoneInfo &info)
{
    // Hours towards zero, minutes with the offset's sign.
    return QStringLiteral("GMT offset: ") + QString::number(info.offsetMinutes / 60) +
           QStringLiteral(" hours, ") + QString::number(info.offsetMinutes % 60) + QStringLiteral(" minutes");
}

} // namespace

QString localZoneText(int n, const LocalZoneInfo &info)
{
    switch (n) {
    case 1:
        return QStringLiteral("Time Zone: ") + info.name;
    case 2:
        return QStringLiteral("Local time: ") + reportTime(info.localTime);
    case 3:
        return offsetText(info) + (info.daylight ? QStringLiteral(" DST is in effect")
                                                 : QStringLiteral(" DST is not in effect"));
    case 4:
        return QStringLiteral("GMT time: ") + reportTime(info.gmtTime);
    default:
        return {};
    }
}

QString localZoneText(int n)
{
    return localZoneText(n, localZoneAt(Clock::now()));
}

QString localZoneReport(const LocalZoneInfo &info)
{
    const QString crlf = QStringLiteral("\r\n");
    return localZoneText(1, info) + crlf + localZoneText(2, info) + crlf + offsetText(info) + crlf +
           (info.daylight ? QStringLiteral("Daylight Savings Time is in effect")
                          : QStringLiteral("Daylight Savings Time is not in effect")) +
           crlf + localZoneText(4, info) + crlf;
}

QString localZoneReport()
{
    return localZoneReport(localZoneAt(Clock::now()));
}

} // namespace tidemark
