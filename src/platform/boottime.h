// When the computer last started, as the system reports it.
#pragma once

#include <QByteArray>
#include <QString>

namespace tidemark {

// The last boot as a CIM date-time text: 14 digits of local date and time,
// a point, six digits of fraction, then the sign and the offset from UTC in
// minutes ("20260624081502.000000+120"). The empty text when the system does
// not say. Reads one small system file and starts no process, so a clock may
// ask every second.
QString lastBootUpTime();

// The boot instant (seconds since the epoch) from the text of /proc/stat;
// -1 when it holds no "btime" line with a number.
qint64 bootSecondsFromProcStat(const QByteArray &statText);

// An instant as a CIM date-time text in the computer's local zone.
QString cimDateTimeText(qint64 secondsSinceEpoch);

} // namespace tidemark
