/*
 * Checks which start mode startModeFor picks from the text argumentText makes of a command line,
 * with the program path first. Each row pairs arguments with the expected StartMode, compared as
 * int. As the rows show, a mode other than Normal comes only from one of the four listed switches,
 * written in lower case, standing alone and unquoted after the path; upper case, an extra word,
 * quotes or an unknown switch all give Normal.
 */
#include "app/startmode.h"

#include <QTest>

using namespace tidemark;

class TestStartMode : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void modes_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("mode");
        const QString prog = QStringLiteral("/opt/t/tidemark-events");
        QTest::newRow("none") << QStringList{prog} << int(StartMode::Normal);
        QTest::newRow("link") << QStringList{prog, "/link"} << int(StartMode::ProductShortcut);
        QTest::newRow("linkdesk") << QStringList{prog, "/linkdesk"} << int(StartMode::DesktopShortcut);
        QTest::newRow("matz") << QStringList{prog, "/matz"} << int(StartMode::Credits);
        QTest::newRow("about") << QStringList{prog, "/about"} << int(StartMode::About);
        QTest::newRow("upper case") << QStringList{prog, "/ABOUT"} << int(StartMode::Normal);
        QTest::newRow("more text") << QStringList{prog, "/about", "word"} << int(StartMode::Normal);
        QTest::newRow("quoted") << QStringList{prog, "\"/about\""} << int(StartMode::Normal);
        QTest::newRow("other switch") << QStringList{prog, "/x"} << int(StartMode::Normal);
    }
    void modes()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, mode);
        // The mode comes from the joined text, not from the list, so the rows with quotes or extra
        // words test how that text is matched.
        QCOMPARE(int(startModeFor(argumentText(arguments))), mode);
    }
};

QTEST_GUILESS_MAIN(TestStartMode)
#include "tst_startmode.moc"
