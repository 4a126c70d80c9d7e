// Weeks in the feed's format, written by hand for the tests and benchmarks
// (one FixtureEvent per event, named fields over the usual values), and the
// real weeks kept in tests/data.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QList>
#include <QString>
#include <algorithm>

namespace tidemark::test {

// One event as the feed writes it. Build it with the fields that matter:
// FixtureEvent{.title = QStringLiteral("CPI m/m"), .country = QStringLiteral("EUR")}
// (Every field has an initialiser of its own, so that a builder may leave
// out any of them without a missing-initialiser warning.)
struct FixtureEvent
{
    QString title = {};
    QString country = QStringLiteral("USD");
    QString date = QStringLiteral("01-05-2025"); // MM-DD-YYYY, as the feed writes it
    QString time = QStringLiteral("8:30am");
    QString impact = QStringLiteral("High"); // empty: written as "<impact />"
    QString forecast = {};                   // empty: "<forecast />"
    QString previous = {};
    QString url = {}; // empty: no <url> at all
};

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
        events << FixtureEvent{.title = QStringLiteral("Event %1 m/m").arg(i),
                               .country = QLatin1String(codes[i % 10]),
                               .date = at.toString(QStringLiteral("MM-dd-yyyy")),
                               .time = at.toString(QStringLiteral("h:mmap")).toLower(),
                               .impact = QLatin1String(impacts[i % 5]),
                               .forecast = QStringLiteral("0.%1%").arg(i % 10)};
    }
    return feedXml(events);
}

// A file of tests/data; a missing one ends the run, since every use would
// fail for a reason that has nothing to do with what it tests.
inline QByteArray readTestData(const QString &name)
{
    QFile file(QStringLiteral(TIDEMARK_TEST_DATA_DIR "/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read test data %s", qPrintable(name));
    return file.readAll();
}

} // namespace tidemark::test
