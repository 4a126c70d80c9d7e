#include "calendar/time/zonetable.h"

#include <QTest>

using namespace tidemark;

// The converted text follows a locale: its short date with a four-digit
// year, its long time without the zone name (and without the brackets or
// blanks that framed it), and AM/PM where the locale writes a day period Qt
// does not know. The program passes the system's; this test runs in a German
// one to see that it does.
class TestConvertedLocale : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void germanFormats()
    {
        QCOMPARE(QLocale::system().name(), QStringLiteral("de_DE"));
        QCOMPARE(convertedDateFormat(), QStringLiteral("dd.MM.yyyy"));
        QCOMPARE(convertedDateTimeFormat(), QStringLiteral("dd.MM.yyyy HH:mm:ss"));
        QCOMPARE(convertToZone(QStringLiteral("01-05-2025 8:30am"), 480).text,
                 QStringLiteral("05.01.2025 16:30:00"));
        QCOMPARE(convertToZone(QStringLiteral("01-05-2025 4:00pm"), 480).text,
                 QStringLiteral("06.01.2025 00:00:00"));
        QCOMPARE(convertToZone(QStringLiteral("01-05-2025 All Day"), 480).text,
                 QStringLiteral("05.01.2025 All Day"));
        EventTable table;
        table.feedDateTimes = {QStringLiteral("01-05-2025 8:30am")};
        convertEventTimes(table, 480);
        QCOMPARE(table.converted, QStringList{QStringLiteral("05.01.2025 16:30:00")});
    }

    // 8:30am and 11:50pm GMT moved by +8 hours: an afternoon and a morning.
    void locales_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("afternoon");
        QTest::addColumn<QString>("morning");
        QTest::newRow("en_US") << "en_US"
                               << "1/5/2025 4:30:00 PM"
                               << "12/11/2023 7:50:00 AM";
        QTest::newRow("de_DE") << "de_DE"
                               << "05.01.2025 16:30:00"
                               << "11.12.2023 07:50:00";
        QTest::newRow("es_ES, zone in brackets") << "es_ES"
                                                 << "5/1/2025 16:30:00"
                                                 << "11/12/2023 7:50:00";
        QTest::newRow("ca_ES") << "ca_ES"
                               << "5/1/2025 16:30:00"
                               << "11/12/2023 7:50:00";
        QTest::newRow("eu_ES") << "eu_ES"
                               << "2025/1/5 16:30:00"
                               << "2023/12/11 07:50:00";
        QTest::newRow("fa_IR, own digits")
            << "fa_IR" << QStringLiteral("۲۰۲۵/۱/۵ ۱۶:۳۰:۰۰") << QStringLiteral("۲۰۲۳/۱۲/۱۱ ۷:۵۰:۰۰");
        QTest::newRow("zh_TW, day period and square brackets")
            << "zh_TW" << QStringLiteral("2025/1/5 下午4:30:00") << QStringLiteral("2023/12/11 上午7:50:00");
        QTest::newRow("zh_HK") << "zh_HK" << QStringLiteral("5/1/2025 下午4:30:00")
                               << QStringLiteral("11/12/2023 上午7:50:00");
        QTest::newRow("zh_CN, zone first") << "zh_CN"
                                           << "2025/1/5 16:30:00"
                                           << "2023/12/11 07:50:00";
        QTest::newRow("ko_KR, words between fields")
            << "ko_KR" << QStringLiteral("2025. 1. 5. 오후 4시 30분 0초")
            << QStringLiteral("2023. 12. 11. 오전 7시 50분 0초");
        QTest::newRow("sq_AL, zone after a comma") << "sq_AL"
                                                   << "5.1.2025 4:30:00 E PASDITES"
                                                   << "11.12.2023 7:50:00 E PARADITES";
        QTest::newRow("bg_BG, quoted words") << "bg_BG" << QStringLiteral("5.01.2025 г. 16:30:00 ч.")
                                             << QStringLiteral("11.12.2023 г. 7:50:00 ч.");
        QTest::newRow("C") << "C"
                           << "5 Jan 2025 16:30:00"
                           << "11 Dec 2023 07:50:00";
    }
    void locales()
    {
        QFETCH(QString, locale);
        QFETCH(QString, afternoon);
        QFETCH(QString, morning);
        const QLocale l(locale);
        QCOMPARE(convertToZone(QStringLiteral("01-05-2025 8:30am"), 480, l).text, afternoon);
        QCOMPARE(convertToZone(QStringLiteral("12-10-2023 11:50pm"), 480, l).text, morning);
        // Every text reads back with its own format.
        const QString format = convertedDateTimeFormat(l);
        QCOMPARE(l.toDateTime(afternoon, format), QDateTime(QDate(2025, 1, 5), QTime(16, 30)));
        QCOMPARE(l.toDateTime(morning, format), QDateTime(QDate(2023, 12, 11), QTime(7, 50)));
    }
};

int main(int argc, char *argv[])
{
    // Before Qt first reads the locale; the test environment fixes English.
    qputenv("LC_ALL", "de_DE.UTF-8");
    qputenv("LANG", "de_DE.UTF-8");
    qputenv("LANGUAGE", "de_DE");
    QCoreApplication app(argc, argv);
    TestConvertedLocale test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_convertedlocale.moc"
