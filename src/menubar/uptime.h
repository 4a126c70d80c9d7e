// How long the computer has been running, as the clock's tooltip tells it.
#pragma once

#include <QDateTime>
#include <QString>

namespace tidemark {

// The uptime report from a CIM date-time text of the boot (14 digits of date
// and time, then an optional fraction and offset from UTC in minutes) and the
// present instant: "1 Day 1 Hour 1 Minute 1 Second". A text of 13 characters
// or fewer gives "Failed to retrieve boot time."; a text that cannot be read
// gives "Error: " and what is wrong with it. Without an offset the boot time
// counts as local time.
QString getUptimeText(const QString &cimBootTime, const QDateTime &now);

// The report for this computer, now.
QString getUptimeText();

} // namespace tidemark
