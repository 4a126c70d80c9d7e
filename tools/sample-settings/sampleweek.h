// Sample weeks moved to the present week, for trying the program without a
// feed server.
#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>

namespace tidemark::tools {

// The feed with every <date> moved by whole weeks, so that the week (Sunday
// to Saturday) of its earliest date becomes the week of today. Weekdays and
// times stay. Other bytes are kept as they are. Empty with error set when the
// feed holds no date.
QByteArray moveToWeekOf(const QByteArray &feed, const QDate &today, QString *error = nullptr);

} // namespace tidemark::tools
