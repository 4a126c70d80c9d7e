// The program as a screen reader meets it: the real tidemark-events on an X
// server of the test's own (Xvfb), its accessibility bridge on an AT-SPI bus
// of the test's own, and the list read from outside by pyatspi
// (readeventlist.py), compared with what tidemark-feed lists for the same week.
#include "settings/settingsfile.h"
#include "support/privatebus.h"

#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace tidemark;
using namespace tidemark::test;

namespace {

// Returns the absolute path when that file exists; otherwise the bare name, which QProcess looks
// up in PATH.
QString python()
{
    // Debian's interpreter, the one python3-pyatspi installs for.
    const QString debian = QStringLiteral("/usr/bin/python3");
    return QFileInfo::exists(debian) ? debian : QStringLiteral("python3");
}

// at-spi2-core keeps its programs out of PATH.
QString atspiProgram(const QString &name)
{
    // The folders are tried in this order and the first executable file wins; an empty string
    // means none had it.
    for (const char *dir :
         {"/usr/libexec", "/usr/lib/at-spi2-core", "/usr/lib/x86_64-linux-gnu/at-spi2-core"}) {
        const QString path = QLatin1String(dir) + QLatin1Char('/') + name;
        if (QFileInfo(path).isExecutable())
            return path;
    }
    return {};
}

// Does nothing when the process never started or has already ended.
void stop(QProcess &p)
{
    if (p.state() == QProcess::NotRunning)
        return;
    // Asks the process to end first and kills it only if it is still running after five seconds.
    p.terminate();
    if (!p.waitForFinished(5000)) {
        p.kill();
        p.waitForFinished(5000);
    }
}

bool waitForName(QDBusConnection connection, const QString &name)
{
    // Polls up to 100 times at 100 ms, so a name gets about ten seconds to appear; qWait keeps
    // events running meanwhile.
    for (int i = 0; i < 100; ++i) {
        if (connection.interface()->isServiceRegistered(name))
            return true;
        QTest::qWait(100);
    }
    return false;
}

// Runs program to its end and returns its standard output. The error text and exit code are handed
// back only through non-null pointers.
QByteArray run(const QString &program, const QStringList &arguments, const QProcessEnvironment &env,
               QByteArray *errors = nullptr, int *exitCode = nullptr)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, arguments);
    // A process still running after three minutes is stopped, and whatever it had written is still
    // read below.
    if (!p.waitForFinished(180000))
        stop(p);
    if (errors)
        *errors = p.readAllStandardError();
    if (exitCode)
        *exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return p.readAllStandardOutput();
}

} // namespace

// initTestCase starts an X server, a private session bus, the bus launcher and the registry, in
// that order. Each needs what came before it. Every test row then starts the program inside that
// setup, and cleanupTestCase stops everything in reverse order.
class TestScreenReader : public QObject
{
    Q_OBJECT

    QProcess m_xserver;
    // Has the form ":N", where N is the number Xvfb reports.
    QString m_display;
    // Created in initTestCase and deleted in cleanupTestCase. environment() dereferences it, so
    // environment() is usable only in between.
    PrivateBus *m_bus = nullptr;
    QProcess m_launcher;
    QProcess m_registry;
    // The accessibility bus address that the launcher gives back from GetAddress; the registry and
    // the program's bridge go there.
    QString m_a11yAddress;

