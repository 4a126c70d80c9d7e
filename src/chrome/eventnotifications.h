// The window's side of the notifications before chosen events: the planner
// watches the calendar's week, the notifier hands what is due to the desktop,
// and where the desktop has no notification service a notice in the window
// takes its place.
#pragma once

#include "calendar/notificationplanner.h"
#include "calendar/watchedweeks.h"
#include "platform/desktopnotifier.h"

#include <QDBusConnection>
#include <QObject>
#include <QRect>
#include <memory>

class QFrame;
class QLabel;

namespace tidemark {

class CalendarWidget;
class Settings;

class EventNotifications : public QObject
{
    Q_OBJECT
public:
    static QString soundName() { return QStringLiteral("message-new-instant"); }
    // Where the announced events are remembered.
    static QString logFilePath();
    // Beside it, the notifications on screen: what a click on each shows,
    // across restarts, and which one a later lead time replaces.
    static QString shownFilePath();
    // The icon the desktop shows: the installed theme icon, or a copy of
    // ours in the program's writable folder for a program that runs where it
    // was unpacked.
    static QString iconName();

    // window is raised when a notification is clicked; the notice is a child
    // of noticeParent at noticeGeometry (hidden until needed). The options
    // follow settings.
    EventNotifications(CalendarWidget *calendar, Settings &settings, const QDBusConnection &bus,
                       QWidget *window, QWidget *noticeParent, const QRect &noticeGeometry);

    void setOptions(const NotificationOptions &options);
    // Nothing is looked at or asked of the desktop until this is called
    // (after the window's first frame).
    void start();

    NotificationPlanner *planner() const { return m_planner; }
    DesktopNotifier *notifier() const { return m_notifier; }
    QFrame *notice() const { return m_notice; }
    QString noticeText() const;

private:
    // A notification on screen: its id, what its click shows, and when it
    // was sent (old ones are forgotten).
    struct Shown
    {
        uint id = 0;
        QString key;
        QDateTime sent;
    };
    void probeOnce();
    void deliver(const DueNotification &due);
    void showUnavailable(const QString &reason, const DesktopNotification &undelivered);
    void reveal(const QString &key);
    void loadShown();
    void remember(const QString &key, uint id);
    // The notification of the same minute on screen, to be replaced; 0 for none.
    uint shownIdFor(const QString &minuteKey) const;

    CalendarWidget *m_calendar = nullptr;
    QWidget *m_window = nullptr;
    NotificationPlanner *m_planner = nullptr;
    DesktopNotifier *m_notifier = nullptr;
    QFrame *m_notice = nullptr;
    QLabel *m_noticeText = nullptr;
    bool m_started = false;
    bool m_probed = false;
    bool m_statusTold = false;
    std::unique_ptr<WatchedWeeks> m_watched;
    QList<Shown> m_shown;
};

} // namespace tidemark
