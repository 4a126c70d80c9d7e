#include "platform/localzone.h"

#include <QDir>
#include <QFile>
#include <QTimeZone>

namespace tidemark {

namespace {

LocalZoneInfo localZone(const QDateTime &instant, bool named)
{
    LocalZoneInfo info;
    const QDateTime utc = instant.toUTC();
    const QTimeZone zone = systemZoneNow();
    int eastSeconds = 0;
    if (zone.isValid()) {
        eastSeconds = zone.offsetFromUtc(utc);
        info.daylight = zone.isDaylightTime(utc);
        if (named)
            info.name = zone.displayName(utc, QTimeZone::LongName);
    } else {
        // A zone Qt cannot name (an odd TZ text): the C library still knows
        // the offset and the abbreviation.
        const QDateTime local = utc.toLocalTime();
        eastSeconds = local.offsetFromUtc();
        info.daylight = local.isDaylightTime();
        if (named)
            info.name = local.timeZoneAbbreviation();
    }
    info.offsetMinutes = -eastSeconds / 60;
    const QDateTime wall = utc.addSecs(eastSeconds);
    info.localTime = QDateTime(wall.date(), wall.time(), Qt::UTC);
    info.gmtTime = utc;
    return info;
}

} // namespace

LocalZoneInfo localZoneAt(const QDateTime &instant)
{
    return localZone(instant, true);
}

LocalZoneInfo localOffsetAt(const QDateTime &instant)
{
    return localZone(instant, false);
}

bool zoneDatabaseHas(const QString &name)
{
    if (QTimeZone::isTimeZoneIdAvailable(name.toUtf8()))
        return true;
    // The links and legacy names that Qt's list leaves out: files of the
    // database, in the folders Qt reads it from.
    QStringList folders{QStringLiteral("/usr/share/zoneinfo"), QStringLiteral("/usr/lib/zoneinfo"),
                        QStringLiteral("/usr/share/lib/zoneinfo")};
    const QString tzdir = qEnvironmentVariable("TZDIR");
    if (!tzdir.isEmpty())
        folders.prepend(tzdir);
    for (const QString &folder : std::as_const(folders)) {
        QFile file(QDir(folder).filePath(name));
        if (file.open(QIODevice::ReadOnly))
            return file.read(4) == "TZif";
    }
    return false;
}

QTimeZone systemZoneNow()
{
    return QTimeZone::systemTimeZone();
}

int cLibraryOffsetMinutesAt(const QDateTime &instant)
{
    return instant.toUTC().toLocalTime().offsetFromUtc() / 60;
}

QString cLibraryZoneAbbreviation(const QDateTime &instant)
{
    return instant.toUTC().toLocalTime().timeZoneAbbreviation();
}

} // namespace tidemark
