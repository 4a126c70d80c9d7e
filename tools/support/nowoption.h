// "--now ISO-8601" of the companions: the present they work at, for tests and
// pictures that must not depend on the day they run.
#pragma once

#include "platform/clock.h"

#include <QDateTime>
#include <QStringList>

namespace tidemark::tools {

// Takes "--now TEXT" out of args and fixes the program's clock there (UTC
// unless the text carries an offset). False when TEXT is not a date and time.
inline bool takeNowOption(QStringList &args)
{
    const qsizetype at = args.indexOf(QStringLiteral("--now"));
    if (at < 0 || at + 1 >= args.size())
        return true;
    QDateTime now = QDateTime::fromString(args.at(at + 1), Qt::ISODate);
    if (!now.isValid())
        return false;
    if (now.timeSpec() == Qt::LocalTime)
        now = QDateTime(now.date(), now.time(), Qt::UTC);
    Clock::setFixed(now);
    args.remove(at, 2);
    return true;
}

} // namespace tidemark::tools
