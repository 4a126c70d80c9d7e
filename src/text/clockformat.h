// The clock's date and time text, with the separators of the user's locale.
#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

namespace tidemark {

// The locale's separators between hours and minutes and between the parts of
// a date. Qt offers no accessor for them, so they are read from the locale's
// short time and date formats; ":" and "/" where a format shows none or
// only blanks.
QString localeTimeSeparator(const QLocale &locale = QLocale());
QString localeDateSeparator(const QLocale &locale = QLocale());

// "hh:mm:ss AP dd/MM/yyyy": the 12-hour clock, "AM" or "PM", day first,
// whatever the locale's own order, with the locale's separators.
QString clockText(const QDateTime &localTime, const QLocale &locale = QLocale());

// "dd/MM/yyyy" with the locale's date separator.
QString dayMonthYearText(const QDate &date, const QLocale &locale = QLocale());

} // namespace tidemark
