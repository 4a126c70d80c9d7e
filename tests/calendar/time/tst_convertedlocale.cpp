#include "calendar/time/zonetable.h"

#include <QTest>

using namespace tidemark;

// Runs in a German locale: the converted text follows the user's locale,
// with a four-digit year and no zone name.
class TestConvertedLocale : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void germanFormats()
    {
        QCOMPARE(QLocale::system().name(), QStringLiteral("de_DE"));
        QCOMPARE(convertedDateFormat(), QStringLiteral("dd.MM.yyyy"));
        QCOMPARE(convertedDateTimeFormat(), QStringLiteral("dd.MM.yyyy HH:mm:ss"));
        QCOMPARE(ConvertToZone(QStringLiteral("01-05-2025 8:30am"), 480).text, QStringLiteral("05.01.2025 16:30:00"));
        QCOMPARE(ConvertToZone(QStringLiteral("01-05-2025 4:00pm"), 480).text, QStringLiteral("06.01.2025"));
        QCOMPARE(ConvertToZone(QStringLiteral("01-05-2025 All Day"), 480).text, QStringLiteral("05.01.2025 All Day"));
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
