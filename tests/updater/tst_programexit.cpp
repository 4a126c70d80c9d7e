/*
 * Checks ProgramExit::now, which ends the process at once, by running this same binary as a child:
 * main switches to runChild when the marker variable is set. The child appends to a marker file
 * from each of its closing paths. A missing file after exit code 7 therefore proves none of them
 * ran, while the unflushed stdout text proves output was still flushed. With a handler installed,
 * now calls the handler with the code and returns instead.
 */
#include "platform/programexit.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdio>

using namespace tidemark;

namespace {
// The child: a program that is running its event loop with objects alive
// and a quit handler connected, then hands over to the updater.
int runChild(int argc, char **argv, const QString &marker)
{
    QCoreApplication app(argc, argv);
    auto note = [marker](const char *what) {
        QFile f(marker);
        if (f.open(QIODevice::Append))
            f.write(what);
    };
    QObject::connect(&app, &QCoreApplication::aboutToQuit, [note] { note("aboutToQuit "); });
    QObject watched;
    QObject::connect(&watched, &QObject::destroyed, [note] { note("destroyed "); });
    // A zero-delay timer fires only once exec is running, so the exit happens from inside a live
    // event loop.
    QTimer::singleShot(0, [] {
        std::printf("written before the end"); // no newline: only a flush gets it out
        ProgramExit::now(7);
    });
    app.exec();
    note("returned ");
    return 0;
}
} // namespace

class TestProgramExit : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void endsAtOnceWithoutClosingLogic()
    {
        QTemporaryDir dir;
        const QString marker = dir.path() + "/marker";
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TIDEMARK_EXIT_CHILD_MARKER", marker);
        child.setProcessEnvironment(env);
        // The child is this same executable, started with no arguments and with the marker
        // variable in its environment.
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForFinished(10000));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 7);
        QCOMPARE(child.readAllStandardOutput(), QByteArray("written before the end"));
        QVERIFY2(!QFile::exists(marker), "closing logic ran after the end");
    }

    void replacedHandlerReturns()
    {
        int code = -1;
        ProgramExit::setHandler([&code](int c) { code = c; });
        ProgramExit::now(3);
        // Clearing the handler brings back the real exit for any later test.
        ProgramExit::setHandler({});
        QCOMPARE(code, 3);
    }
};

int main(int argc, char **argv)
{
    const QString marker = qEnvironmentVariable("TIDEMARK_EXIT_CHILD_MARKER");
    if (!marker.isEmpty())
        return runChild(argc, argv, marker);
    QCoreApplication app(argc, argv);
    TestProgramExit tc;
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_programexit.moc"
