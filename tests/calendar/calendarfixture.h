// Small weeks in the feed's format for the calendar's tests and benchmarks,
// and a way to load one into a model without a network.
#pragma once

#include "calendar/calendarmodel.h"
#include "calendar/feed/feeddownloader.h"

#include <QByteArray>
#include <QDate>
#include <QFile>
#include <QList>
#include <QString>

namespace tidemark::test {

struct FixtureEvent
{
    QString title;
    QString country = QStringLiteral("USD");
    QString date = QStringLiteral("01-05-2025"); // MM-DD-YYYY, as the feed writes it
    QString time = QStringLiteral("8:30am");
    QString impact = QStringLiteral("High"); // empty: written as "<impact />"
    QString forecast;                        // empty: "<forecast />"
    QString previous;
    QString url; // empty: no <url> at all
};

inline FixtureEvent titled(const QString &title)
{
    FixtureEvent e;
    e.title = title;
    return e;
}

// The weekly XML as the public feed writes it: CR LF, CDATA values.
inline QByteArray feedXml(const QList<FixtureEvent> &events)
{
    auto cdata = [](const QString &tag, const QString &value) -> QString {
        if (value.isEmpty())
            return QStringLiteral("<") + tag + QStringLiteral(" />\r\n");
        return QStringLiteral("<") + tag + QStringLiteral("><![CDATA[") + value + QStringLiteral("]]></") +
               tag + QStringLiteral(">\r\n");
    };
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n<weeklyevents>\r\n");
    for (const FixtureEvent &e : events) {
        xml += QStringLiteral("\t<event>\r\n\t\t<title>") + e.title +
               QStringLiteral("</title>\r\n\t\t<country>") + e.country +
               QStringLiteral("</country>\r\n\t\t") + cdata(QStringLiteral("date"), e.date) +
               QStringLiteral("\t\t") + cdata(QStringLiteral("time"), e.time) + QStringLiteral("\t\t") +
               cdata(QStringLiteral("impact"), e.impact) + QStringLiteral("\t\t") +
               cdata(QStringLiteral("forecast"), e.forecast) + QStringLiteral("\t\t") +
               cdata(QStringLiteral("previous"), e.previous);
        if (!e.url.isEmpty())
            xml += QStringLiteral("\t\t") + cdata(QStringLiteral("url"), e.url);
        xml += QStringLiteral("\t</event>\r\n");
    }
    xml += QStringLiteral("</weeklyevents>\r\n");
    return xml.toLatin1();
}

// n events spread over a week from Monday 2025-01-06 00:00 GMT, one every
// few minutes, cycling through the nine currencies, a tenth code and the
// impacts, as a very large week would.
inline QByteArray syntheticWeek(int n)
{
    static const char *const codes[] = {"AUD", "CAD", "CHF", "CNY", "EUR", "GBP", "JPY", "NZD", "USD", "ALL"};
    static const char *const impacts[] = {"High", "Medium", "Low", "Holiday", ""};
    QList<FixtureEvent> events;
    events.reserve(n);
    const QDateTime monday(QDate(2025, 1, 6), QTime(0, 0), Qt::UTC);
    const qint64 step = n > 0 ? std::max<qint64>(60, 7 * 86400 / n) : 60;
    for (int i = 0; i < n; ++i) {
        const QDateTime at = monday.addSecs(step * i);
        FixtureEvent e;
        e.title = QStringLiteral("Event %1 m/m").arg(i);
        e.country = QLatin1String(codes[i % 10]);
        e.date = at.toString(QStringLiteral("MM-dd-yyyy"));
        e.time = at.toString(QStringLiteral("h:mmap")).toLower();
        e.impact = QLatin1String(impacts[i % 5]);
        e.forecast = QStringLiteral("0.%1%").arg(i % 10);
        events << e;
    }
    return feedXml(events);
}

inline QByteArray readTestData(const QString &name)
{
    QFile file(QStringLiteral(TIDEMARK_TEST_DATA_DIR "/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Hands bytes to the model as its downloader hands a completed download of
// address.
inline void deliverFeed(CalendarModel &model, const QByteArray &bytes,
                        const QString &address = QStringLiteral("http://127.0.0.1/week.xml"))
{
    FeedDownloadResult result;
    result.address = address;
    result.ok = true;
    result.bytes = bytes;
    Q_EMIT model.session()->downloader()->finished(result);
}

} // namespace tidemark::test
