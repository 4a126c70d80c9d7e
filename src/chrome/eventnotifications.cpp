#include "chrome/eventnotifications.h"

#include "calendar/calendarmodel.h"
#include "calendar/views/calendarwidget.h"
#include "platform/programpaths.h"
#include "platform/safefiles.h"
#include "settings/settingsfile.h"

#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace tidemark {

namespace {

const char kIconResource[] = ":/icons/SETICO/48.png";

QString themeIconName()
{
    return ProgramPaths::baseName();
}

} // namespace

QString EventNotifications::logFilePath()
{
    return ProgramPaths::writableFolder() + QStringLiteral("/notified-events.json");
}

QString EventNotifications::iconName()
{
    const QString name = themeIconName();
    if (!QStandardPaths::locate(QStandardPaths::GenericDataLocation,
                                QStringLiteral("icons/hicolor/48x48/apps/") + name + QStringLiteral(".png"))
             .isEmpty())
        return name;
    const QString copy = ProgramPaths::writableFolder() + QLatin1Char('/') + name + QStringLiteral(".png");
    QFile picture{QLatin1String(kIconResource)};
    if (!picture.open(QIODevice::ReadOnly) || !writeFileUnlessSame(copy, picture.readAll()))
        return name; // the server shows its own icon instead
    return QUrl::fromLocalFile(copy).toString();
}

EventNotifications::EventNotifications(CalendarWidget *calendar, Settings &settings,
                                       const QDBusConnection &bus, QWidget *window, QWidget *noticeParent,
                                       const QRect &noticeGeometry)
    : QObject(window), m_calendar(calendar), m_window(window)
{
    CalendarModel *model = calendar->model();
    m_planner = new NotificationPlanner([model]() -> const EventTable & { return model->table(); },
                                        logFilePath(), this);
    m_notifier = new DesktopNotifier(bus, this);

    m_notice = new QFrame(noticeParent);
    m_notice->setObjectName(QStringLiteral("PIC_NOTICE"));
    m_notice->setFrameShape(QFrame::Box);
    m_notice->setAutoFillBackground(true);
    QPalette palette = m_notice->palette();
    palette.setColor(QPalette::Window, QColor::fromRgb(0xFFFFE1));
    palette.setColor(QPalette::WindowText, Qt::black);
    m_notice->setPalette(palette);
    m_notice->setGeometry(noticeGeometry);
    m_noticeText = new QLabel(m_notice);
    m_noticeText->setObjectName(QStringLiteral("LBL_NOTICE"));
    // Event titles come from the feed: never markup.
    m_noticeText->setTextFormat(Qt::PlainText);
    m_noticeText->setWordWrap(true);
    m_noticeText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto *close = new QPushButton(QStringLiteral("Close"), m_notice);
    close->setObjectName(QStringLiteral("CMD_NOTICECLOSE"));
    auto *layout = new QVBoxLayout(m_notice);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(m_noticeText, 1);
    layout->addWidget(close);
    connect(close, &QPushButton::clicked, m_notice, &QWidget::hide);
    m_notice->hide();

    connect(m_planner, &NotificationPlanner::due, this, &EventNotifications::deliver);
    connect(m_planner, &NotificationPlanner::logNotSaved, this, [this](const QString &reason) {
        m_calendar->showStatus(QStringLiteral("Announced events could not be remembered (") + reason +
                               QStringLiteral("); a restart may repeat them"));
    });
    // Told after the start's own texts, which would hide it.
    QTimer::singleShot(0, this, [this] {
        if (!m_planner->logProblem().isEmpty())
            m_calendar->showStatus(QStringLiteral("Announced events could not be read (") +
                                   m_planner->logProblem() +
                                   QStringLiteral("); some may be announced again"));
    });
    connect(m_notifier, &DesktopNotifier::unavailable, this, &EventNotifications::showUnavailable);
    connect(m_notifier, &DesktopNotifier::activated, this, &EventNotifications::reveal);
    // A new week, another news type or zone: what is due is looked at again.
    for (auto signal : {&CalendarModel::feedShown, &CalendarModel::rowsRebuilt})
        connect(model, signal, m_planner, &NotificationPlanner::reschedule);
    connect(model, &CalendarModel::zoneChanged, m_planner, &NotificationPlanner::reschedule);
    connect(model, &CalendarModel::feedShown, this, &EventNotifications::probeOnce);

    setOptions(NotificationOptions::fromSettings(settings));
    connect(&settings, &Settings::changed, this, [this, &settings](Settings::Key key) {
        using Key = Settings::Key;
        if (key == Key::Notify || key == Key::NotifyLeadMinutes || key == Key::NotifyImpacts ||
            key == Key::NotifySound)
            setOptions(NotificationOptions::fromSettings(settings));
    });
}

void EventNotifications::setOptions(const NotificationOptions &options)
{
    m_planner->setOptions(options);
    probeOnce();
}

void EventNotifications::probeOnce()
{
    // The desktop is asked once, when notifications are wanted and the first
    // week is on screen: a missing service is told before the first event
    // rather than at it, and the status it leaves follows the feed's own
    // (a failed download keeps its status: nothing could be announced anyway).
    if (m_probed || !m_planner->options().enabled || m_calendar->model()->table().isEmpty())
        return;
    m_probed = true;
    m_notifier->probe();
}

QString EventNotifications::noticeText() const
{
    return m_noticeText->text();
}

void EventNotifications::deliver(const DueNotification &due)
{
    DesktopNotification n;
    n.summary = due.summary();
    n.body = due.body();
    n.icon = iconName();
    n.critical = due.critical;
    n.soundName = due.sound ? soundName() : QString();
    n.key = due.key;
    m_notifier->notify(n);
}

void EventNotifications::showUnavailable(const QString &reason, const DesktopNotification &undelivered)
{
    QString text = QStringLiteral("Desktop notifications are not available: ") + reason + QLatin1Char('.');
    if (undelivered.summary.isEmpty())
        text += QStringLiteral("\n\nAlerts before events appear here instead.");
    else
        text += QStringLiteral("\n\n") + undelivered.summary + QLatin1Char('\n') + undelivered.body;
    m_noticeText->setText(text);
    m_notice->show();
    m_notice->raise();
    if (!m_statusTold) {
        m_statusTold = true;
        m_calendar->showStatus(QStringLiteral("Desktop notifications are not available"));
    }
}

void EventNotifications::reveal(const QString &key)
{
    const int e = NotificationPlanner::findEvent(m_calendar->model()->table(), key);
    if (e >= 0)
        m_calendar->revealEvent(e);
    // Where the desktop allows it: a window manager may only flash the taskbar.
    m_window->show();
    m_window->setWindowState((m_window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    m_window->raise();
    m_window->activateWindow();
}

} // namespace tidemark
