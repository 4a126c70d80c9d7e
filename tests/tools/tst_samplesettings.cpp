/*
 * Runs the sample-settings tool against the repository's sample feeds and checks its output. The
 * main case moves the samples into a fixed week, compares the settings file byte for byte, and
 * then lets the feed tool list the moved forex feed. Other cases check that an existing settings
 * file is left alone, that a missing sample folder fails, and where the file goes when a program
 * folder is given. Both tools run through runTool with paths set at build time.
 */
#include "platform/inifile.h"
#include "tools/toolrun.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <sys/stat.h>

using namespace tidemark;
using test::runTool;

namespace {

// TIDEMARK_SOURCE_DIR is supplied at build time, so the samples are read from the source tree.
const QString kSamples = QStringLiteral(TIDEMARK_SOURCE_DIR "/samples");

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QList<QDate> eventDates(const QByteArray &feed)
{
    QList<QDate> dates;
    // Captures the MM-dd-yyyy date that opens each <date> element, with or without a CDATA
    // wrapper.
    static const QRegularExpression pattern(QStringLiteral("<date>(?:<!\\[CDATA\\[)?(\\d\\d-\\d\\d-\\d{4})"));
    // Latin-1 maps each byte to one character, so the dates match whatever bytes surround them.
    auto it = pattern.globalMatch(QString::fromLatin1(feed));
    while (it.hasNext())
        dates << QDate::fromString(it.next().captured(1), QStringLiteral("MM-dd-yyyy"));
    return dates;
}

} // namespace

