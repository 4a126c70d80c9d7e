#include "chrome/mainwindow.h"

#include "about/aboutwindow.h"
#include "about/donationwindow.h"
#include "calendar/calendarmodel.h"
#include "calendar/feed/feedcopies.h"
#include "calendar/feed/requestlimiter.h"
#include "calendar/views/calendarwidget.h"
#include "chrome/eventnotifications.h"
#include "chrome/feedpreferencespage.h"
#include "chrome/headerbar.h"
#include "chrome/notificationpreferences.h"
#include "chrome/preferencesdialog.h"
#include "chrome/serverpanel.h"
#include "identity/identity.h"
#include "menubar/appmenubar.h"
#include "platform/gui/qtmessageboxes.h"
#include "platform/programpaths.h"
#include "platform/windowchannel.h"
#include "settings/settingsfile.h"
#include "ui/fonts.h"
#include "ui/screenplacement.h"
#include "ui/twips.h"
#include "ui/widgetkit.h"
#include "ui/windowicons.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <utility>

namespace tidemark {

namespace {

constexpr double kWidth = 9810;
constexpr double kHeight = 9735;
constexpr double kHeaderHeight = 735;
constexpr double kMenuBandHeight = 720;
constexpr double kContentTop = 1455;
constexpr double kContentHeight = 8520;
constexpr double kButtonColumnHeight = 8295;
constexpr int kNestedLoopRecheckMs = 50;
constexpr int kFirstFrameWaitMs = 500;
// From this width the details of a chosen event open beside the list.
constexpr int kDetailsBesideWidth = 1100;

void fill(QWidget *widget, const QColor &background, const QColor &text = Qt::black)
{
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, background);
    palette.setColor(QPalette::WindowText, text);
    widget->setPalette(palette);
}

} // namespace

MainWindow::MainWindow(Settings &settings, QWidget *parent)
    : MainWindow(settings, QDBusConnection::sessionBus(), parent)
{
}

MainWindow::MainWindow(Settings &settings, const QDBusConnection &notificationBus, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                          Qt::WindowCloseButtonHint),
      m_settings(settings), m_channel(new WindowChannel(this))
{
    setObjectName(QStringLiteral("Q_NEWS"));
    setFont(arialFont());
    fill(this, Qt::white);
    setMinimumSize(tw(kWidth), tw(kHeight));
    resize(minimumSize());

    buildBands();
    buildContent();
    shareFeedState();
    buildServerPanel();
    buildCalendarActions();
    // The notice sits in the free part of the button column, under the buttons.
    m_notifications = new EventNotifications(m_calendar, m_settings, notificationBus, this,
                                             findChild<QWidget *>(QStringLiteral("PIC_BUTTONS")),
                                             twRect(120, 3240, 1695, 3600));

    connect(m_channel, &WindowChannel::closeRequested, this, &MainWindow::closeOnRequest);

    runLoadSequence();

    // A window not shown by the time the event loop runs has no frame to wait for.
    QTimer::singleShot(0, this, [this] {
        if (!isVisible())
            startAfterFirstFrame();
    });
}

void MainWindow::buildBands()
{
    auto *header = new HeaderBar(this);
    m_header = header;
    header->setGeometry(twRect(0, 0, kWidth, kHeaderHeight));

    m_menuBand = new QWidget(this);
    m_menuBand->setObjectName(QStringLiteral("MENUBAR_BAND"));
    m_menuBand->setGeometry(twRect(0, kHeaderHeight, kWidth, kMenuBandHeight));
    m_appMenuBar = new AppMenuBar(m_menuBand);
    m_appMenuBar->setGeometry(m_menuBand->rect());
    connect(m_appMenuBar, &AppMenuBar::preferencesRequested, this, &MainWindow::showPreferences);
    connect(header, &HeaderBar::aboutRequested, this, [] { showAboutWindow(); });
    connect(header, &HeaderBar::donateRequested, this, [] { showDonationWindow(); });
}

void MainWindow::buildContent()
{
    m_content = new QWidget(this);
    m_content->setObjectName(QStringLiteral("PIC_CONTENT"));
    fill(m_content, Qt::white);
    m_content->setGeometry(twRect(0, kContentTop, kWidth, kContentHeight));
    buildButtonColumn(m_content);
    m_calendar = new CalendarWidget(m_settings, m_content);
    m_calendar->move(tw(1920), 0);
    connect(m_appMenuBar, &AppMenuBar::calendarExportRequested, m_calendar,
            [this] { m_calendar->exportCalendarFile(false); });
    connect(m_appMenuBar, &AppMenuBar::calendarExportWithRemindersRequested, m_calendar,
            [this] { m_calendar->exportCalendarFile(true); });
}

