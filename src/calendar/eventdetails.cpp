#include "calendar/eventdetails.h"

namespace tidemark {

QString formatEventDetails(const QString &record, const QString &convertedDateTime)
{
    QString text = record;
    text.remove(QLatin1Char('\r'));
    text.remove(QLatin1Char('\t'));
    text.remove(QLatin1Char('\n'));

    const QString crlf = QStringLiteral("\r\n");
    text.replace(QLatin1String("<country>"), crlf + QLatin1String("Country : "));
    text.replace(QLatin1String("<date>"), crlf + QLatin1String("Original Date/Time : "));
    text.replace(QLatin1String("<impact>"), crlf + QLatin1String("Impact : "));
    text.replace(QLatin1String("<forecast>"), crlf + QLatin1String("Forecast : "));
    text.replace(QLatin1String("<previous>"), crlf + QLatin1String("Previous : "));
    text.replace(QLatin1String("<url>"), crlf + QLatin1String("URL Link : "));
    text.remove(QLatin1String("</title>"));
    // The converted time is inserted after the line breaks were removed, so a
    // converted text never loses its own characters to the steps above.
    text.replace(QLatin1String("</time>"), crlf + QLatin1String("Convert Date/Time : ") + convertedDateTime);
    for (const char *closing : {"</country>", "</impact>", "</forecast>", "</url>", "</previous>"})
        text.remove(QLatin1String(closing));
    text.replace(QChar(0x0B), QLatin1Char('\n'));

    // Blanks only: a line break the feed put at either end stays.
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin) == QLatin1Char(' '))
        ++begin;
    while (end > begin && text.at(end - 1) == QLatin1Char(' '))
        --end;
    return text.mid(begin, end - begin);
}

} // namespace tidemark