class TestSampleSettings : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void samplesMovedToThisWeek()
    {
        QTemporaryDir dir;
        const QString out = dir.filePath(QStringLiteral("samples"));
        const QString ini = dir.filePath(QStringLiteral("tidemark-events.ini"));
        // A Wednesday: the week runs from Sunday 2025-03-09.
        const auto run = runTool(QStringLiteral(TIDEMARK_SAMPLE_SETTINGS_TOOL),
                                 {"--now", "2025-03-12T10:00:00Z", kSamples, out, ini});
        QCOMPARE(run.exitCode, 0);
        QVERIFY(run.out.contains("wrote"));

        const QStringList names{"forex", "energy", "metals", "crypto"};
        // The expected file uses CRLF line endings and lists each moved feed under its key, as a
        // file URL, in the order of names.
        QByteArray expectedIni = "[QEV]\r\n";
        const QStringList keys{"FFXML", "EEXML", "MMXML", "CCXML"};
        for (int i = 0; i < 4; ++i) {
            const QString moved = out + QLatin1Char('/') + names[i] + QStringLiteral(".xml");
            expectedIni += keys[i].toLatin1() + '=' + QUrl::fromLocalFile(moved).toEncoded() + "\r\n";
            const QByteArray original =
                readAll(kSamples + QLatin1Char('/') + names[i] + QStringLiteral(".xml"));
            const QByteArray shifted = readAll(moved);
            const QList<QDate> before = eventDates(original);
            const QList<QDate> after = eventDates(shifted);
            QVERIFY(!before.isEmpty());
            QCOMPARE(after.size(), before.size());
            for (qsizetype e = 0; e < after.size(); ++e) {
                // The weekday of each event is kept, and its date must fall from Sunday 2025-03-09
                // through 2025-03-16 inclusive.
                QCOMPARE(after[e].dayOfWeek(), before[e].dayOfWeek());
                QVERIFY2(after[e] >= QDate(2025, 3, 9) && after[e] <= QDate(2025, 3, 16),
                         qPrintable(after[e].toString()));
            }
            // Only the dates changed.
            QCOMPARE(shifted.size(), original.size());
            // The sample-week comment is checked in every sample except the forex one.
            if (i > 0)
                QVERIFY(original.contains("<!-- Sample week for trying Tidemark Events, not a real"));
        }
        expectedIni += "GMT=26\r\n[Tidemark]\r\nZONE=local\r\n";
        QCOMPARE(readAll(ini), expectedIni);

        // The program's own reader takes the forex address and finds the week.
        const QString forex = inifile::readValue(ini, QStringLiteral("QEV"), QStringLiteral("FFXML"));
        // The listing must parse as a JSON array; date_time starting with "03-" puts the first
        // event in March.
        const auto listed = runTool(QStringLiteral(TIDEMARK_FEED_TOOL), {"--format", "json", forex});
        QCOMPARE(listed.exitCode, 0);
        const QJsonArray events = QJsonDocument::fromJson(listed.out).array();
        QCOMPARE(events.size(), 89);
        QVERIFY(events.first().toObject().value("date_time").toString().startsWith(QLatin1String("03-")));
    }

    void existingSettingsLeftAlone()
    {
        QTemporaryDir dir;
        const QString ini = dir.filePath(QStringLiteral("tidemark-events.ini"));
        QFile f(ini);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The file is written with LF endings, which also differ from what the tool writes, so any
        // rewrite would show.
        f.write("[QEV]\nFFXML=https://mine.example/feed\n");
        f.close();
        const auto run =
            runTool(QStringLiteral(TIDEMARK_SAMPLE_SETTINGS_TOOL), {kSamples, dir.filePath("out"), ini});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(readAll(ini), QByteArray("[QEV]\nFFXML=https://mine.example/feed\n"));
        // No output folder at all means no sample was copied.
        QVERIFY(!QFileInfo::exists(dir.filePath("out")));
    }

    void missingSamplesFail()
    {
        QTemporaryDir dir;
        const QString ini = dir.filePath(QStringLiteral("x.ini"));
        const auto run = runTool(QStringLiteral(TIDEMARK_SAMPLE_SETTINGS_TOOL),
                                 {dir.filePath("none"), dir.filePath("out"), ini});
        QCOMPARE(run.exitCode, 1);
        QVERIFY(run.err.contains("cannot read"));
        // On failure, the settings file is not created either.
        QVERIFY(!QFileInfo::exists(ini));
    }

    // With the program's folder given, the settings file goes where the
    // program started from that folder reads it.
    void settingsWhereTheProgramReadsThem_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("besideProgram");
        // Mode 0755 keeps the file beside the program; mode 0775, which the group can write, sends
        // it to the per-user data folder.
        QTest::newRow("own folder, 0755") << 0755 << true;
        QTest::newRow("folder the group may write") << 0775 << false;
    }
    void settingsWhereTheProgramReadsThem()
    {
        QFETCH(int, mode);
        QFETCH(bool, besideProgram);
        QTemporaryDir dir;
        const QString program = dir.filePath(QStringLiteral("program"));
        QVERIFY(QDir().mkpath(program));
        // chmod comes after mkpath so the mode is exact whatever the umask.
        QVERIFY(::chmod(QFile::encodeName(program).constData(), mode_t(mode)) == 0);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // XDG_DATA_HOME is pointed into the temporary folder, so the per-user fallback lands where
        // the test can check for it.
        env.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
        const auto run = runTool(
            QStringLiteral(TIDEMARK_SAMPLE_SETTINGS_TOOL),
            {kSamples, dir.filePath(QStringLiteral("samples")), QStringLiteral("--program-folder"), program},
            env);
        QCOMPARE(run.exitCode, 0);
        const QString beside = program + QStringLiteral("/tidemark-events.ini");
        const QString inData = dir.filePath(QStringLiteral("data/tidemark-events/tidemark-events.ini"));
        QCOMPARE(QFile::exists(beside), besideProgram);
        QCOMPARE(QFile::exists(inData), !besideProgram);
        // The tool names the file it wrote, and it must be the one chosen for this mode.
        QVERIFY2(run.out.contains(QByteArray("wrote " + (besideProgram ? beside : inData).toUtf8())),
                 run.out.constData());
    }
};

QTEST_GUILESS_MAIN(TestSampleSettings)
#include "tst_samplesettings.moc"
