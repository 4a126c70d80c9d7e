/*
 * Turns the CIM boot-time text into days, hours, minutes and seconds up to a given instant. The
 * six fields are read at fixed positions and each is checked for digits. The optional signed
 * offset then decides between a fixed offset from UTC and local time. The overload without
 * arguments passes in the system's boot time and the present.
 */
#include "menubar/uptime.h"

#include "platform/boottime.h"
#include "platform/clock.h"

namespace tidemark {

namespace {

bool allDigits(QStringView text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

QString counted(qint64 n, const char *one, const char *many)
{
    return QString::number(n) + QLatin1String(n == 1 ? one : many);
}

} // namespace

QString getUptimeText(const QString &cim, const QDateTime &now)
{
    // Fourteen characters is the least that holds all six fields.
    if (cim.size() <= 13)
        return QStringLiteral("Failed to retrieve boot time.");

    struct Field
    {
        const char *name;
        int from;
        int length;
    };
    static constexpr Field fields[] = {{"year", 0, 4}, {"month", 4, 2},   {"day", 6, 2},
                                       {"hour", 8, 2}, {"minute", 10, 2}, {"second", 12, 2}};
    int value[6] = {};
    for (int i = 0; i < 6; ++i) {
        const QStringView part = QStringView(cim).mid(fields[i].from, fields[i].length);
        if (part.size() != fields[i].length || !allDigits(part)) {
            return QStringLiteral("Error: the %1 of the boot time \"%2\" is not a number.")
                .arg(QLatin1String(fields[i].name), cim);
        }
        value[i] = part.toInt();
    }

    // The offset follows the fraction as a sign and minutes ("+060"). Taking
    // the digits as local time instead would be an hour wrong whenever the
    // computer started on the other side of a daylight-saving change.
    const QDate date(value[0], value[1], value[2]);
    const QTime time(value[3], value[4], value[5]);
    QDateTime boot;
    const QStringView rest = QStringView(cim).mid(14);
    // The later sign wins; with neither, both searches give -1 and the time counts as local.
    // Example: for "000000+060" after the seconds, the sign is at 6, the minutes are "060", and
    // the offset is 3600 seconds.
    const qsizetype sign = std::max(rest.lastIndexOf(QLatin1Char('+')), rest.lastIndexOf(QLatin1Char('-')));
    if (sign < 0) {
        boot = QDateTime(date, time, Qt::LocalTime);
    } else {
        const QStringView minutes = rest.mid(sign + 1);
        if (!allDigits(minutes) || minutes.size() > 4)
            return QStringLiteral("Error: the offset from UTC of the boot time \"%1\" is not a number.")
                .arg(cim);
        // No zone lies more than 14 hours from UTC.
        if (minutes.toInt() > 14 * 60)
            return QStringLiteral("Error: the offset from UTC of the boot time \"%1\" is out of range.")
                .arg(cim);
        const int offset = minutes.toInt() * (rest.at(sign) == QLatin1Char('-') ? -1 : 1);
        boot = QDateTime(date, time, Qt::OffsetFromUTC, offset * 60);
    }
    // A month of 13 or an hour of 25 passes the digit test but fails here.
    if (!date.isValid() || !time.isValid() || !boot.isValid())
        return QStringLiteral("Error: the boot time \"%1\" is not a valid date and time.").arg(cim);

    const qint64 elapsed = boot.secsTo(now);
    // Example: 90061 seconds gives 1 Day 1 Hour 1 Minute 1 Second. counted() uses the plural for
    // every value except 1, including zero.
    const qint64 days = elapsed / 86400;
    const qint64 hours = (elapsed / 3600) % 24;
    const qint64 minutes = (elapsed % 3600) / 60;
    const qint64 seconds = elapsed % 60;
    return counted(days, " Day ", " Days ") + counted(hours, " Hour ", " Hours ") +
           counted(minutes, " Minute ", " Minutes ") + counted(seconds, " Second", " Seconds");
}

QString getUptimeText()
{
    return getUptimeText(lastBootUpTime(), Clock::now());
}

} // namespace tidemark
