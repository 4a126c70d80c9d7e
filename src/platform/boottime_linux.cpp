/*
 * Reads the boot instant on Linux from the "btime" line of /proc/stat and turns those epoch
 * seconds into the CIM date-time text. lastBootUpTime gives empty text when the file cannot be
 * opened or has no usable line.
 */
#include "platform/boottime.h"

#include <QDateTime>
#include <QFile>

namespace tidemark {

qint64 bootSecondsFromProcStat(const QByteArray &statText)
{
    qsizetype from = 0;
    while (from < statText.size()) {
        // A last line without a newline ends at the end of the text, so "btime 5" with nothing
        // after it is still read.
        qsizetype end = statText.indexOf('\n', from);
        if (end < 0)
            end = statText.size();
        const QByteArray line = statText.mid(from, end - from);
        if (line.startsWith("btime ")) {
            bool ok = false;
            const qint64 secs = line.mid(6).trimmed().toLongLong(&ok);
            // Only the first "btime" line decides; text that is not a number, or a negative
            // number, gives -1.
            return ok && secs >= 0 ? secs : -1;
        }
        from = end + 1;
    }
    return -1;
}

QString cimDateTimeText(qint64 secondsSinceEpoch)
{
    const QDateTime local = QDateTime::fromSecsSinceEpoch(secondsSinceEpoch, Qt::LocalTime);
    const int offsetMinutes = local.offsetFromUtc() / 60;
    const QChar sign = offsetMinutes < 0 ? QLatin1Char('-') : QLatin1Char('+');
    // An offset of -300 minutes gives "-300" and one of +60 gives "+060": the sign stands apart
    // and the magnitude is padded to three digits.
    return local.toString(QStringLiteral("yyyyMMddHHmmss")) + QStringLiteral(".000000") + sign +
           QStringLiteral("%1").arg(qAbs(offsetMinutes), 3, 10, QLatin1Char('0'));
}

QString lastBootUpTime()
{
    QFile stat(QStringLiteral("/proc/stat"));
    // /proc files report a size of 0, so read until the end rather than by size.
    if (!stat.open(QIODevice::ReadOnly))
        return QString();
    const qint64 secs = bootSecondsFromProcStat(stat.readAll());
    if (secs < 0)
        return QString();
    return cimDateTimeText(secs);
}

} // namespace tidemark