void MainWindow::shareFeedState()
{
    m_limiter = std::make_unique<RequestLimiter>(RequestLimiter::defaultStateFile());
    m_copies = std::make_unique<FeedCopies>(FeedCopies::defaultFolder());
    CalendarModel *model = m_calendar->model();
    model->session()->setLimiter(m_limiter.get());
    model->session()->setCopies(m_copies.get());
    // The saved week shows at once; the first download waits for the first
    // frame, which it would otherwise hold up.
    model->session()->setDownloadsHeld(true);
}

void MainWindow::runLoadSequence()
{
    // Each step stands on its own.
    restorePlacement();
    setWindowIcons(this, QStringLiteral("SETICO"), true);
    m_calendar->resizeObjControl();
    m_calendar->calendarStart();
    // A named zone of our own section comes first; the "GMT" row is what an
    // older build reads, and where an unknown named zone falls back.
    m_calendar->restoreZone(m_settings.text(Settings::Key::Zone), zoneRowFromSetting(m_settings.gmt()));
    m_calendar->loadWholeWeekPie();
    // Settings found in the program folder but not used would look lost.
    m_calendar->model()->setStartNotice(ProgramPaths::settingsNotice());
    closeOtherInstance();
    reportUnreadFilesAfterStart();
}

void MainWindow::reportUnreadFilesAfterStart()
{
    // Files of the program's own that could not be read are told once the
    // start's own texts are shown, so those do not hide them.
    QTimer::singleShot(0, this, [this] {
        const QString settingsProblem = m_settings.readProblem();
        if (!settingsProblem.isEmpty())
            m_calendar->showStatus(QStringLiteral("Settings not read, defaults in use: ") + settingsProblem);
        m_limiter->setProblemReporter([this](const QString &text) { m_calendar->showStatus(text); });
    });
}

void MainWindow::startAfterFirstFrame()
{
    if (std::exchange(m_startedAfterFrame, true))
        return;
    m_calendar->model()->session()->setDownloadsHeld(false);
    m_notifications->start();
}

MainWindow::~MainWindow()
{
    // The calendar outlives these members (it is a child, deleted later).
    m_calendar->model()->session()->setLimiter(nullptr);
    m_calendar->model()->session()->setCopies(nullptr);
}

void MainWindow::buildCalendarActions()
{
    CalendarModel *model = m_calendar->model();
    m_refreshAction = new QAction(QStringLiteral("Refresh now"), this);
    m_refreshAction->setObjectName(QStringLiteral("CMD_REFRESH"));
    m_refreshAction->setShortcut(QKeySequence(Qt::Key_F5));
    connect(m_refreshAction, &QAction::triggered, model->session(), &FeedSession::refreshNow);

    m_nextWeekAction = new QAction(QStringLiteral("Next week"), this);
    m_nextWeekAction->setObjectName(QStringLiteral("CHK_NEXTWEEK"));
    m_nextWeekAction->setCheckable(true);
    m_nextWeekAction->setShortcut(QKeySequence(Qt::Key_F6));
    connect(m_nextWeekAction, &QAction::triggered, this, [this, model](bool on) {
        model->selectWeek(on ? CalendarModel::NextWeek : CalendarModel::ThisWeek);
        showWeekChoice(); // the model may have refused
    });
    connect(model, &CalendarModel::weekChanged, this, &MainWindow::showWeekChoice);
    connect(model, &CalendarModel::newsTypeChanged, this, &MainWindow::showWeekChoice);

    for (QAction *action : {m_refreshAction, m_nextWeekAction}) {
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
    }
    // The legend's boxes hide impacts; this brings them all back at once.
    auto *everyImpact = new QAction(QStringLiteral("Show every impact"), this);
    everyImpact->setObjectName(QStringLiteral("CMD_EVERYIMPACT"));
    connect(everyImpact, &QAction::triggered, model, &CalendarModel::showEveryImpact);
    const auto showImpactChoice = [everyImpact, model] {
        everyImpact->setEnabled(model->hiddenImpacts() != 0);
    };
    connect(model, &CalendarModel::impactFilterChanged, everyImpact, showImpactChoice);
    showImpactChoice();

    QMenu *menu = m_appMenuBar->appMenu();
    QAction *first = menu->actions().value(0);
    menu->insertAction(first, m_refreshAction);
    menu->insertAction(first, m_nextWeekAction);
    menu->insertAction(first, everyImpact);
    menu->insertAction(first, m_calendar->goToNowAction());
    menu->insertSeparator(first);
    connect(menu, &QMenu::aboutToShow, this, &MainWindow::showWeekChoice);
    // Next week is offered by its saved addresses.
    connect(&m_settings, &Settings::changed, this, [this](Settings::Key key) {
        for (int i = 0; i < kNewsTypes; ++i) {
            if (key == Settings::nextWeekKey(i))
                showWeekChoice();
        }
    });
    showWeekChoice();
}

