// Delivery to the desktop's notification service, on a private session bus
// with a recording service of the test's own.
#include "platform/desktopnotifier.h"
#include "support/privatebus.h"

#include <QSignalSpy>
#include <QtTest>

using namespace tidemark;
using namespace tidemark::test;

class TestDesktopNotifier : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // escapeBody escapes ampersands and angle brackets every time, including ones that already
    // form an entity, so "&amp;" becomes "&amp;amp;". Newlines pass through unchanged.
    void bodyIsNeverMarkup_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("sent");
        QTest::newRow("plain") << "Impact: High"
                               << "Impact: High";
        QTest::newRow("tags") << "<b>x</b>"
                              << "&lt;b&gt;x&lt;/b&gt;";
        QTest::newRow("an entity stays text") << "R&D &amp; more"
                                              << "R&amp;D &amp;amp; more";
        QTest::newRow("lines kept") << "a < b\nc > d"
                                    << "a &lt; b\nc &gt; d";
    }
    void bodyIsNeverMarkup()
    {
        QFETCH(QString, text);
        QFETCH(QString, sent);
        QCOMPARE(DesktopNotifier::escapeBody(text), sent);
    }

    // The server's capabilities decide whether the body travels as markup;
    // the summary is plain text either way. A later lead time names the
    // notification it replaces.
    void bodyMarkupOnlyWhereTheServerReadsIt_data()
    {
        QTest::addColumn<QStringList>("capabilities");
        QTest::addColumn<QString>("body");
        QTest::newRow("markup") << QStringList{"actions", "body", "body-markup"} << "a &lt; b &amp; c";
        QTest::newRow("plain") << QStringList{"actions", "body"} << "a < b & c";
    }
    // Two notifications sent through one notifier ask the server for capabilities only once. The
    // body is escaped only when "body-markup" is advertised, the summary is sent exactly as given,
    // and replacesId travels as set.
    void bodyMarkupOnlyWhereTheServerReadsIt()
    {
        QFETCH(QStringList, capabilities);
        QFETCH(QString, body);
        // Each test runs its own private bus; QVERIFY2 prints the bus's own error if it failed to
        // start.
        PrivateBus bus;
        QVERIFY2(bus.isRunning(), qPrintable(bus.error()));
        // The server and the program use separate bus connections, so the calls really cross the
        // bus.
        RecordingNotificationServer server(bus.connect(QStringLiteral("server")));
        server.capabilities = capabilities;
        DesktopNotifier notifier(bus.connect(QStringLiteral("program")));
        QSignalSpy delivered(&notifier, &DesktopNotifier::delivered);
        DesktopNotification n;
        n.summary = QStringLiteral("A & B <1>");
        n.body = QStringLiteral("a < b & c");
        notifier.notify(n);
        // Although n is changed after the first notify, the first recorded call still carries 0.
        n.replacesId = 7;
        notifier.notify(n);
        // QTRY_COMPARE keeps running the event loop until both replies have arrived or it times
        // out.
        QTRY_COMPARE(delivered.count(), 2);
        QCOMPARE(server.capabilitiesAsked, 1);
        QCOMPARE(notifier.capabilities(), capabilities);
        QCOMPARE(server.calls.size(), 2);
        QCOMPARE(server.calls.at(0).body, body);
        QCOMPARE(server.calls.at(0).summary, n.summary);
        QCOMPARE(server.calls.at(0).replacesId, 0u);
        QCOMPARE(server.calls.at(1).replacesId, 7u);
    }

    void urgencyAndSoundTravelAsHints()
    {
        PrivateBus bus;
        QVERIFY2(bus.isRunning(), qPrintable(bus.error()));
        RecordingNotificationServer server(bus.connect(QStringLiteral("server")));
        QVERIFY(server.isRegistered());
        DesktopNotifier notifier(bus.connect(QStringLiteral("program")));
        QSignalSpy available(&notifier, &DesktopNotifier::available);
        QSignalSpy delivered(&notifier, &DesktopNotifier::delivered);
        // probe reports the server's name through available before anything is sent.
        notifier.probe();
        QVERIFY(available.wait(5000));
        QCOMPARE(available.first().first().toString(), QStringLiteral("recorder"));

        DesktopNotification loud;
        loud.summary = QStringLiteral("USD · A & B in 5 min"); // the summary is plain text by definition
        loud.critical = true;
        loud.soundName = QStringLiteral("message-new-instant");
        loud.icon = QStringLiteral("tidemark-events");
        loud.key = QStringLiteral("first");
        DesktopNotification quiet;
        quiet.summary = QStringLiteral("quiet");
        quiet.key = QStringLiteral("second");
        notifier.notify(loud);
        notifier.notify(quiet);
        QTRY_COMPARE(delivered.count(), 2);
        // Once both deliveries are reported, no bus call is still outstanding.
        QCOMPARE(notifier.pendingCalls(), 0);

        QCOMPARE(server.calls.size(), 2);
        const NotifyCall &first = server.calls.at(0);
        QCOMPARE(first.summary, loud.summary);
        QCOMPARE(first.icon, loud.icon);
        // Urgency follows the desktop notification standard: 2 for a critical notification, 1
        // otherwise. The sound-name hint is sent only when a sound name is set.
        QCOMPARE(first.hints.value(QStringLiteral("urgency")).toInt(), 2);
        QCOMPARE(first.hints.value(QStringLiteral("sound-name")).toString(), loud.soundName);
        const NotifyCall &second = server.calls.at(1);
        QCOMPARE(second.hints.value(QStringLiteral("urgency")).toInt(), 1);
        QVERIFY(!second.hints.contains(QStringLiteral("sound-name")));

        // A click names the notification it belongs to.
        QSignalSpy activated(&notifier, &DesktopNotifier::activated);
        // The server emits the standard "default" action for the second notification's id, and
        // activated then carries that notification's key, not its id.
        server.invokeAction(second.id, QStringLiteral("default"));
        QVERIFY(activated.wait(5000));
        QCOMPARE(activated.first().first().toString(), QStringLiteral("second"));
    }
};

QTEST_MAIN(TestDesktopNotifier)
#include "tst_desktopnotifier.moc"
