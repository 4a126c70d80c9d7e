// The main window's size at each desktop scale (the scale comes from
// CMake, one run per scale): its minimum is the fixed layout, extra room
// goes to the calendar, and size, place and maximised state come back at the
// next start where they still fit a screen. The screen is 3200 x 2000
// pixels, so the window fits it at every scale tested.
#include "calendar/views/calendarwidget.h"
#include "calendar/views/eventlist.h"
#include "chrome/mainwindow.h"
#include "settings/settings.h"
#include "support/tempprogram.h"
#include "ui/resources.h"
#include "ui/twips.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QScreen>
#include <QTest>
#include <QUrl>
#include <memory>

using namespace tidemark;
using namespace tidemark::test;

class TestWindowSize : public QObject
{
    Q_OBJECT

    std::unique_ptr<TempProgramFolder> m_program;
    QByteArray m_settings;
    std::unique_ptr<Settings> m_startSettings;

    template <typename T = QWidget> static T *child(QWidget &window, const char *name)
    {
        return window.findChild<T *>(QLatin1String(name));
    }

    Settings &startWith(const QByteArray &ourSection)
    {
        m_program->writeFile(QStringLiteral("tidemark-events.ini"), m_settings + ourSection);
        return reload();
    }
    // The settings a new start reads, as the program makes them.
    Settings &reload()
    {
        m_startSettings = loadStartSettings();
        return *m_startSettings;
    }

private Q_SLOTS:
    void initTestCase()
    {
        initResources();
        QCOMPARE(QGuiApplication::primaryScreen()->devicePixelRatio(),
                 qEnvironmentVariable("QT_SCALE_FACTOR").toDouble());
    }

    void init()
    {
        m_program = std::make_unique<TempProgramFolder>();
        // The first download reads a file that is not there: no network.
        m_settings = "[QEV]\r\nFFXML=" +
                     QUrl::fromLocalFile(m_program->folder() + QStringLiteral("/none.xml")).toEncoded() +
                     "\r\n";
        startWith({});
    }
    void cleanup()
    {
        m_startSettings.reset();
        m_program.reset();
    }

    // The same twips make the same logical pixels at every scale: the
    // minimum and the layout there are those of the fixed window.
    void minimumIsTheFixedLayout()
    {
        MainWindow window(*m_startSettings);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.minimumSize(), QSize(tw(9810), tw(9735)));
        QCOMPARE(window.size(), window.minimumSize());
        auto *list = child<EventList>(window, "PIC_NEWS");
        QCOMPARE(list->geometry(), twRect(240, 1920 + 960, 7335, 4575));
        QVERIFY(!list->isWide());
        QWidget *calendar = child(window, "USER_CALENDAR");
        QCOMPARE(calendar->size(), QSize(tw(7920), tw(8295)));
        QWidget *status = child(window, "CTLSTATUSBAR");
        QCOMPARE(status->geometry(), twRect(0, 1920 + 5760, 7920, 615));
        // The picture has the device's pixels for every logical one.
        const qreal ratio = window.devicePixelRatioF();
        QCOMPARE(window.grab().size(), (QSizeF(window.size()) * ratio).toSize());

        window.resize(window.minimumSize() + QSize(500, 300));
        QVERIFY(list->isWide());
        QWidget *next = child(window, "NEXT_EVENT");
        QVERIFY(next->isVisible());
        QCOMPARE(next->geometry().bottom() + 1, list->y());
        QVERIFY(next->height() >= next->fontMetrics().height());
        QCOMPARE(list->geometry(), twRect(240, 1920 + 960, 7335, 4575).adjusted(0, next->height(), 500, 300));
        QCOMPARE(status->geometry().bottom(), calendar->height() - 1);
        // Every column of the wide list fits inside its rows.
        const WideColumns &columns = list->wideColumns();
        const int last = WideColumns::Previous;
        QVERIFY(columns.left[last] + columns.width[last] <= list->rowsView()->width());
        for (int c = 0; c < WideColumns::Count; ++c)
            QVERIFY(columns.width[c] > 0);
    }

    void placementIsKeptAcrossStarts()
    {
        const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
        const QRect placed(available.topLeft() + QPoint(60, 40), QSize(tw(9810) + 250, tw(9735) + 100));
        {
            MainWindow window(*m_startSettings);
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            window.setGeometry(placed);
            QTRY_COMPARE(window.geometry(), placed);
            window.close();
        }
        const QByteArray file = m_program->readFile(QStringLiteral("tidemark-events.ini"));
        const QByteArray expected = QStringLiteral("WINDOW_GEOMETRY=%1,%2,%3,%4\r\n")
                                        .arg(placed.x())
                                        .arg(placed.y())
                                        .arg(placed.width())
                                        .arg(placed.height())
                                        .toLatin1();
        QVERIFY2(file.contains(expected), file.constData());
        QVERIFY(file.contains("WINDOW_MAXIMIZED=0\r\n"));
        {
            MainWindow window(reload());
            QCOMPARE(window.geometry(), placed);
            QVERIFY(!(window.windowState() & Qt::WindowMaximized));
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            window.showMaximized();
            QTRY_VERIFY(window.isMaximized());
            window.close();
        }
        const QByteArray maximized = m_program->readFile(QStringLiteral("tidemark-events.ini"));
        QVERIFY(maximized.contains("WINDOW_MAXIMIZED=1\r\n"));
        // The size to come back to from maximised is still the one placed.
        QVERIFY2(maximized.contains(expected), maximized.constData());
        MainWindow window(reload());
        QVERIFY(window.windowState() & Qt::WindowMaximized);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The whole area but the frame the platform draws around it.
        QTRY_VERIFY(window.width() > available.width() - 10 && window.height() > available.height() - 10);
        QVERIFY(child<EventList>(window, "PIC_NEWS")->isWide());
    }

    // A place on no screen attached now (a screen since removed), or a value
    // that is no place, opens the window centred at its minimum as before.
    void savedPlaceOffEveryScreenIsCentred_data()
    {
        QTest::addColumn<QByteArray>("saved");
        QTest::newRow("off every screen") << QByteArray("5000,4000,900,700");
        QTest::newRow("half off the screen") << QByteArray("-400,100,900,700");
        QTest::newRow("not a place") << QByteArray("900x700");
        QTest::newRow("empty size") << QByteArray("10,10,0,700");
    }
    void savedPlaceOffEveryScreenIsCentred()
    {
        QFETCH(QByteArray, saved);
        MainWindow window(startWith("[Tidemark]\r\nWINDOW_GEOMETRY=" + saved + "\r\n"));
        const QRect screen = window.screen()->geometry();
        QCOMPARE(window.size(), QSize(tw(9810), tw(9735)));
        QCOMPARE(window.pos(),
                 QPoint(screen.width() / 2 - window.width() / 2, screen.height() / 2 - window.height() / 2));
    }
};

int main(int argc, char *argv[])
{
    // The offscreen platform's own screen description, read before Qt starts.
    const QString config = QDir::temp().filePath(QStringLiteral("tst_windowsize-screen.json"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 1;
    file.write(R"({"screens": [{"name": "Large", "x": 0, "y": 0, "width": 3200,)"
               R"( "height": 2000, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    file.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.toLocal8Bit());
    QApplication app(argc, argv);
    TestWindowSize test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_windowsize.moc"
