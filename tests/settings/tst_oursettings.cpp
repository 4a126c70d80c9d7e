/*
 * Checks OurSettings, which keeps typed values in the [Tidemark] section of the INI file at the
 * path it is given. Each SettingKey pairs a key name with default text, and number, flag and list
 * fall back to that default when the stored text is missing, empty or unusable. The setters
 * rewrite the file while leaving other sections alone. They report failure through their bool
 * result and optional error text.
 */
#include "settings/oursettings.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tidemark;

namespace {

// Defaults are text: number parses "60", flag reads "1" as true, and list splits "High".
constexpr SettingKey kNumber{"NUMBER", "60"};
constexpr SettingKey kFlag{"FLAG", "1"};
constexpr SettingKey kList{"LIST", "High"};
// An empty default changes how setList stores an empty choice; see the writes test.
constexpr SettingKey kEmptyList{"EMPTY_LIST", ""};

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

class TestOurSettings : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void typedReadsFallBackToTheDefault_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<int>("number");
        QTest::addColumn<bool>("flag");
        QTest::addColumn<QStringList>("list");
        QTest::newRow("missing") << QByteArray() << 60 << true << QStringList{"High"};
        QTest::newRow("empty") << QByteArray("NUMBER=\r\nFLAG=\r\nLIST=\r\n") << 60 << true
                               << QStringList{"High"};
        // Blanks around the number and the items are trimmed, empty items are dropped, and "off"
        // reads as false.
        QTest::newRow("values") << QByteArray("NUMBER= 15 \r\nFLAG=off\r\nLIST= High , Medium,,\r\n") << 15
                                << false << QStringList{"High", "Medium"};
        // 100000 is above the 1440 maximum passed at the read, so the default 60 is returned. "No"
        // still reads as false.
        QTest::newRow("out of range")
            << QByteArray("NUMBER=100000\r\nFLAG=No\r\n") << 60 << false << QStringList{"High"};
        // "-" stores an explicitly empty list, unlike empty text, which gives the default. "maybe"
        // is no flag word, so it falls back to true.
        QTest::newRow("not a number")
            << QByteArray("NUMBER=ten\r\nFLAG=maybe\r\nLIST=-\r\n") << 60 << true << QStringList{};
    }
    void typedReadsFallBackToTheDefault()
    {
        QFETCH(QByteArray, stored);
        QFETCH(int, number);
        QFETCH(bool, flag);
        QFETCH(QStringList, list);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("s.ini"));
        // [QEV] comes first, so reads must find [Tidemark] after another section.
        writeAll(path, "[QEV]\r\nGMT=3\r\n[Tidemark]\r\n" + stored);
        const OurSettings settings(path);
        QCOMPARE(settings.number(kNumber, 0, 1440), number);
        QCOMPARE(settings.flag(kFlag), flag);
        QCOMPARE(settings.list(kList), list);
    }

    void writesKeepTheOtherSectionsAndRemoveTakesOnlyItsLine()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("s.ini"));
        writeAll(path, "; mine\r\n[QEV]\r\nGMT=3\r\n");
        const OurSettings settings(path);
        QVERIFY(settings.setNumber(kNumber, 30));
        QVERIFY(settings.setFlag(kFlag, false));
        QVERIFY(settings.setList(kList, {}));
        QVERIFY(settings.setList(kEmptyList, {QStringLiteral("Low"), QStringLiteral(" ")}));
        // The comment and [QEV] stay as they were and [Tidemark] is appended. false is written as
        // 0. An empty list whose default is non-empty becomes "-", and the blank item " " is
        // dropped.
        QCOMPARE(readAll(path), QByteArray("; mine\r\n[QEV]\r\nGMT=3\r\n[Tidemark]\r\nNUMBER=30\r\nFLAG=0\r\n"
                                           "LIST=-\r\nEMPTY_LIST=Low\r\n"));
        // A list whose default is empty is stored empty when nothing is chosen.
        QVERIFY(settings.setList(kEmptyList, {}));
        QCOMPARE(settings.list(kEmptyList), QStringList());
        QVERIFY(settings.contains(kFlag));
        QVERIFY(settings.remove(kFlag));
        QVERIFY(!settings.contains(kFlag));
        // After removal, the flag reads its default of true again.
        QVERIFY(settings.flag(kFlag));
        QCOMPARE(readAll(path), QByteArray("; mine\r\n[QEV]\r\nGMT=3\r\n[Tidemark]\r\nNUMBER=30\r\n"
                                           "LIST=-\r\nEMPTY_LIST=\r\n"));
    }

    void aFailedWriteLeavesTheFileAndSaysWhy()
    {
        QTemporaryDir dir;
        // A folder that runs through a regular file cannot be made, even by root.
        writeAll(dir.filePath(QStringLiteral("plain")), "x");
        const OurSettings settings(dir.filePath(QStringLiteral("plain/s.ini")));
        QString error;
        QVERIFY(!settings.setNumber(kNumber, 5, &error));
        QVERIFY2(error.contains(QStringLiteral("plain")), qPrintable(error));
        // After the failed write, the number still reads as the default 60.
        QCOMPARE(settings.number(kNumber, 0, 100), 60);
    }
};

QTEST_GUILESS_MAIN(TestOurSettings)
#include "tst_oursettings.moc"
