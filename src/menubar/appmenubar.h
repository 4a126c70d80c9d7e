// The strip under the banner: title, live clock with the uptime, the flip
// button and the app menu (shortcuts, update, About).
#pragma once

#include <QWidget>

class QAction;
class QLabel;
class QMenu;
class QTimer;

namespace tidemark {

class AppMenuBar : public QWidget
{
    Q_OBJECT
public:
    explicit AppMenuBar(QWidget *parent = nullptr);

    QSize sizeHint() const override;

    // Places canvas, title strip, the two buttons and the clock for the
    // present width and flip state.
    void arrangeMenuBar();
    // Swaps the two buttons between the ends of the strip.
    void flip();
    bool isFlipped() const { return m_flipped; }

    // Sets the check marks and the update item from what lies on disk; runs
    // each time the menu is about to show.
    void refreshMenu();
    // One clock tick: the clock text and the uptime tooltip.
    void tick();

    QMenu *appMenu() const { return m_menu; }
    // "Preferences…" (Ctrl+,), a shortcut anywhere in the window.
    QAction *preferencesAction() const { return m_preferences; }

Q_SIGNALS:
    void preferencesRequested();

Q_SIGNALS:
    // "Export to calendar (.ics)…" was chosen.
    void calendarExportRequested();
    // "Export to calendar with reminders (.ics)…": each event with a reminder
    // at the first notification lead time.
    void calendarExportWithRemindersRequested();

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_canvas = nullptr;      // PIC_CANVAS
    QLabel *m_strip = nullptr;        // CTL_LBL
    QLabel *m_clock = nullptr;        // LBL_TITLE
    QLabel *m_flipButton = nullptr;   // IMG_ETC
    QLabel *m_menuButton = nullptr;   // CMD_UPDATEW
    QTimer *m_timer = nullptr;        // TMR_TIME
    QMenu *m_menu = nullptr;          // MNU1
    QAction *m_startMenu = nullptr;   // CHK_SHOWMENU
    QAction *m_productMenu = nullptr; // CHK_SHOWMENUF
    QAction *m_desktop = nullptr;     // CHK_SHOWDSK
    QAction *m_update = nullptr;      // CMD_UPDATE
    QAction *m_preferences = nullptr; // CMD_PREFERENCES
    bool m_flipped = false;
    bool m_shownOnce = false;
};

} // namespace tidemark
