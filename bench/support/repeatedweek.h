// A real week's events repeated to any count: the large weeks of the benchmarks.
#pragma once

#include <QByteArray>

namespace tidemark::bench {

// The week's head, then its events over and over (the last copy cut short)
// until there are exactly count, then the closing tag.
inline QByteArray repeatedWeek(const QByteArray &week, int count)
{
    const qsizetype first = week.indexOf("<event>");
    const qsizetype last = week.lastIndexOf("</event>") + qsizetype(sizeof("</event>") - 1);
    if (first < 0 || last < first)
        return week;
    const QByteArray events = week.mid(first, last - first);
    QByteArray feed = week.left(first);
    feed.reserve(feed.size() +
                 events.size() * (qsizetype(count) / qMax<qsizetype>(1, events.count("<event>")) + 1));
    int made = 0;
    qsizetype at = 0;
    while (made < count) {
        const qsizetype end = events.indexOf("</event>", at) + qsizetype(sizeof("</event>") - 1);
        feed += events.mid(at, end - at);
        ++made;
        at = events.indexOf("<event>", end);
        if (at < 0) {
            feed += "\r\n\t";
            at = 0;
        } else {
            feed += events.mid(end, at - end);
        }
    }
    feed += "\r\n</weeklyevents>\r\n";
    return feed;
}

} // namespace tidemark::bench
