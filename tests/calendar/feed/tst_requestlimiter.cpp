// The feed's limits: two requests per host in any five minutes, the waits a
// server asks for, and both kept across a restart.
#include "calendar/feed/requestlimiter.h"
#include "platform/clock.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tidemark;

namespace {

const QDateTime kStart(QDate(2026, 12, 13), QTime(9, 0), Qt::UTC);
const QUrl kForex(QStringLiteral("https://feeds.example.invalid/ff_calendar_thisweek.xml"));
const QUrl kEnergy(QStringLiteral("https://FEEDS.example.invalid./ee_calendar_nextweek.xml"));
const QUrl kOther(QStringLiteral("http://mirror.example.invalid/week.xml"));

} // namespace

class TestRequestLimiter : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { Clock::setFixed(kStart); }
    void cleanup() { Clock::setFixed(QDateTime()); }

    // Every address on one host shares its two requests; another host and
    // local files are not touched by them.
    void twoPerFiveMinutesPerHost()
    {
        RequestLimiter limiter;
        QCOMPARE(limiter.nextSlot(kForex), kStart);
        limiter.recordRequest(kForex);
        Clock::advance(60 * 1000);
        QCOMPARE(limiter.nextSlot(kEnergy), Clock::now());
        limiter.recordRequest(kEnergy);
        // The third waits until the first is five minutes old.
        QCOMPARE(limiter.nextSlot(kForex), kStart.addSecs(300));
        QCOMPARE(limiter.nextSlot(kOther), Clock::now());
        const QUrl file = QUrl::fromLocalFile(QStringLiteral("/tmp/week.xml"));
        QVERIFY(!RequestLimiter::isLimited(file));
        limiter.recordRequest(file);
        QCOMPARE(limiter.nextSlot(file), Clock::now());

        Clock::setFixed(kStart.addSecs(300));
        QCOMPARE(limiter.nextSlot(kForex), kStart.addSecs(300));
        limiter.recordRequest(kForex);
        // Now the second request (at 09:01) is the one that holds.
        QCOMPARE(limiter.nextSlot(kForex), kStart.addSecs(360));
    }

    // A clock set back makes the stored times lie in the future; the wait
    // never grows past one window from now.
    void clockSetBack()
    {
        RequestLimiter limiter;
        limiter.recordRequest(kForex);
        limiter.recordRequest(kForex);
        Clock::setFixed(kStart.addDays(-2));
        QCOMPARE(limiter.nextSlot(kForex), Clock::now().addSecs(300));
    }

    void holdOffAndRestart()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("feeds/requests.txt"));
        {
            RequestLimiter limiter(file);
            limiter.recordRequest(kForex);
            limiter.holdOff(kOther, kStart.addSecs(600));
            QCOMPARE(limiter.nextSlot(kOther), kStart.addSecs(600));
            QCOMPARE(limiter.heldOffUntil(kOther), kStart.addSecs(600));
            // A server cannot hold us off for more than a day.
            const QUrl far(QStringLiteral("https://far.example.invalid/x.xml"));
            limiter.holdOff(far, kStart.addYears(5));
            QCOMPARE(limiter.nextSlot(far), kStart.addDays(1));
        }
        RequestLimiter restarted(file);
        QCOMPARE(restarted.nextSlot(kOther), kStart.addSecs(600));
        restarted.recordRequest(kForex);
        QCOMPARE(restarted.nextSlot(kForex), kStart.addSecs(300));
        Clock::setFixed(kStart.addSecs(601));
        QVERIFY(!restarted.heldOffUntil(kOther).isValid());
        QCOMPARE(restarted.nextSlot(kOther), Clock::now());

        // A damaged file costs the times, nothing else.
        QFile damaged(file);
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        damaged.write("\x01\x02 garbage\nfeeds.example.invalid x y z\n\n");
        damaged.close();
        RequestLimiter fromDamaged(file);
        QCOMPARE(fromDamaged.nextSlot(kForex), Clock::now());
    }

    // A hold-off or request time far ahead of the clock, whether found in the
    // file or left by a clock since put right, is brought within a day and
    // written back: a start 25 hours later downloads.
    void farInstantsClamped_data()
    {
        QTest::addColumn<bool>("clockPutBack");
        QTest::newRow("stored ten years ahead") << false;
        QTest::newRow("held off while the clock was a month ahead") << true;
    }
    void farInstantsClamped()
    {
        QFETCH(bool, clockPutBack);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("feeds/requests.txt"));
        auto stored = [&file] {
            QFile in(file);
            return in.open(QIODevice::ReadOnly) ? in.readAll().simplified().split(' ') : QList<QByteArray>();
        };
        if (!clockPutBack) {
            QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("feeds"))));
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly));
            const QByteArray far = QByteArray::number(kStart.addYears(10).toMSecsSinceEpoch());
            out.write("feeds.example.invalid " + far + ' ' + far + ' ' + far + '\n');
            out.close();
        }
        RequestLimiter limiter(file);
        if (clockPutBack) {
            Clock::setFixed(kStart.addDays(30));
            limiter.recordRequest(kForex);
            limiter.recordRequest(kForex);
            limiter.holdOff(kForex, kStart.addDays(30).addSecs(3600));
            Clock::setFixed(kStart);
        }
        QCOMPARE(limiter.nextSlot(kForex), kStart.addDays(1));
        const QList<QByteArray> fields = stored();
        QCOMPARE(fields.size(), 4);
        QCOMPARE(fields.at(1), QByteArray::number(kStart.addDays(1).toMSecsSinceEpoch()));
        QCOMPARE(fields.at(2), QByteArray::number(kStart.toMSecsSinceEpoch()));
        QCOMPARE(fields.at(3), QByteArray::number(kStart.toMSecsSinceEpoch()));

        Clock::setFixed(kStart.addSecs(25 * 3600));
        QCOMPARE(limiter.nextSlot(kForex), Clock::now());
        RequestLimiter restarted(file);
        QCOMPARE(restarted.nextSlot(kForex), Clock::now());
    }

    void retryAfter_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QDateTime>("expected");
        QTest::newRow("seconds") << QByteArray("120") << kStart.addSecs(120);
        QTest::newRow("zero") << QByteArray(" 0 ") << kStart;
        QTest::newRow("too many digits") << QByteArray("99999999999999999999999") << kStart.addDays(1);
        QTest::newRow("IMF date") << QByteArray("Sun, 13 Dec 2026 09:07:30 GMT")
                                  << QDateTime(QDate(2026, 12, 13), QTime(9, 7, 30), Qt::UTC);
        QTest::newRow("RFC 850 date") << QByteArray("Sunday, 13-Dec-26 09:07:30 GMT")
                                      << QDateTime(QDate(2026, 12, 13), QTime(9, 7, 30), Qt::UTC);
        QTest::newRow("asctime date") << QByteArray("Sun Dec 13 09:07:30 2026")
                                      << QDateTime(QDate(2026, 12, 13), QTime(9, 7, 30), Qt::UTC);
        QTest::newRow("negative") << QByteArray("-5") << QDateTime();
        QTest::newRow("words") << QByteArray("later please") << QDateTime();
        QTest::newRow("empty") << QByteArray() << QDateTime();
    }
    void retryAfter()
    {
        QFETCH(QByteArray, value);
        QFETCH(QDateTime, expected);
        QCOMPARE(RequestLimiter::retryAfterInstant(value, kStart), expected);
    }
};

QTEST_GUILESS_MAIN(TestRequestLimiter)
#include "tst_requestlimiter.moc"
