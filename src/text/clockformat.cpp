#include "text/clockformat.h"

namespace tidemark {

namespace {

// The text between the first field made of one of the given letters and the
// next field. Quoted literals count as separator text without their quotes;
// blanks around a separator ("yy. M. d.") are dropped, and blanks alone give
// the fallback.
QString separatorAfter(const QString &format, QLatin1String fieldLetters, QLatin1String fallback)
{
    qsizetype i = 0;
    while (i < format.size() && !fieldLetters.contains(format.at(i)))
        ++i;
    if (i == format.size())
        return fallback;
    const QChar letter = format.at(i);
    while (i < format.size() && format.at(i) == letter)
        ++i;
    QString run;
    bool quoted = false;
    for (; i < format.size(); ++i) {
        const QChar c = format.at(i);
        if (c == QLatin1Char('\'')) {
            quoted = !quoted;
            continue;
        }
        if (!quoted && c.isLetter())
            break;
        run += c;
    }
    // Blanks alone are no separator ("d MMM yyyy" of the C locale): a
    // number-only date needs a visible one.
    const QString trimmed = run.trimmed();
    return trimmed.isEmpty() ? QString(fallback) : trimmed;
}

QString twoDigits(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

} // namespace

QString localeTimeSeparator(const QLocale &locale)
{
    return separatorAfter(locale.timeFormat(QLocale::ShortFormat), QLatin1String("hH"), QLatin1String(":"));
}

QString localeDateSeparator(const QLocale &locale)
{
    return separatorAfter(locale.dateFormat(QLocale::ShortFormat), QLatin1String("dMy"), QLatin1String("/"));
}

QString dayMonthYearText(const QDate &date, const QLocale &locale)
{
    const QString sep = localeDateSeparator(locale);
    return twoDigits(date.day()) + sep + twoDigits(date.month()) + sep +
           QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0'));
}

QString clockText(const QDateTime &t, const QLocale &locale)
{
    const QTime time = t.time();
    const int hour12 = time.hour() % 12 == 0 ? 12 : time.hour() % 12;
    const QString sep = localeTimeSeparator(locale);
    return twoDigits(hour12) + sep + twoDigits(time.minute()) + sep + twoDigits(time.second()) +
           (time.hour() < 12 ? QStringLiteral(" AM ") : QStringLiteral(" PM ")) +
           dayMonthYearText(t.date(), locale);
}

} // namespace tidemark
