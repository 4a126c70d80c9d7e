// Every window of ours opens with its corner and title bar on the screen, on
// a screen that the window does not fit: 1920 x 1200 pixels at a scale factor
// of 2, so 960 x 600 for the windows, with frames around them.
#include "about/aboutwindow.h"
#include "about/creditswindow.h"
#include "about/donationwindow.h"
#include "chrome/mainwindow.h"
#include "settings/settings.h"
#include "support/tempprogram.h"
#include "ui/resources.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QScreen>
#include <QTest>
#include <QUrl>
#include <functional>
#include <memory>

using namespace tidemark;
using namespace tidemark::test;

using Opener = std::function<QWidget *()>;
Q_DECLARE_METATYPE(Opener)

class TestWindowPlacement : public QObject
{
    Q_OBJECT

    std::unique_ptr<TempProgramFolder> m_program;
    std::unique_ptr<Settings> m_settings;
    std::unique_ptr<MainWindow> m_main;

private Q_SLOTS:
    void initTestCase()
    {
        initResources();
        const QScreen *screen = QGuiApplication::primaryScreen();
        QCOMPARE(screen->devicePixelRatio(), 2.0);
        QCOMPARE(screen->geometry(), QRect(0, 0, 960, 600));
        m_program = std::make_unique<TempProgramFolder>();
        // The first download reads a file that is not there: no network.
        m_program->writeFile(
            QStringLiteral("tidemark-events.ini"),
            "[QEV]\r\nFFXML=" +
                QUrl::fromLocalFile(m_program->folder() + QStringLiteral("/none.xml")).toEncoded() + "\r\n");
        m_settings = loadStartSettings();
    }
    void cleanupTestCase()
    {
        m_main.reset();
        m_settings.reset();
        m_program.reset();
    }

    void opensOnScreen_data()
    {
        QTest::addColumn<Opener>("open");
        QTest::newRow("main window") << Opener([this]() -> QWidget * {
            m_main = std::make_unique<MainWindow>(*m_settings);
            m_main->show();
            return m_main.get();
        });
        QTest::newRow("about") << Opener([]() -> QWidget * { return showAboutWindow(); });
        QTest::newRow("donation") << Opener([]() -> QWidget * { return showDonationWindow(); });
        QTest::newRow("credits") << Opener([]() -> QWidget * { return showCreditsWindow(); });
    }
    void opensOnScreen()
    {
        QFETCH(Opener, open);
        QWidget *window = open();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        const QRect available = window->screen()->availableGeometry();
        const QRect frame = window->frameGeometry();
        QVERIFY2(frame.top() < window->geometry().top(), "the test screen gives windows a frame");
        // The frame's corner and the whole title bar above the window's inside.
        QVERIFY2(available.contains(frame.topLeft()),
                 qPrintable(QStringLiteral("frame at %1,%2").arg(frame.x()).arg(frame.y())));
        QVERIFY(
            available.contains(QPoint(std::min(frame.right(), available.right()), window->geometry().top())));
        // Where it fits it is whole on the screen, centred.
        if (frame.height() <= available.height()) {
            QVERIFY(available.contains(frame));
            QVERIFY(std::abs(frame.center().y() - available.center().y()) <= 2);
        }
        window->close();
    }
};

int main(int argc, char *argv[])
{
    // The offscreen platform's own screen description, read before Qt starts.
    const QString config = QDir::temp().filePath(QStringLiteral("tst_windowplacement-screen.json"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 1;
    file.write(R"({"windowFrameMargins": true, "screens": [{"name": "Tall", "x": 0, "y": 0, "width": 1920,)"
               R"( "height": 1200, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    file.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.toLocal8Bit());
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    TestWindowPlacement test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_windowplacement.moc"