    // The test's environment, on the test's own display and buses.
    QProcessEnvironment environment() const
    {
        // Starts from the test's own environment, so PATH and the like carry over, and only the
        // display and bus variables are replaced.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), m_display);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_bus->address());
        // Qt 6.4 turns its bridge on for a screen reader that says so through
        // the bus's ScreenReaderEnabled, which the launcher keeps in the
        // desktop's settings; a private bus has none of those, hence the switch.
        env.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
        return env;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Starts at -1, so a Python that fails to run counts as pyatspi missing.
        int imported = -1;
        QByteArray errors;
        run(python(), {QStringLiteral("-c"), QStringLiteral("import pyatspi")},
            QProcessEnvironment::systemEnvironment(), &errors, &imported);
        QVERIFY2(imported == 0, "python3-pyatspi is missing (scripts/deps.sh test installs it)");
        QVERIFY2(!atspiProgram(QStringLiteral("at-spi-bus-launcher")).isEmpty(),
                 "at-spi2-core is missing (scripts/deps.sh test installs it)");

        // The display number is the one the server finds free, told on fd 1.
        m_xserver.start(QStringLiteral("Xvfb"),
                        {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                         QStringLiteral("0"), QStringLiteral("1600x1000x24"), QStringLiteral("-nolisten"),
                         QStringLiteral("tcp")});
        QVERIFY2(m_xserver.waitForStarted(10000), "Xvfb is missing (scripts/deps.sh test installs it)");
        QByteArray number;
        // Reads until the newline after the number arrives, or until ten seconds pass with no new
        // output.
        while (!number.contains('\n') && m_xserver.waitForReadyRead(10000))
            number += m_xserver.readAllStandardOutput();
        // On failure the message is Xvfb's own error output.
        QVERIFY2(!number.trimmed().isEmpty(), m_xserver.readAllStandardError().constData());
        // For example, "99\n" becomes ":99".
        m_display = QLatin1Char(':') + QString::fromLatin1(number.trimmed());

        m_bus = new PrivateBus;
        QVERIFY2(m_bus->isRunning(), qPrintable(m_bus->error()));
        // The connection is named "session" and is used below to watch for the launcher's name and
        // to call it.
        QDBusConnection session = m_bus->connect(QStringLiteral("session"));

        // The launcher owns org.a11y.Bus on the session bus and runs the
        // accessibility bus; the registry, ours too, owns its name there.
        m_launcher.setProcessEnvironment(environment());
        m_launcher.start(atspiProgram(QStringLiteral("at-spi-bus-launcher")),
                         {QStringLiteral("--launch-immediately")});
        QVERIFY(m_launcher.waitForStarted(5000));
        // The launcher's error output becomes the failure message if its name never appears.
        QVERIFY2(waitForName(session, QStringLiteral("org.a11y.Bus")),
                 m_launcher.readAllStandardError().constData());
        const QDBusMessage ask =
            QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                           QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress"));
        // Blocks for up to ten seconds; an invalid reply fails the test with the D-Bus error text.
        const QDBusReply<QString> address = session.call(ask, QDBus::Block, 10000);
        QVERIFY2(address.isValid(), qPrintable(address.error().message()));
        m_a11yAddress = address.value();

        QProcessEnvironment registryEnv = environment();
        // The registry gets the accessibility bus address directly, on top of the session bus
        // address in environment().
        registryEnv.insert(QStringLiteral("AT_SPI_BUS_ADDRESS"), m_a11yAddress);
        m_registry.setProcessEnvironment(registryEnv);
        m_registry.start(atspiProgram(QStringLiteral("at-spi2-registryd")), {});
        QVERIFY(m_registry.waitForStarted(5000));
        // A separate connection named "a11y", so cleanupTestCase can disconnect it by that same
        // name.
        const QDBusConnection a11y = QDBusConnection::connectToBus(m_a11yAddress, QStringLiteral("a11y"));
        QVERIFY(a11y.isConnected());
        QVERIFY2(waitForName(a11y, QStringLiteral("org.a11y.atspi.Registry")),
                 m_registry.readAllStandardError().constData());
    }

    void cleanupTestCase()
    {
        // Stops things in reverse order of starting: the connection, the registry, the launcher,
        // the private bus, then the X server.
        QDBusConnection::disconnectFromBus(QStringLiteral("a11y"));
        stop(m_registry);
        stop(m_launcher);
        delete m_bus;
        m_bus = nullptr;
        stop(m_xserver);
    }