void MainWindow::showWeekChoice()
{
    const CalendarModel *model = m_calendar->model();
    m_nextWeekAction->setChecked(model->week() == CalendarModel::NextWeek);
    m_nextWeekAction->setEnabled(model->week() == CalendarModel::NextWeek ||
                                 model->offersNextWeek(std::max(0, model->newsType())));
}

PreferencesDialog *MainWindow::showPreferences()
{
    auto *dialog = new PreferencesDialog(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->addPage(new FeedPreferencesPage(m_settings, dialog));
    dialog->addPage(new NotificationPreferences(m_settings, dialog));
    dialog->open();
    return dialog;
}

MainWindow *MainWindow::createProgramWindow(Settings &settings)
{
    auto *window = new MainWindow(settings);
    window->m_deleteWhenClosed = true;
    // The program ends with its event loop; a window still waiting for its
    // turn goes with the loop's last deletions.
    connect(qApp, &QCoreApplication::aboutToQuit, window, &QObject::deleteLater);
    return window;
}

void MainWindow::closeOnRequest()
{
    // A newer copy asks; this one may be waiting in a box for an answer. The
    // boxes end first, as if the user had closed them, then the window.
    endOpenMessageBoxes();
    close();
}

void MainWindow::deleteOutsideNestedLoops()
{
    // The first loop is the program's own; any deeper one belongs to a box
    // that lives on the stack below and may be this window's child.
    if (QThread::currentThread()->loopLevel() > 1) {
        QTimer::singleShot(kNestedLoopRecheckMs, this, &MainWindow::deleteOutsideNestedLoops);
        return;
    }
    deleteLater();
}

QString MainWindow::mainCaption()
{
    return identity::productName() + QStringLiteral(" : Main Menu");
}

void MainWindow::buildButtonColumn(QWidget *content)
{
    auto *column = new QWidget(content);
    m_buttonColumn = column;
    column->setObjectName(QStringLiteral("PIC_BUTTONS"));
    fill(column, QColor::fromRgb(0xC0C0C0));
    column->setGeometry(twRect(0, 0, 1935, kButtonColumnHeight));

    const auto addButton = [column](const char *name, const char *caption, double top) {
        auto *button = new QPushButton(QString::fromUtf8(caption), column);
        button->setObjectName(QLatin1String(name));
        button->setGeometry(twRect(120, top, 1695, 495));
        return button;
    };
    connect(addButton("CMD_EVENTS", "Show Event's List", 120), &QPushButton::clicked, this, [this] {
        m_calendar->resizeObjControl();
        m_calendar->showPieOrNot(false);
        m_calendar->newsTypeShown(1);
    });
    connect(addButton("CMD_EDETAILS", " Details Event's", 720), &QPushButton::clicked, this, [this] {
        m_calendar->resizeObjControl();
        m_calendar->showPieOrNot(false);
        m_calendar->newsTypeShown(0);
    });
    connect(addButton("CMD_CLUSTER", "Event's by Country", 1320), &QPushButton::clicked, this, [this] {
        m_calendar->resizeObjControl();
        m_calendar->showPieOrNot(true);
        m_calendar->calc4Pie();
    });
    connect(addButton("CMD_OUTPUT", "Output To Text File", 1920), &QPushButton::clicked, this,
            [this] { m_calendar->exportTextEvents(); });
    connect(addButton("CMD_SERVER", "Set Server XML", 2520), &QPushButton::clicked, this,
            [this] { m_serverPanel->showPanel(); });
}

void MainWindow::buildServerPanel()
{
    // What the panel saves reaches the calendar through the settings object.
    m_serverPanel = new ServerPanel(m_settings, this);
}

void MainWindow::centerFormOnScreen()
{
    // Centred on the whole screen; moved into the available area where the
    // window would lose its title bar (a tall window on a small or scaled
    // screen) or lie under a panel.
    placeOnScreen(this, false);
}

void MainWindow::restorePlacement()
{
    const QRect saved = windowGeometryFromText(m_settings.text(Settings::Key::WindowGeometry));
    if (fitsOnOneArea(saved, availableScreenAreas()))
        setGeometry(QRect(saved.topLeft(), saved.size().expandedTo(minimumSize())));
    else
        centerFormOnScreen();
    if (m_settings.flag(Settings::Key::WindowMaximized))
        setWindowState(windowState() | Qt::WindowMaximized);
}

void MainWindow::savePlacement()
{
    const bool maximized = isMaximized();
    // Maximised, the size to come back to is the one from before.
    const QRect geometry = maximized ? normalGeometry() : this->geometry();
    QList<QPair<Settings::Key, QString>> values{
        {Settings::Key::WindowMaximized, maximized ? QStringLiteral("1") : QStringLiteral("0")}};
    if (geometry.isValid())
        values.append({Settings::Key::WindowGeometry, windowGeometryText(geometry)});
    m_settings.set(values);
}

void MainWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutToSize();
}

