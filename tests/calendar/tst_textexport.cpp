/*
 * Tests the export of calendar rows to a text file, run with the clock fixed at 11 December 2025,
 * which gives every file name its "11-12-2025" prefix. exportTextEvents writes the shown rows
 * under Calendar in the program folder, hands the file to the desktop, and reports problems in a
 * message box; recorders catch both the desktop calls and the boxes. writeTextEvents is the write
 * step alone and returns an ExportOutcome with ok, path and reason. Separate tests cover
 * exportFileName's cleaning of the selection, pathExists with and without its folder test, and
 * openWithShell's handing of targets to the desktop.
 */
#include "calendar/textexport.h"
#include "platform/clock.h"
#include "support/recorders.h"
#include "support/tempprogram.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

using namespace tidemark;

namespace {

// Lines end in CR LF and each rule is 112 '=' characters. The text after the colon is the third
// argument of the export calls, here "Forex News".
const QByteArray kHeader = "Tidemark Events Version 1.0.634 : Forex News\r\n" + QByteArray(112, '=') +
                           "\r\nTime\t\t\t\tCountry\t\tImpact\t\tEvents\r\n" + QByteArray(112, '=') + "\r\n";

// Texts as the event table holds them: the normaliser doubled the ampersands.
const QList<ExportRow> kWeek = {
    {"12/10/2025 7:30:00 PM", "CAD", "Medium", "Building Permits m/m"},
    {"12/10/2025 10:45:00 PM", "CAD", "High", "BOC Rate Statement"},
    {"12/11/2025 3:00:00 AM", "USD", "High", "Federal Funds Rate"},
    {"12/11/2025 9:30:00 PM", "USD", "Low", "S&&P Global Services PMI"},
};

} // namespace