    // A layout is a window size and the settings that give it: a row per layout.
    void readsTheList_data()
    {
        // Each entry is split at its first '=' into a key name and a value in readsTheList.
        QTest::addColumn<QStringList>("tidemarkSettings"); // "KEY=value" lines for [Tidemark]
        QTest::addColumn<QSize>("windowSize");
        // No settings, so the window opens at the size given here.
        QTest::newRow("minimum size") << QStringList() << QSize(654, 649);
        // The last two numbers of the geometry, 1200 and 800, are the width and height the window
        // must report.
        QTest::newRow("wide") << QStringList{QStringLiteral("WINDOW_GEOMETRY=40,30,1200,800"),
                                             QStringLiteral("WINDOW_MAXIMIZED=0")}
                              << QSize(1200, 800);
    }
    void readsTheList()
    {
        QFETCH(QStringList, tidemarkSettings);
        QFETCH(QSize, windowSize);
        // Holds the program copy, its settings file and the samples; everything is removed when
        // the row ends.
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        // Not writable by the group, or the program would keep its settings elsewhere.
        QVERIFY(QFile::setPermissions(folder.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                         QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                                         QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                                         QFileDevice::ExeOther));
        const QString program = folder.path() + QStringLiteral("/tidemark-events");
        // The program runs from this copy, and its settings file is expected beside it, at the
        // path used for ini below.
        QVERIFY(QFile::copy(QStringLiteral(TIDEMARK_PROGRAM), program));
        QVERIFY(QFile::setPermissions(program, QFile::permissions(program) | QFileDevice::ExeOwner));
        int exitCode = -1;
        QByteArray errors;
        // The sample settings tool copies the samples into folder/samples and writes settings that
        // refer to the program folder; it must exit with 0.
        run(QStringLiteral(TIDEMARK_SAMPLE_SETTINGS_TOOL),
            {QStringLiteral(TIDEMARK_SOURCE_DIR "/samples"), folder.path() + QStringLiteral("/samples"),
             QStringLiteral("--program-folder"), folder.path()},
            QProcessEnvironment::systemEnvironment(), &errors, &exitCode);
        QVERIFY2(exitCode == 0, errors.constData());
        const QString ini = folder.path() + QStringLiteral("/tidemark-events.ini");
        Settings settings(ini);
        for (const QString &line : tidemarkSettings) {
            Settings::Key key;
            // A key name not known in section Tidemark fails the row, and the failure names the
            // offending line.
            QVERIFY2(
                Settings::keyNamed(QStringLiteral("Tidemark"), line.section(QLatin1Char('='), 0, 0), &key),
                qPrintable(line));
            // section(..., 1) runs to the end of the line, so a value may itself contain '='.
            QVERIFY(settings.set(key, line.section(QLatin1Char('='), 1)).ok);
        }

        // What the list must say, read by another program of ours: the
        // sample week in the computer's zone, as the sample settings choose.
        const QString week = folder.path() + QStringLiteral("/samples/forex.xml");
        // The feed tool lists the same week in the local zone as a JSON array of objects, which
        // are the events the list must show, in order.
        const QByteArray listing = run(QStringLiteral(TIDEMARK_FEED_TOOL),
                                       {QStringLiteral("--zone"), QStringLiteral("local"),
                                        QStringLiteral("--format"), QStringLiteral("json"), week},
                                       QProcessEnvironment::systemEnvironment(), &errors, &exitCode);
        QVERIFY2(exitCode == 0, errors.constData());
        const QJsonArray events = QJsonDocument::fromJson(listing).array();
        // More than four events guarantees that rows 2 and 3, used below for focus and Down,
        // exist.
        QVERIFY(events.size() > 4);

        QProcess tidemark;
        tidemark.setProcessEnvironment(environment());
        // The working directory is the program's own folder.
        tidemark.setWorkingDirectory(folder.path());
        tidemark.start(program, {});
        QVERIFY(tidemark.waitForStarted(10000));
        const int focusRow = 2;
        // The script is given the program's process id and the row to focus. It prints a JSON
        // object with the keys "window", "rows", "selectedAfterFocus" and "selectedAfterDown".
        const QByteArray read = run(python(),
                                    {QStringLiteral(TIDEMARK_SOURCE_DIR "/tests/app/readeventlist.py"),
                                     QString::number(tidemark.processId()), QString::number(focusRow)},
                                    environment(), &errors, &exitCode);
        // Stops the program before any check, so a failed comparison does not leave it running.
        stop(tidemark);
        QVERIFY2(exitCode == 0, errors.constData());
        const QJsonObject seen = QJsonDocument::fromJson(read).object();

        const QJsonArray window = seen.value(QStringLiteral("window")).toArray();
        // "window" holds width and height, in that order.
        QCOMPARE(QSize(window.at(0).toInt(), window.at(1).toInt()), windowSize);
        const QJsonArray rows = seen.value(QStringLiteral("rows")).toArray();
        QCOMPARE(rows.size(), events.size());
        for (int e = 0; e < events.size(); ++e) {
            const QJsonObject event = events.at(e).toObject();
            // Only a prefix is compared. A row reads "country, title, converted, " and may
            // continue after that last separator.
            const QString expected =
                event.value(QStringLiteral("country")).toString() + QStringLiteral(", ") +
                event.value(QStringLiteral("title")).toString() + QStringLiteral(", ") +
                event.value(QStringLiteral("converted")).toString() + QStringLiteral(", ");
            QVERIFY2(rows.at(e).toString().startsWith(expected),
                     qPrintable(rows.at(e).toString() + QStringLiteral(" / ") + expected));
        }
        // After focus exactly one row, the focused one, is selected; after Down exactly one row,
        // the next one.
        QCOMPARE(seen.value(QStringLiteral("selectedAfterFocus")).toArray(), QJsonArray{focusRow});
        QCOMPARE(seen.value(QStringLiteral("selectedAfterDown")).toArray(), QJsonArray{focusRow + 1});
    }
};

// The test itself needs no GUI; the program under test runs as its own process on the Xvfb
// display.
QTEST_GUILESS_MAIN(TestScreenReader)
#include "tst_screenreader.moc"
