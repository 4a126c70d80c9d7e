// The main window as a user meets it: a settings file, a loopback feed, the
// buttons, the server panel and the hand-over from an older copy's window.
#include "calendar/calendarmodel.h"
#include "calendar/views/calendarwidget.h"
#include "chrome/headerbar.h"
#include "chrome/mainwindow.h"
#include "chrome/preferencesdialog.h"
#include "menubar/appmenubar.h"
#include "platform/clock.h"
#include "platform/programpaths.h"
#include "platform/savedialogs.h"
#include "platform/windowchannel.h"
#include "settings/settings.h"
#include "settings/settingsfile.h"
#include "support/filesizelimit.h"
#include "support/httpserver.h"
#include "support/recorders.h"
#include "support/tempprogram.h"
#include "ui/resources.h"
#include "ui/twips.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QLocalSocket>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QSpinBox>
#include <QtTest>
#include <algorithm>
#include <functional>

using namespace tidemark;
using namespace tidemark::test;

namespace {

QByteArray realWeek()
{
    QFile file(QStringLiteral(TIDEMARK_TEST_DATA_DIR "/ff-week-2024-08-18.xml"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

template <typename T = QWidget> T *child(QWidget &window, const char *name)
{
    return window.findChild<T *>(QLatin1String(name));
}

void sendMouse(QWidget *target, QEvent::Type type, QPoint at, Qt::MouseButtons buttons)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, target->mapToGlobal(at), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &event);
}

// Calls back for every event of a type that reaches any object.
class EventWatcher : public QObject
{
public:
    EventWatcher(QEvent::Type type, std::function<void(QObject *)> seen)
        : m_type(type), m_seen(std::move(seen))
    {
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == m_type)
            m_seen(watched);
        return false;
    }

private:
    QEvent::Type m_type;
    std::function<void(QObject *)> m_seen;
};

bool answers(const QString &caption)
{
    QLocalSocket probe;
    probe.connectToServer(WindowChannel::socketPath(caption));
    return probe.waitForConnected(100);
}

} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT

    TempProgramFolder *m_program = nullptr;
    LoopbackHttpServer *m_server = nullptr;
    MessageRecorder *m_messages = nullptr;
    DesktopRecorder *m_desktop = nullptr;
    QByteArray m_settings;
    std::unique_ptr<Settings> m_programSettings;

    // A window that has loaded and shown the loopback week.
    std::unique_ptr<MainWindow> openWindow()
    {
        auto window = std::make_unique<MainWindow>(*m_programSettings);
        QSignalSpy shown(window->calendar()->model(), &CalendarModel::feedShown);
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get()) || !shown.wait(10000))
            return nullptr;
        return window;
    }