void MainWindow::layoutToSize()
{
    if (!m_calendar)
        return; // resized while it is being built
    const QSize growth = growthBeyondMinimum(this);
    const int extraWidth = growth.width();
    const int extraHeight = growth.height();
    m_header->resize(tw(kWidth) + extraWidth, tw(kHeaderHeight));
    m_menuBand->resize(tw(kWidth) + extraWidth, tw(kMenuBandHeight));
    m_appMenuBar->resize(m_menuBand->size());
    m_content->resize(tw(kWidth) + extraWidth, tw(kContentHeight) + extraHeight);
    m_calendar->setDetailsBesideList(width() >= kDetailsBesideWidth);
    m_calendar->resize(tw(CalendarWidget::kWidth) + extraWidth, tw(CalendarWidget::kHeight) + extraHeight);
    // Wide, a long status text gets the window's whole width: the bar runs
    // under the button column too, which ends above it.
    const bool wide = extraWidth > 0;
    QWidget *status = m_calendar->statusBarWidget();
    QWidget *statusHost = wide ? m_content : m_calendar;
    if (status->parentWidget() != statusHost) {
        status->setParent(statusHost);
        status->show();
    }
    const int statusHeight = tw(CalendarWidget::kStatusBarHeight);
    m_buttonColumn->resize(m_buttonColumn->width(),
                           tw(kButtonColumnHeight) + extraHeight - (wide ? statusHeight : 0));
    if (wide) {
        status->setGeometry(0, m_calendar->geometry().bottom() + 1 - statusHeight, m_content->width(),
                            statusHeight);
        status->raise();
    } else {
        m_calendar->placeStatusBar();
    }
}

void MainWindow::closeOtherInstance()
{
    const QString caption = mainCaption();
    // Out of the way of its own search first.
    setWindowTitle(QLatin1Char('*') + caption);
    WindowChannel::askToClose(caption);
    setWindowTitle(caption);
}

void MainWindow::changeEvent(QEvent *event)
{
    // Another copy finds this window by its caption from the moment it has
    // one until it is closed, shown or not.
    if (event->type() == QEvent::WindowTitleChange && !m_closed)
        m_channel->listen(windowTitle());
    QWidget::changeEvent(event);
}

void MainWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_startedAfterFrame) {
        // The window is drawn while the platform's expose is handled: what
        // waits for the first frame runs next. A window that is never
        // exposed (started minimised) starts it a moment later all the same.
        if (QWindow *handle = windowHandle())
            handle->installEventFilter(this);
        QTimer::singleShot(kFirstFrameWaitMs, this, &MainWindow::startAfterFirstFrame);
    }
    m_closed = false;
    if (!windowTitle().isEmpty())
        m_channel->listen(windowTitle());
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    if (event->isAccepted()) {
        if (!m_closed && isVisible())
            savePlacement();
        m_closed = true;
        m_channel->stopListening();
        if (m_deleteWhenClosed)
            deleteOutsideNestedLoops();
    }
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Expose && watched == windowHandle()) {
        watched->removeEventFilter(this);
        QTimer::singleShot(0, this, &MainWindow::startAfterFirstFrame);
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace tidemark
