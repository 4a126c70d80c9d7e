/*
 * Tests the boot-time readers and the administrator check: pulling btime out of /proc/stat text,
 * formatting seconds since the epoch as CIM datetime text with the local offset in force at that
 * instant, reading this machine's last boot, and deciding administrator status from a uid and
 * group names. The final test compares that decision for the running session with what the id
 * command reports.
 */
#include "platform/admincheck.h"
#include "platform/boottime.h"

#include <QDateTime>
#include <QProcess>
#include <QTest>

using namespace tidemark;

// Runs in Europe/Berlin (see tests.cmake) so that offsets differ by season.
class TestBootTime : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // btime is found on any line, including a last line without a newline. A missing key, a
    // non-numeric value or empty text all give -1.
    void procStat_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<qint64>("secs");
        QTest::newRow("usual") << QByteArray("cpu  1 2 3\nintr 5\nctxt 9\nbtime 1766480400\nprocesses 7\n")
                               << qint64(1766480400);
        QTest::newRow("last line without break") << QByteArray("cpu 1\nbtime 42") << qint64(42);
        QTest::newRow("missing") << QByteArray("cpu 1\nctxt 2\n") << qint64(-1);
        QTest::newRow("not a number") << QByteArray("btime soon\n") << qint64(-1);
        QTest::newRow("empty") << QByteArray() << qint64(-1);
    }
    void procStat()
    {
        QFETCH(QByteArray, text);
        QFETCH(qint64, secs);
        QCOMPARE(bootSecondsFromProcStat(text), secs);
    }

    // The same UTC time is 07:30:05 local at +60 minutes in winter and 08:30:05 local at +120 in
    // summer, so both the wall time and the offset follow the season of the instant, not of the
    // day the test runs.
    void cimTextCarriesTheOffsetOfItsSeason()
    {
        const qint64 winter = QDateTime(QDate(2026, 1, 15), QTime(6, 30, 5), Qt::UTC).toSecsSinceEpoch();
        const qint64 summer = QDateTime(QDate(2026, 6, 24), QTime(6, 30, 5), Qt::UTC).toSecsSinceEpoch();
        QCOMPARE(cimDateTimeText(winter), QStringLiteral("20260115073005.000000+060"));
        QCOMPARE(cimDateTimeText(summer), QStringLiteral("20260624083005.000000+120"));
    }

    void thisComputerHasABootTime()
    {
        const QString text = lastBootUpTime();
        // 25 characters is fourteen digits, a dot, six fraction digits, a sign and three offset
        // digits.
        QCOMPARE(text.size(), 25);
        // The first fourteen characters are parsed as local time, so a parsed boot that lies in
        // the future would show a wrong offset or a wrong reading.
        const QDateTime boot = QDateTime::fromString(text.left(14), QStringLiteral("yyyyMMddHHmmss"));
        QVERIFY(boot.isValid());
        QVERIFY(boot <= QDateTime::currentDateTime());
    }

    // Uid 0, or membership in sudo, wheel or admin, makes an administrator. Names are matched
    // exactly, so "sudoers" does not count.
    void administratorRule_data()
    {
        QTest::addColumn<unsigned>("uid");
        QTest::addColumn<QStringList>("groups");
        QTest::addColumn<bool>("admin");
        QTest::newRow("root") << 0u << QStringList{QStringLiteral("root")} << true;
        QTest::newRow("sudo") << 1000u << QStringList{QStringLiteral("users"), QStringLiteral("sudo")}
                              << true;
        QTest::newRow("wheel") << 1000u << QStringList{QStringLiteral("wheel")} << true;
        QTest::newRow("admin") << 1000u << QStringList{QStringLiteral("admin")} << true;
        QTest::newRow("plain user") << 1000u
                                    << QStringList{QStringLiteral("users"), QStringLiteral("sudoers")}
                                    << false;
        QTest::newRow("no groups") << 1000u << QStringList() << false;
    }
    void administratorRule()
    {
        QFETCH(unsigned, uid);
        QFETCH(QStringList, groups);
        QFETCH(bool, admin);
        QCOMPARE(isAdministrator(uid, groups), admin);
    }

    void administratorOfThisSession()
    {
        // The same answer as the system's own account tool gives.
        QProcess id;
        id.start(QStringLiteral("id"), {QStringLiteral("-u")});
        QVERIFY(id.waitForFinished());
        // trimmed drops the newline that id prints, which would otherwise make toUInt fail and
        // return 0, the root uid.
        const unsigned uid = QString::fromLatin1(id.readAll()).trimmed().toUInt();
        id.start(QStringLiteral("id"), {QStringLiteral("-Gn")});
        QVERIFY(id.waitForFinished());
        // simplified collapses the newline and any repeated spaces, so splitting on single spaces
        // yields only group names.
        const QStringList groups = QString::fromLocal8Bit(id.readAll()).simplified().split(QLatin1Char(' '));
        QCOMPARE(isUserAnAdmin(), isAdministrator(uid, groups));
    }
};

QTEST_GUILESS_MAIN(TestBootTime)
#include "tst_boottime.moc"
