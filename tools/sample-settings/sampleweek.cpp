/*
 * Moves every <date> of a feed, written month-day-year and sometimes inside CDATA, by whole weeks,
 * so that the week of its earliest date becomes the week of today. A first regex pass finds the
 * earliest valid date, and a second copies the text while putting each shifted date in place.
 */
#include "sampleweek.h"

#include <QRegularExpression>

namespace tidemark::tools {

namespace {

QDate sundayOf(const QDate &date)
{
    // dayOfWeek runs from Monday 1 to Sunday 7, and % 7 turns Sunday into 0; a Wednesday (3) goes
    // back 3 days.
    return date.addDays(-(date.dayOfWeek() % 7));
}

} // namespace

QByteArray moveToWeekOf(const QByteArray &feed, const QDate &today, QString *error)
{
    // Latin-1 maps every byte to one character and back, so bytes outside
    // the dates survive whatever the feed's encoding.
    QString text = QString::fromLatin1(feed);
    static const QRegularExpression datePattern(
        QStringLiteral("(<date>(?:<!\\[CDATA\\[)?)(\\d{2})-(\\d{2})-(\\d{4})"));
    QDate earliest;
    QRegularExpressionMatchIterator it = datePattern.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const QDate d(m.capturedView(4).toInt(), m.capturedView(2).toInt(), m.capturedView(3).toInt());
        if (d.isValid() && (!earliest.isValid() || d < earliest))
            earliest = d;
    }
    if (!earliest.isValid()) {
        if (error)
            *error = QStringLiteral("the sample holds no event date");
        return {};
    }
    // Both ends are Sundays, so shift is a multiple of 7 and every weekday stays the same.
    const qint64 shift = sundayOf(earliest).daysTo(sundayOf(today));
    QString out;
    out.reserve(text.size());
    qsizetype done = 0;
    it = datePattern.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const QDate d(m.capturedView(4).toInt(), m.capturedView(2).toInt(), m.capturedView(3).toInt());
        // Copies everything up to the month, including the <date> prefix.
        out += QStringView(text).sliced(done, m.capturedStart(2) - done);
        out += d.isValid()
                   ? d.addDays(shift).toString(QStringLiteral("MM-dd-yyyy"))
                   : m.captured(2) + QLatin1Char('-') + m.captured(3) + QLatin1Char('-') + m.captured(4);
        done = m.capturedEnd(4);
    }
    out += QStringView(text).sliced(done);
    return out.toLatin1();
}

} // namespace tidemark::tools