class TestTextExport : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The file-name date is day-month-year from this clock, so 11 December 2025 becomes
    // "11-12-2025".
    void init() { Clock::setFixed(QDateTime(QDate(2025, 12, 11), QTime(9, 15), Qt::UTC)); }
    void cleanup() { Clock::setFixed(QDateTime()); }

    // Fields in each body line are separated by two tabs, and the doubled "&&" of the table is
    // written back as a single "&". An empty selection still gives a file, "11-12-2025-.txt",
    // holding only the header.
    void writesTheShownListAndOpensIt_data()
    {
        QTest::addColumn<QString>("selection");
        QTest::addColumn<QList<ExportRow>>("rows");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("all events")
            << "All Event" << kWeek << "11-12-2025-All Event.txt"
            << QByteArray("12/10/2025 7:30:00 PM\t\tCAD\t\tMedium\t\tBuilding Permits m/m\r\n"
                          "12/10/2025 10:45:00 PM\t\tCAD\t\tHigh\t\tBOC Rate Statement\r\n"
                          "12/11/2025 3:00:00 AM\t\tUSD\t\tHigh\t\tFederal Funds Rate\r\n"
                          "12/11/2025 9:30:00 PM\t\tUSD\t\tLow\t\tS&P Global Services PMI\r\n");
        QTest::newRow("one country")
            << "Canada" << kWeek.mid(0, 2) << "11-12-2025-Canada.txt"
            << QByteArray("12/10/2025 7:30:00 PM\t\tCAD\t\tMedium\t\tBuilding Permits m/m\r\n"
                          "12/10/2025 10:45:00 PM\t\tCAD\t\tHigh\t\tBOC Rate Statement\r\n");
        QTest::newRow("empty list, before the first download")
            << "" << QList<ExportRow>() << "11-12-2025-.txt" << QByteArray();
    }
    void writesTheShownListAndOpensIt()
    {
        QFETCH(QString, selection);
        QFETCH(QList<ExportRow>, rows);
        QFETCH(QString, fileName);
        QFETCH(QByteArray, body);
        test::TempProgramFolder program;
        test::DesktopRecorder desktop;
        test::MessageRecorder boxes;

        // On success exactly one file URL is opened, no program is started, and no message box
        // appears.
        QVERIFY(exportTextEvents(rows, selection, QStringLiteral("Forex News")));

        const QString path = program.folder() + QStringLiteral("/Calendar/") + fileName;
        QCOMPARE(program.readFile(QStringLiteral("Calendar/") + fileName), kHeader + body);
        QCOMPARE(desktop.opened, QList<QUrl>{QUrl::fromLocalFile(path)});
        QVERIFY(desktop.started.isEmpty());
        QVERIFY(boxes.shown.isEmpty());
    }

    // A 4096-byte file with the same name already exists. The export must leave only the new
    // header and row in it, and leave no other file, hidden or not, in the folder.
    void replacesTheEarlierFileWhole()
    {
        test::TempProgramFolder program;
        test::DesktopRecorder desktop;
        const QString relative = QStringLiteral("Calendar/11-12-2025-United States of America.txt");
        program.writeFile(relative, QByteArray(4096, 'x'));

        const ExportOutcome out = writeTextEvents(kWeek.mid(3), QStringLiteral("United States of America"),
                                                  QStringLiteral("Forex News"));
        QVERIFY2(out.ok, qPrintable(out.reason));
        QCOMPARE(out.path, program.folder() + QLatin1Char('/') + relative);
        QCOMPARE(program.readFile(relative),
                 kHeader + "12/11/2025 9:30:00 PM\t\tUSD\t\tLow\t\tS&P Global Services PMI\r\n");
        // Nothing of the temporary file is left beside it.
        QCOMPARE(QDir(program.folder() + QStringLiteral("/Calendar")).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("11-12-2025-United States of America.txt")});
    }

    // When the desktop cannot open the file, the export still returns true and keeps the file. One
    // Information box names the path so the user can find it.
    void savedFileWithoutAViewerIsTold()
    {
        test::TempProgramFolder program;
        test::DesktopRecorder desktop;
        desktop.openResult = false; // no program for text files on this desktop
        test::MessageRecorder boxes;

        QVERIFY(exportTextEvents(kWeek, QStringLiteral("All Event"), QStringLiteral("Forex News")));

        const QString path = program.folder() + QStringLiteral("/Calendar/11-12-2025-All Event.txt");
        QVERIFY(QFileInfo::exists(path));
        QCOMPARE(desktop.opened, QList<QUrl>{QUrl::fromLocalFile(path)});
        QCOMPARE(boxes.shown.size(), 1);
        QCOMPARE(boxes.shown.first().icon, MessageIcon::Information);
        QVERIFY2(boxes.shown.first().text.contains(path), qPrintable(boxes.shown.first().text));
    }

    // When the folder cannot be written, the export returns false and nothing is opened. One
    // Warning box, titled "LL - Tidemark Events", names the target file and gives the reason
    // reported for the folder.
    void unwritableFolderIsToldAndNothingOpens()
    {
        test::TempProgramFolder program;
        test::DesktopRecorder desktop;
        test::MessageRecorder boxes;
        program.makeUnwritable();

        QVERIFY(!exportTextEvents(kWeek, QStringLiteral("All Event"), QStringLiteral("Forex News")));

        QVERIFY(desktop.opened.isEmpty());
        QCOMPARE(boxes.shown.size(), 1);
        const MessageRequest box = boxes.shown.first();
        QCOMPARE(box.icon, MessageIcon::Warning);
        QCOMPARE(box.title, QStringLiteral("LL - Tidemark Events"));
        QVERIFY2(box.text.contains(QStringLiteral("/Calendar/11-12-2025-All Event.txt")),
                 qPrintable(box.text));
        QVERIFY2(box.text.contains(QStringLiteral("a-regular-file\" is not a folder")), qPrintable(box.text));
    }

    // A folder occupying the file's path makes writeTextEvents fail with a reason. The outcome's
    // path still names that folder.
    void fileInTheWayIsTold()
    {
        test::TempProgramFolder program;
        test::DesktopRecorder desktop;
        // A folder where the export file should go: the rename cannot replace it.
        QVERIFY(QDir().mkpath(program.folder() + QStringLiteral("/Calendar/11-12-2025-All Event.txt")));

        const ExportOutcome out =
            writeTextEvents(kWeek, QStringLiteral("All Event"), QStringLiteral("Forex News"));
        QVERIFY(!out.ok);
        QVERIFY(!out.reason.isEmpty());
        QVERIFY(QFileInfo(out.path).isDir());
        QVERIFY(desktop.opened.isEmpty());
    }

    // '/', '\\' and a line break in the selection each become '_', so "../../etc/x" stays a plain
    // name inside the Calendar folder. Spaces are kept. The date comes from the argument: 5 March
    // 2026 gives "05-03-2026".
    void fileNameStaysInTheFolder_data()
    {
        QTest::addColumn<QString>("selection");
        QTest::addColumn<QString>("name");
        QTest::newRow("country") << "Euro Zone"
                                 << "05-03-2026-Euro Zone.txt";
        QTest::newRow("slashes") << "../../etc/x"
                                 << "05-03-2026-.._.._etc_x.txt";
        QTest::newRow("backslash") << "a\\b"
                                   << "05-03-2026-a_b.txt";
        QTest::newRow("line break") << "a\nb"
                                    << "05-03-2026-a_b.txt";
    }
    void fileNameStaysInTheFolder()
    {
        QFETCH(QString, selection);
        QFETCH(QString, name);
        QCOMPARE(exportFileName(QDate(2026, 3, 5), selection), name);
    }

    // Without the folder test only regular files count; with it, folders count too. The hidden
    // file is not found although it exists. Wildcards match names, but "Cal*" matches only the
    // folder, so it counts only with the folder test.
    void pathExistence_data()
    {
        QTest::addColumn<QString>("relative");
        QTest::addColumn<bool>("folderTest");
        QTest::addColumn<bool>("exists");
        QTest::newRow("file") << "notes.txt" << false << true;
        QTest::newRow("file, folder test") << "notes.txt" << true << true;
        QTest::newRow("folder") << "Calendar" << false << false;
        QTest::newRow("folder, folder test") << "Calendar" << true << true;
        QTest::newRow("hidden file") << ".hidden" << true << false;
        QTest::newRow("missing") << "absent.txt" << true << false;
        QTest::newRow("pattern matches a file") << "*.txt" << false << true;
        QTest::newRow("pattern matches a folder only") << "Cal*" << false << false;
        QTest::newRow("pattern matches a folder, folder test") << "Cal*" << true << true;
        QTest::newRow("pattern matches nothing") << "*.doc" << true << false;
    }
    void pathExistence()
    {
        QFETCH(QString, relative);
        QFETCH(bool, folderTest);
        QFETCH(bool, exists);
        test::TempProgramFolder program;
        program.writeFile(QStringLiteral("notes.txt"), "n");
        program.writeFile(QStringLiteral(".hidden"), "h");
        QVERIFY(QDir().mkpath(program.folder() + QStringLiteral("/Calendar")));
        QCOMPARE(pathExists(program.folder() + QLatin1Char('/') + relative, folderTest), exists);
    }

    // Both a web address with a space and ';' and a local path reach the desktop's open call, one
    // call each, with nothing started as a process. The local path arrives as QUrl::fromLocalFile
    // of the same text.
    void openWithShellHandsTargetsOverWhole()
    {
        test::DesktopRecorder desktop;
        openWithShell(QStringLiteral("https://www.tidemark.invalid/a b?x=1;y"));
        openWithShell(QStringLiteral("/tmp/Calendar/11-12-2025-All Event.txt"));
        QCOMPARE(desktop.opened.size(), 2);
        QCOMPARE(desktop.opened[0].scheme(), QStringLiteral("https"));
        QCOMPARE(desktop.opened[1],
                 QUrl::fromLocalFile(QStringLiteral("/tmp/Calendar/11-12-2025-All Event.txt")));
        QVERIFY(desktop.started.isEmpty());
    }
};

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, with no GUI application object.
QTEST_GUILESS_MAIN(TestTextExport)
#include "tst_textexport.moc"
