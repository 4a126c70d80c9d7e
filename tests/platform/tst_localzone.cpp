// The computer's zone without its name: the same offset, daylight saving and
// clocks as with it, in a zone that changes its clocks.
#include "platform/localzone.h"

#include <QtTest>

using namespace tidemark;

class TestLocalZone : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void offsetWithoutName_data()
    {
        QTest::addColumn<QDateTime>("instant");
        QTest::addColumn<int>("offsetMinutes");
        QTest::addColumn<bool>("daylight");
        // Both instants are at noon UTC; the expected rows hold when the zone of the run is 300
        // minutes from UTC in January and 240 in July, with daylight saving only in July.
        QTest::newRow("summer") << QDateTime(QDate(2025, 7, 1), QTime(12, 0), Qt::UTC) << 240 << true;
        QTest::newRow("winter") << QDateTime(QDate(2025, 1, 15), QTime(12, 0), Qt::UTC) << 300 << false;
    }
    void offsetWithoutName()
    {
        QFETCH(QDateTime, instant);
        QFETCH(int, offsetMinutes);
        QFETCH(bool, daylight);
        // Both lookups use the same instant, so every field but the name must agree.
        const LocalZoneInfo named = localZoneAt(instant);
        const LocalZoneInfo bare = localOffsetAt(instant);
        QCOMPARE(bare.offsetMinutes, offsetMinutes);
        QCOMPARE(bare.daylight, daylight);
        QCOMPARE(bare.offsetMinutes, named.offsetMinutes);
        QCOMPARE(bare.daylight, named.daylight);
        QCOMPARE(bare.localTime, named.localTime);
        QCOMPARE(bare.gmtTime, named.gmtTime);
        // Only the named lookup carries a name.
        QVERIFY(bare.name.isEmpty());
        QVERIFY(!named.name.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestLocalZone)
#include "tst_localzone.moc"
