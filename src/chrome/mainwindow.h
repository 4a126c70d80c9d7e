// The main window Q_NEWS: banner, menu bar band, button column, calendar and
// the floating panel that edits the four feed addresses (ServerPanel).
#pragma once

#include <QDBusConnection>
#include <QWidget>
#include <memory>

class QAction;

namespace tidemark {

class AppMenuBar;
class CalendarWidget;
class EventNotifications;
class FeedCopies;
class PreferencesDialog;
class RequestLimiter;
class ServerPanel;
class Settings;
class WindowChannel;

class MainWindow : public QWidget
{
    Q_OBJECT
public:
    // Builds the window and runs its load sequence (centre, icons, calendar
    // layout and start, saved zone, pie legend, closing an older copy's
    // window). settings outlives the window.
    // Notifications go to the session bus.
    explicit MainWindow(Settings &settings, QWidget *parent = nullptr);
    // Notifications go to the bus given (tests hand in a private one).
    MainWindow(Settings &settings, const QDBusConnection &notificationBus, QWidget *parent = nullptr);
    ~MainWindow() override;

    // The window of the normal start, not yet shown. It deletes itself once
    // closed, and only where no nested event loop (a message box's) runs any
    // more, since such a box may hang on it.
    static MainWindow *createProgramWindow(Settings &settings);

    // The caption every main window carries once loaded.
    static QString mainCaption();

    CalendarWidget *calendar() const { return m_calendar; }
    EventNotifications *notifications() const { return m_notifications; }
    AppMenuBar *appMenuBar() const { return m_appMenuBar; }
    // "Refresh now" (F5) and "Next week" (F6), in the app menu and anywhere in the window.
    QAction *refreshAction() const { return m_refreshAction; }
    QAction *nextWeekAction() const { return m_nextWeekAction; }

    // Opens the Preferences (window-modal, deleted when closed); OK applies
    // the saved settings to the running calendar at once.
    PreferencesDialog *showPreferences();

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The banner and the menu bar band across the top.
    void buildBands();
    // The button column and the calendar under the bands.
    void buildContent();
    void buildButtonColumn(QWidget *content);
    // The request limiter and saved copies every download of the window shares.
    void shareFeedState();
    void buildServerPanel();
    // Centre, icons, calendar layout and start, saved zone, pie legend,
    // closing an older copy's window.
    void runLoadSequence();
    void reportUnreadFilesAfterStart();
    void centerFormOnScreen();
    // The size, place and maximised state of the last close, where the saved
    // place lies on a screen attached now; centred otherwise.
    void restorePlacement();
    void savePlacement();
    // What grows with the window beyond its minimum: the menu band across,
    // the content and the calendar both ways; the banner and the button
    // column's width stay.
    void layoutToSize();
    void closeOtherInstance();
    void buildCalendarActions();
    void showWeekChoice();
    void closeOnRequest();
    void deleteOutsideNestedLoops();
    // What the first frame need not wait for: the first download.
    void startAfterFirstFrame();

    Settings &m_settings;
    CalendarWidget *m_calendar = nullptr;
    EventNotifications *m_notifications = nullptr;
    ServerPanel *m_serverPanel = nullptr;
    QWidget *m_header = nullptr;
    QWidget *m_menuBand = nullptr;
    QWidget *m_content = nullptr;
    QWidget *m_buttonColumn = nullptr;
    WindowChannel *m_channel = nullptr;
    AppMenuBar *m_appMenuBar = nullptr;
    QAction *m_refreshAction = nullptr;
    QAction *m_nextWeekAction = nullptr;
    // Shared by every download of the window: the feed's limits hold across
    // news types, weeks and kinds of refresh.
    std::unique_ptr<RequestLimiter> m_limiter;
    std::unique_ptr<FeedCopies> m_copies;
    bool m_closed = false;
    bool m_deleteWhenClosed = false;
    bool m_startedAfterFrame = false;
};

} // namespace tidemark