private Q_SLOTS:
    void initTestCase() { initResources(); }

    void init()
    {
        Clock::setFixed(QDateTime(QDate(2024, 8, 20), QTime(9, 0), Qt::UTC));
        m_program = new TempProgramFolder;
        m_server = new LoopbackHttpServer;
        QVERIFY(m_server->start());
        HttpResponse week;
        week.body = realWeek();
        QVERIFY(!week.body.isEmpty());
        m_server->setResponse(QStringLiteral("/forex.xml"), week);
        // A comment line and an unknown key that a save must keep.
        m_settings =
            "; my own note\r\n[QEV]\r\nFFXML=" + m_server->url(QStringLiteral("/forex.xml")).toEncoded() +
            "\r\nEEXML=https://energy.mirror.invalid/e.xml\r\nGMT=5\r\nMINE=kept\r\n";
        m_program->writeFile(QStringLiteral("tidemark-events.ini"), m_settings);
        m_programSettings = loadStartSettings();
        m_settings = m_program->readFile(QStringLiteral("tidemark-events.ini"));
        m_messages = new MessageRecorder;
        m_desktop = new DesktopRecorder;
    }

    void cleanup()
    {
        delete m_desktop;
        delete m_messages;
        delete m_server;
        m_programSettings.reset();
        delete m_program;
        Clock::setFixed(QDateTime());
    }

    void loadsAsDesigned()
    {
        MainWindow window(*m_programSettings);
        // The load sequence has run before the first show.
        QCOMPARE(window.objectName(), QStringLiteral("Q_NEWS"));
        QCOMPARE(window.windowTitle(), QStringLiteral("Tidemark Events : Main Menu"));
        QCOMPARE(window.windowIcon().availableSizes(),
                 (QList<QSize>{{16, 16}, {24, 24}, {32, 32}, {48, 48}}));
        QCOMPARE(window.calendar()->model()->zones()->row(), 5);
        QCOMPARE(window.calendar()->model()->newsType(), 0);
        const QRect screen = window.screen()->geometry();
        QCOMPARE(window.pos(),
                 QPoint(screen.width() / 2 - window.width() / 2, screen.height() / 2 - window.height() / 2));
        // It opens at its minimum, the fixed layout, and may grow from there.
        QCOMPARE(window.size(), QSize(tw(9810), tw(9735)));
        QCOMPARE(window.minimumSize(), window.size());
        QVERIFY(window.maximumWidth() > 4000 && window.maximumHeight() > 4000);
        QVERIFY(window.windowFlags() & Qt::WindowMaximizeButtonHint);

        QCOMPARE(child(window, "HEADERBAR")->geometry(), twRect(0, 0, 9810, 735));
        QWidget *band = child(window, "MENUBAR_BAND");
        QCOMPARE(band->geometry(), twRect(0, 735, 9810, 720));
        QVERIFY(!band->layout());
        auto *calendar = child(window, "USER_CALENDAR");
        QCOMPARE(calendar->mapTo(&window, QPoint(0, 0)), QPoint(tw(1920), tw(1455)));
        QCOMPARE(window.palette().color(QPalette::Window), QColor(Qt::white));

        const struct
        {
            const char *name;
            const char *caption;
            double top;
        } buttons[] = {{"CMD_EVENTS", "Show Event's List", 120},
                       {"CMD_EDETAILS", " Details Event's", 720},
                       {"CMD_CLUSTER", "Event's by Country", 1320},
                       {"CMD_OUTPUT", "Output To Text File", 1920},
                       {"CMD_SERVER", "Set Server XML", 2520}};
        for (const auto &b : buttons) {
            auto *button = child<QPushButton>(window, b.name);
            QVERIFY2(button, b.name);
            QCOMPARE(button->text(), QString::fromUtf8(b.caption));
            QCOMPARE(button->mapTo(&window, QPoint(0, 0)), QPoint(tw(120), tw(1455 + b.top)));
            QCOMPARE(button->size(), QSize(tw(1695), tw(495)));
        }
        QCOMPARE(child(window, "PIC_BUTTONS")->palette().color(QPalette::Window), QColor::fromRgb(0xC0C0C0));

        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *title = child<QLabel>(window, "APPTITLE");
        QCOMPARE(title->text(), QStringLiteral(" Tidemark Events 1.0.634"));
        QCOMPARE(title->x(), tw(915));
        QCOMPARE(child<QLabel>(window, "IMG_DONATE")->x(), tw(9810 - 695));
    }

    // Extra room goes to the calendar: the list shows more rows and turns
    // wide; the banner and the button column's width stay. Back at the
    // minimum every part is where the fixed layout put it.
    void growsWithTheWindow()
    {
        std::unique_ptr<MainWindow> window = openWindow();
        QVERIFY(window);
        QWidget *list = child(*window, "PIC_NEWS");
        QWidget *status = child(*window, "CTLSTATUSBAR");
        QVERIFY(list && status);
        const QRect listAtMinimum = list->geometry();
        const QRect statusAtMinimum = status->geometry();
        QCOMPARE(listAtMinimum, twRect(240, 1920 + 960, 7335, 4575));

        QWidget *next = child(*window, "NEXT_EVENT");
        QVERIFY(!next->isVisible());
        window->resize(window->minimumSize() + QSize(300, 200));
        // The line counting down to the next event sits above the wide list.
        QVERIFY(next->isVisible());
        QCOMPARE(next->geometry().top(), listAtMinimum.top());
        QCOMPARE(next->width(), listAtMinimum.width() + 300);
        QCOMPARE(list->geometry(), listAtMinimum.adjusted(0, next->height(), 300, 200));
        // The status bar spans the window, under the button column too.
        QWidget *calendar = child(*window, "USER_CALENDAR");
        QCOMPARE(
            status->mapTo(window.get(), QPoint(0, 0)),
            QPoint(0, calendar->mapTo(window.get(), QPoint(0, calendar->height() - status->height())).y()));
        QCOMPARE(status->geometry().size(), QSize(window->width(), statusAtMinimum.height()));
        QVERIFY(status->isVisible());
        // The banner spans the window, the donate picture at its right end.
        QCOMPARE(child(*window, "HEADERBAR")->geometry(), twRect(0, 0, 9810, 735).adjusted(0, 0, 300, 0));
        QCOMPARE(child<QLabel>(*window, "IMG_DONATE")->x(), tw(9810 - 695) + 300);
        QCOMPARE(child(*window, "MENUBAR_BAND")->width(), window->width());
        QWidget *buttons = child(*window, "PIC_BUTTONS");
        QCOMPARE(buttons->width(), tw(1935));
        QCOMPARE(buttons->height(), tw(8295 - 615) + 200);
        QVERIFY(buttons->geometry().bottom() < status->mapTo(buttons->parentWidget(), QPoint(0, 0)).y());
        QVERIFY(list->findChild<QWidget *>(QStringLiteral("PIC_LISTHEADER"))->isVisible());
        // The pie covers the grown control, its picture the grown area.
        child<QPushButton>(*window, "CMD_CLUSTER")->click();
        QWidget *pie = child(*window, "BOX_PIE")->parentWidget();
        QVERIFY(pie->isVisible());
        QCOMPARE(pie->geometry(), QRect(0, 0, tw(8055) + 300, tw(8295) + 200));
        QCOMPARE(child(*window, "PIC_INDICATOR")->geometry().bottom(), pie->height() - 1);
        QCOMPARE(child(*window, "BOX_PIE")->width(), pie->width());
        QVERIFY(child(*window, "PIE_PIC")->width() > tw(5610) + 250);
        child<QPushButton>(*window, "CMD_EVENTS")->click();

        window->resize(window->minimumSize());
        QCOMPARE(list->geometry(), listAtMinimum);
        QCOMPARE(status->parentWidget(), calendar);
        QCOMPARE(status->geometry(), statusAtMinimum);
        QCOMPARE(buttons->height(), tw(8295));
        QCOMPARE(child(*window, "HEADERBAR")->width(), tw(9810));
        QVERIFY(!list->findChild<QWidget *>(QStringLiteral("PIC_LISTHEADER"))->isVisible());
        QVERIFY(!next->isVisible());
    }

    // From 1,100 pixels a chosen row's details open beside the list, which
    // stays; narrower they take its place as before.
    void detailsOpenBesideTheListWhereThereIsRoom_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("beside");
        QTest::newRow("minimum") << tw(9810) << false;
        QTest::newRow("1099") << 1099 << false;
        QTest::newRow("1100") << 1100 << true;
    }
    void detailsOpenBesideTheListWhereThereIsRoom()
    {
        QFETCH(int, width);
        QFETCH(bool, beside);
        std::unique_ptr<MainWindow> window = openWindow();
        QVERIFY(window);
        window->resize(width, window->height());
        QWidget *list = child(*window, "PIC_NEWS");
        QWidget *details = child(*window, "PIC_EVENTS");
        window->calendar()->model()->selectShownRow(3);
        QVERIFY(details->isVisible());
        QCOMPARE(list->isVisible(), beside);
        if (beside) {
            QVERIFY(!list->geometry().intersects(details->geometry()));
            QCOMPARE(details->width(), tw(7335));
            // At the list's right edge of before, the list giving way to it.
            QCOMPARE(details->geometry().right() + 1, tw(240) + tw(7335) + width - tw(9810));
        }
        // Back to the list: it has all the room again.
        window->calendar()->model()->showPanel(CalendarModel::ListPanel);
        QVERIFY(list->isVisible());
        QVERIFY(!details->isVisible());
        QCOMPARE(list->width(), tw(7335) + width - tw(9810));
    }

    // A named zone in our section wins over the "GMT" row at the load.
    void loadsTheSavedNamedZone()
    {
        m_program->writeFile(QStringLiteral("tidemark-events.ini"),
                             m_settings + "[Tidemark]\r\nZONE=Asia/Tokyo\r\n");
        // The settings are read at the start.
        m_programSettings = loadStartSettings();
        MainWindow window(*m_programSettings);
        const CalendarModel *model = window.calendar()->model();
        QCOMPARE(model->zones()->zone().name(), QStringLiteral("Asia/Tokyo"));
        QCOMPARE(window.findChild<QComboBox *>(QStringLiteral("CMB_TIMEZONE"))->currentText(),
                 QStringLiteral("(GMT +9 now) Tokyo (local clock rules)"));
        QCOMPARE(window.findChild<QLabel *>(QStringLiteral("LBL_TIME"))->text(),
                 QStringLiteral(" Calendar Weekly Events  (GMT +9 now) Tokyo (local clock rules)"));
    }

    // The first frame is drawn before the first download is read, even one
    // that a file answers at once; a window never shown downloads all the same.
    void firstDownloadFollowsTheFirstFrame()
    {
        const QString feed =
            QUrl::fromLocalFile(QStringLiteral(TIDEMARK_TEST_DATA_DIR "/ff-week-2024-08-18.xml")).toString();
        QVERIFY(m_programSettings->set(Settings::addressKey(0), feed));
        {
            MainWindow hidden(*m_programSettings);
            QSignalSpy shown(hidden.calendar()->model(), &CalendarModel::feedShown);
            QVERIFY(shown.wait(10000));
            QCOMPARE(hidden.calendar()->model()->rowCount(), 66);
        }
        // Older than the refresh interval: the next start downloads the week again.
        Clock::advance(2 * 3600 * 1000);

        MainWindow window(*m_programSettings);
        const CalendarModel *model = window.calendar()->model();
        QSignalSpy shown(model, &CalendarModel::feedShown);
        QSignalSpy read(window.calendar(), &CalendarWidget::feedTextArrived);
        qsizetype readWhenPainted = -1;
        EventWatcher firstPaint(QEvent::Paint, [&](QObject *watched) {
            auto *widget = qobject_cast<QWidget *>(watched);
            if (readWhenPainted < 0 && widget && widget->window() == &window)
                readWhenPainted = read.count();
        });
        window.show();
        QTRY_COMPARE_WITH_TIMEOUT(read.count(), 1, 10000);
        QCOMPARE(readWhenPainted, 0);
        QCOMPARE(model->rowCount(), 66);
    }

    void buttonsBringTheirPanelForward()
    {
        const auto window = openWindow();
        QVERIFY(window);
        QWidget *list = child(*window, "PIC_NEWS");
        QWidget *details = child(*window, "PIC_EVENTS");
        QWidget *pie = child(*window, "BOX_BIGPIE");
        QVERIFY(list && details && pie);
        QVERIFY(list->isVisible() && !pie->isVisible());

        QTest::mouseClick(child(*window, "CMD_EDETAILS"), Qt::LeftButton);
        QVERIFY(details->isVisible() && !list->isVisible() && !pie->isVisible());

        QTest::mouseClick(child(*window, "CMD_CLUSTER"), Qt::LeftButton);
        QVERIFY(pie->isVisible());
        // The pie holds the week's counts: USD has events in this week.
        QVERIFY(window->calendar()->model()->currencyCount()[8] > 0);

        QTest::mouseClick(child(*window, "CMD_EVENTS"), Qt::LeftButton);
        QVERIFY(list->isVisible() && !details->isVisible() && !pie->isVisible());

        QTest::mouseClick(child(*window, "CMD_OUTPUT"), Qt::LeftButton);
        QCOMPARE(m_desktop->opened.size(), 1);
        const QFileInfo exported(m_desktop->opened.first().toLocalFile());
        QVERIFY(exported.exists());
        QVERIFY(exported.size() > 0);
        QVERIFY(exported.absolutePath().startsWith(m_program->folder()));

        // The app menu's calendar export writes the week shown.
        const QString calendarFile = m_program->folder() + QStringLiteral("/week.ics");
        SaveRequest asked;
        SaveDialogs::setHandler([&](const SaveRequest &request) {
            asked = request;
            return calendarFile;
        });
        auto *exportItem = window->findChild<QAction *>(QStringLiteral("CMD_EXPORTICS"));
        QVERIFY(exportItem);
        QCOMPARE(exportItem->text(), QStringLiteral("Export to calendar (.ics)\u2026"));
        exportItem->trigger();
        SaveDialogs::setHandler({});
        QVERIFY(asked.suggestedPath.endsWith(QStringLiteral("/Calendar/20-08-2024-All Event.ics")));
        QCOMPARE(window->calendar()->model()->status(), QStringLiteral("66 events saved to ") + calendarFile);
        QVERIFY(QFile(calendarFile).size() > 0);
    }

    void serverPanelShowsDragsAndCloses()
    {
        // A key saved empty is shown with its default.
        QVERIFY(m_programSettings->set(Settings::Key::MetalAddress, QString()));
        m_settings = m_program->readFile(QStringLiteral("tidemark-events.ini"));
        const auto window = openWindow();
        QVERIFY(window);
        QWidget *panel = child(*window, "PIC_ADDMANUAL");
        QVERIFY(!panel->isVisible());

        QTest::mouseClick(child(*window, "CMD_SERVER"), Qt::LeftButton);
        QVERIFY(panel->isVisible());
        QCOMPARE(child<QLineEdit>(*window, "TXT_FFURL")->text(),
                 m_server->url(QStringLiteral("/forex.xml")).toString());
        QCOMPARE(child<QLineEdit>(*window, "TXT_EEURL")->text(),
                 QStringLiteral("https://energy.mirror.invalid/e.xml"));
        QCOMPARE(child<QLineEdit>(*window, "TXT_MMURL")->text(), defaultFeedAddress(2));
        QCOMPARE(child<QLineEdit>(*window, "TXT_CCURL")->text(), defaultFeedAddress(3)); // written at start
        QCOMPARE(panel->geometry(), twRect(2880, 3600, 5415, 3975));
        // Above the content area.
        QVERIFY(panel->isAncestorOf(window->childAt(panel->geometry().center())));

        auto *handle = child<QLabel>(*window, "LBL_MOVEME6");
        QCOMPARE(handle->text(), QStringLiteral("Click Drag and Move"));
        const QPoint start = panel->pos();
        sendMouse(handle, QEvent::MouseMove, QPoint(40, 10), Qt::NoButton);
        QCOMPARE(panel->pos(), start); // no button held: no drag
        sendMouse(handle, QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton);
        sendMouse(handle, QEvent::MouseMove, QPoint(40, 10), Qt::LeftButton);
        QCOMPARE(panel->pos(), start + QPoint(40, 10)); // the handle's corner follows the pointer
        sendMouse(handle, QEvent::MouseMove, QPoint(-600, -400), Qt::LeftButton);
        QCOMPARE(panel->pos(), start + QPoint(40 - 600, 10 - 400)); // off the window: nothing bounds it
        sendMouse(handle, QEvent::MouseButtonRelease, QPoint(0, 0), Qt::NoButton);
        const QPoint dropped = panel->pos();
        sendMouse(handle, QEvent::MouseMove, QPoint(30, 30), Qt::LeftButton);
        QCOMPARE(panel->pos(), dropped);

        child<QLineEdit>(*window, "TXT_CCURL")->setText(QStringLiteral("typed, not saved"));
        QTest::mouseClick(child(*window, "CMD_OKADD"), Qt::LeftButton);
        QVERIFY(!panel->isVisible());
        QTest::mouseClick(child(*window, "CMD_SERVER"), Qt::LeftButton);
        QCOMPARE(panel->pos(), dropped);
        QCOMPARE(child<QLineEdit>(*window, "TXT_CCURL")->text(), QStringLiteral("typed, not saved"));
        QCOMPARE(m_program->readFile(QStringLiteral("tidemark-events.ini")), m_settings);
        QVERIFY(m_messages->shown.isEmpty());
    }

    void changeServerSavesTheFourAddresses()
    {
        const auto window = openWindow();
        QVERIFY(window);
        const QString runningForex = m_programSettings->feedAddress(0);
        QTest::mouseClick(child(*window, "CMD_SERVER"), Qt::LeftButton);
        child<QLineEdit>(*window, "TXT_FFURL")
            ->setText(QStringLiteral("  https://forex.mirror.invalid/f.xml"));
        child<QLineEdit>(*window, "TXT_MMURL")
            ->setText(QStringLiteral("https://metal.mirror.invalid/m.xml?a=1&b=2"));
        child<QLineEdit>(*window, "TXT_CCURL")->clear();
        QTest::mouseClick(child(*window, "CMD_ADDLSYMBOL"), Qt::LeftButton);

        QCOMPARE(m_messages->shown.size(), 1);
        QCOMPARE(m_messages->shown.first().text, QStringLiteral("XML URL success saved"));
        QCOMPARE(m_messages->shown.first().icon, MessageIcon::Information);
        QCOMPARE(m_messages->shown.first().title, QStringLiteral("LL - Tidemark Events"));
        QVERIFY(!child(*window, "PIC_ADDMANUAL")->isVisible());

        const QString file = m_program->settingsPath();
        QCOMPARE(m_programSettings->file(), file);
        // Written as typed (the file's reader trims blanks around a value).
        QVERIFY(m_program->readFile(QStringLiteral("tidemark-events.ini"))
                    .contains("FFXML=  https://forex.mirror.invalid/f.xml"));
        const Settings reread(file);
        QCOMPARE(reread.stored(Settings::Key::EnergyAddress),
                 QStringLiteral("https://energy.mirror.invalid/e.xml"));
        QCOMPARE(reread.stored(Settings::Key::MetalAddress),
                 QStringLiteral("https://metal.mirror.invalid/m.xml?a=1&b=2"));
        QCOMPARE(reread.stored(Settings::Key::CryptoAddress), QString());
        const QByteArray saved = m_program->readFile(QStringLiteral("tidemark-events.ini"));
        QVERIFY(saved.startsWith("; my own note\r\n"));
        QVERIFY(saved.contains("\r\nGMT=5\r\n"));
        QVERIFY(saved.contains("\r\nMINE=kept\r\n"));
        // From now on the downloads use what was saved; the forex week on
        // screen comes from the new address at once.
        QVERIFY(m_programSettings->feedAddress(0) != runningForex);
        QCOMPARE(m_programSettings->feedAddress(0), QStringLiteral("https://forex.mirror.invalid/f.xml"));
        QCOMPARE(m_programSettings->feedAddress(2),
                 QStringLiteral("https://metal.mirror.invalid/m.xml?a=1&b=2"));
        QCOMPARE(m_programSettings->feedAddress(3), QString());
        CalendarModel *model = window->calendar()->model();
        // A box saved empty downloads from the default, as the next start will write it.
        QCOMPARE(model->session()->addressFor(3, FeedSession::ThisWeek), defaultFeedAddress(3));
        QTRY_COMPARE(model->status(),
                     QStringLiteral("Download failed: host not found (https://forex.mirror.invalid/f.xml)"));
        QCOMPARE(m_server->requestCount(QStringLiteral("/forex.xml")), 1);
    }

    // F5 downloads the week again in place; F6 switches to next week where
    // the news type has one; Ctrl+, opens the Preferences.
    void calendarShortcuts()
    {
        HttpResponse next;
        next.body = realWeek();
        m_server->setResponse(QStringLiteral("/next.xml"), next);
        QVERIFY(m_programSettings->set(Settings::Key::NextWeekForex,
                                       m_server->url(QStringLiteral("/next.xml")).toString()));
        QVERIFY(m_programSettings->set(Settings::Key::NextWeekEnergy, QStringLiteral("-")));
        const auto window = openWindow();
        QVERIFY(window);
        CalendarModel *model = window->calendar()->model();
        auto *week = child<QLabel>(*window, "LBL_WEEK");
        QCOMPARE(week->text().trimmed(), QStringLiteral("This week"));
        QVERIFY(window->nextWeekAction()->isEnabled());
        QVERIFY(window->appMenuBar()->appMenu()->actions().contains(window->refreshAction()));
        QVERIFY(window->appMenuBar()->appMenu()->actions().contains(window->nextWeekAction()));

        QSignalSpy shown(model, &CalendarModel::feedShown);
        QTest::keyClick(window.get(), Qt::Key_F5);
        QVERIFY(shown.wait(10000));
        QCOMPARE(m_server->requestCount(QStringLiteral("/forex.xml")), 2);

        // The limiter keeps the third request in five minutes back.
        Clock::advance(5 * 60 * 1000);
        QTest::keyClick(window.get(), Qt::Key_F6);
        QVERIFY(shown.wait(10000));
        QCOMPARE(model->week(), int(CalendarModel::NextWeek));
        QVERIFY(window->nextWeekAction()->isChecked());
        QCOMPARE(week->text().trimmed(), QStringLiteral("Next week"));
        QCOMPARE(m_server->requestCount(QStringLiteral("/next.xml")), 1);

        model->selectNewsType(1); // no next week for energy
        QCOMPARE(model->week(), int(CalendarModel::ThisWeek));
        QVERIFY(!window->nextWeekAction()->isChecked());
        QVERIFY(!window->nextWeekAction()->isEnabled());

        // "Show every impact" brings back what the legend's boxes hid.
        auto *everyImpact = window->findChild<QAction *>(QStringLiteral("CMD_EVERYIMPACT"));
        QVERIFY(everyImpact);
        QVERIFY(window->appMenuBar()->appMenu()->actions().contains(everyImpact));
        QCOMPARE(everyImpact->text(), QStringLiteral("Show every impact"));
        QVERIFY(!everyImpact->isEnabled());
        model->toggleImpact(ImpactClass::Low);
        model->toggleImpact(ImpactClass::High);
        QVERIFY(everyImpact->isEnabled());
        everyImpact->trigger();
        QCOMPARE(model->hiddenImpacts(), ImpactSet(0));
        QVERIFY(!everyImpact->isEnabled());
        QCOMPARE(Settings(m_program->settingsPath()).stored(Settings::Key::HiddenImpacts), QString());

        QTest::keyClick(window.get(), Qt::Key_Comma, Qt::ControlModifier);
        auto *dialog = window->findChild<PreferencesDialog *>();
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->isVisible());
        QCOMPARE(dialog->pages().size(), 2);
        QCOMPARE(dialog->pages().first()->title(), QStringLiteral("Calendar"));
        QCOMPARE(dialog->pages().last()->title(), QStringLiteral("Notifications"));
        dialog->findChild<QSpinBox *>(QStringLiteral("SPN_REFRESH"))->setValue(15);
        dialog->accept();
        QCOMPARE(model->session()->refreshMinutes(), 15);
        QCOMPARE(Settings(m_program->settingsPath()).stored(Settings::Key::RefreshMinutes),
                 QStringLiteral("15"));
    }

    // A settings file in a program folder that the group may write is not
    // read: the status bar says where the settings live now and why, once
    // the week is on screen, and the file there stays as it was.
    void settingsPassedOverAreNamedOnTheStatusBar()
    {
        QVERIFY(QFile::setPermissions(m_program->folder(),
                                      QFile::permissions(m_program->folder()) | QFile::WriteGroup));
        // A new run: the folder is chosen anew.
        ProgramPaths::setProgramFolderOverride(m_program->folder(), QStringLiteral("tidemark-events"));
        QFile moved(m_program->dataFolder() + QStringLiteral("/tidemark-events.ini"));
        QVERIFY(moved.open(QIODevice::WriteOnly));
        moved.write(m_settings);
        moved.close();
        m_programSettings = loadStartSettings();

        const QString notice =
            QStringLiteral("Settings are kept in ") + m_program->dataFolder() +
            QStringLiteral(": the program folder ") + m_program->folder() +
            QStringLiteral(" can be written by its group, so tidemark-events.ini there is not used");
        MainWindow window(*m_programSettings);
        CalendarModel *model = window.calendar()->model();
        QCOMPARE(child<QLabel>(window, "LBLSTATUSBAR")->text(), QLatin1Char(' ') + notice);
        // The download's own texts do not hide it: it is repeated after them.
        QSignalSpy statuses(model, &CalendarModel::statusChanged);
        window.show();
        QTRY_VERIFY_WITH_TIMEOUT(statuses.contains({notice}), 10000);
        QVERIFY(!model->table().isEmpty());
        QCOMPARE(m_program->readFile(QStringLiteral("tidemark-events.ini")), m_settings);
        // Then it is dropped.
        const qsizetype told = statuses.size();
        model->session()->refreshNow();
        QTRY_VERIFY(statuses.size() > told);
        QTest::qWait(200);
        QCOMPARE(std::count(statuses.cbegin(), statuses.cend(), QVariantList{notice}), 1);
    }

    void changeServerThatCannotWriteSaysSoAndChangesNothing()
    {
        const auto window = openWindow();
        QVERIFY(window);
        QTest::mouseClick(child(*window, "CMD_SERVER"), Qt::LeftButton);
        child<QLineEdit>(*window, "TXT_FFURL")->setText(QStringLiteral("https://lost.invalid/"));
        {
            // Too small for the settings file, as on a full disk.
            FileSizeLimit limit(8);
            QVERIFY(limit.isSet());
            QTest::mouseClick(child(*window, "CMD_ADDLSYMBOL"), Qt::LeftButton);
        }

        QCOMPARE(m_messages->shown.size(), 1);
        const MessageRequest &warning = m_messages->shown.first();
        QCOMPARE(warning.icon, MessageIcon::Warning);
        QVERIFY(!warning.text.contains(QStringLiteral("success")));
        QVERIFY2(warning.text.contains(m_program->settingsPath()), qPrintable(warning.text));
        QVERIFY2(warning.text.contains(QStringLiteral("Reason: ")) &&
                     !warning.text.endsWith(QStringLiteral("Reason: ")),
                 qPrintable(warning.text));
        // The panel stays with the user's text for another try; the file is as it was.
        QVERIFY(child(*window, "PIC_ADDMANUAL")->isVisible());
        QCOMPARE(child<QLineEdit>(*window, "TXT_FFURL")->text(), QStringLiteral("https://lost.invalid/"));
        QCOMPARE(m_program->readFile(QStringLiteral("tidemark-events.ini")), m_settings);
    }

    void aNewWindowClosesTheOlderCopysWindow()
    {
        // Another copy of the program, here by its channel alone, and a window
        // whose caption merely contains ours.
        WindowChannel older;
        QVERIFY(older.listen(MainWindow::mainCaption()));
        WindowChannel lookalike;
        QVERIFY(lookalike.listen(QStringLiteral("Old ") + MainWindow::mainCaption()));
        QSignalSpy olderAsked(&older, &WindowChannel::closeRequested);
        QSignalSpy lookalikeAsked(&lookalike, &WindowChannel::closeRequested);

        MainWindow window(*m_programSettings);
        QVERIFY(olderAsked.wait(2000));
        QCOMPARE(lookalikeAsked.count(), 0);
        QCOMPARE(window.windowTitle(), MainWindow::mainCaption());
        older.stopListening(); // the older copy has gone

        // Now this window is the one found, and a newer window closes it.
        QTRY_VERIFY(QFileInfo::exists(WindowChannel::socketPath(MainWindow::mainCaption())));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        MainWindow newer(*m_programSettings);
        newer.show();
        QTRY_VERIFY(!window.isVisible());
        QCOMPARE(newer.windowTitle(), MainWindow::mainCaption());
        // Once the closed window let go of the caption, the newer one answers to it.
        QTRY_VERIFY_WITH_TIMEOUT(answers(MainWindow::mainCaption()), 5000);
        QVERIFY(WindowChannel::askToClose(MainWindow::mainCaption()));
        QTRY_VERIFY(!newer.isVisible());
        QCOMPARE(lookalikeAsked.count(), 0);
        QCOMPARE(olderAsked.count(), 1);
    }
};

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
