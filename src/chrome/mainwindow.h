// The main window Q_NEWS: banner, menu bar band, button column, calendar and
// the floating panel that edits the four feed addresses.
#pragma once

#include <QDBusConnection>
#include <QWidget>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tidemark {

class CalendarWidget;
class EventNotifications;
class HeaderBar;
class PreferencesDialog;
class WindowChannel;

class MainWindow : public QWidget
{
    Q_OBJECT
public:
    // Builds the window and runs its load sequence (centre, icons, calendar
    // layout and start, saved zone, pie legend, closing an older copy's
    // window). The settings must be loaded already.
    // Notifications go to the session bus.
    explicit MainWindow(QWidget *parent = nullptr);
    // Notifications go to the bus given (tests hand in a private one).
    explicit MainWindow(const QDBusConnection &notificationBus, QWidget *parent = nullptr);
    ~MainWindow() override;

    // The caption every main window carries once loaded.
    static QString mainCaption();

    // Moves a control by the two offsets (twips): first down, then across.
    static void MoveComponentSection(QWidget *control, double xOffset, double yOffset);

    HeaderBar *headerBar() const { return m_header; }
    // Where the app menu bar goes: an empty widget without a layout, 720 twips
    // high across the window under the banner.
    QWidget *menuBarBand() const { return m_menuBand; }
    CalendarWidget *calendar() const { return m_calendar; }
    EventNotifications *notifications() const { return m_notifications; }

    // Opens the Preferences dialog (non-modal to the rest of the desktop,
    // modal to this window); it deletes itself when closed.
    PreferencesDialog *openPreferences();

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildButtonColumn(QWidget *content);
    void buildServerPanel();
    void CenterFormOnScreen();
    void CloseOtherInstance();
    void ChangeServer();

    HeaderBar *m_header = nullptr;
    QWidget *m_menuBand = nullptr;
    CalendarWidget *m_calendar = nullptr;
    EventNotifications *m_notifications = nullptr;
    QFrame *m_serverPanel = nullptr; // PIC_ADDMANUAL
    QLabel *m_dragHandle = nullptr;  // LBL_MOVEME6
    QLineEdit *m_addresses[4] = {};  // TXT_FFURL, TXT_EEURL, TXT_MMURL, TXT_CCURL
    WindowChannel *m_channel = nullptr;
    bool m_dragging = false;
    bool m_closed = false;
};

} // namespace tidemark
