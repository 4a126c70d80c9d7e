// The calendar control USER_CALENDAR: the pickers and flags of its top band,
// the event list and details, the overlays and its status bar, all drawn
// from one CalendarModel.
#pragma once

#include <QString>
#include <QWidget>
#include <functional>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;

namespace tidemark {

class AlertController;
class Settings;
class CalendarModel;
class CurrencyFlag;
class DetailsPanel;
class EventList;
class ImpactLegend;
class NextEventLine;
class PiePanel;
class StatusBar;

class CalendarWidget : public QWidget
{
    Q_OBJECT

public:
    // Twips of the control's fixed arrangement.
    static constexpr int kWidth = 7920;
    static constexpr int kHeight = 8295;
    static constexpr int kTopBandHeight = 1920;
    static constexpr int kMainAreaHeight = 5760;
    static constexpr int kStatusBarHeight = 615;

    explicit CalendarWidget(QWidget *parent = nullptr);
    // The model over the settings (not owned) rather than over its own.
    explicit CalendarWidget(Settings &settings, QWidget *parent = nullptr);
    ~CalendarWidget() override;

    // Lays out the overlays: the pie panel and the waiting overlay; erases the pie.
    void resizeObjControl();
    // Fills the zone list and flags, selects "Forex News" (which requests its
    // feed) and writes the first captions.
    void calendarStart();
    // Selects, applies and saves a zone row (-1 to 31).
    void changeTZ(int SetTZ);
    // The main window's load: the saved named zone, or the "GMT" row.
    void restoreZone(const QString &savedName, int gmtRow);
    // Builds the pie's legend rows.
    void loadWholeWeekPie();
    void showPieOrNot(bool OptionVal);
    // 1: the event list in front; 0: the details panel.
    void newsTypeShown(int IsModern);
    // Writes the counts into the pie's legend and draws the pie.
    void calc4Pie();
    // Writes the list as shown to the dated file in "Calendar" and opens it.
    void exportTextEvents();
    // Asks where to save, then writes the events shown as a calendar file;
    // withReminders: each with the reminder of reminderMinutes.
    void exportCalendarFile(bool withReminders = false);
    // The same for the one event of row i, always with the reminder.
    void addRowToCalendar(int row);
    // Minutes before an event its calendar reminder rings (0: none); asked
    // at each export, as the notification settings may change.
    void setReminderMinutes(std::function<int()> minutes) { m_reminderMinutes = std::move(minutes); }

    // Brings event e of the table forward: selected, with its details in
    // front (a click on a notification about it).
    void revealEvent(int e);
    // Puts a message of the window's own on the status bar.
    void showStatus(const QString &text);

    CalendarModel *model() const { return m_model; }

    // Where there is room, a chosen event's details open beside the list
    // instead of in its place.
    void setDetailsBesideList(bool beside);
    bool detailsBesideList() const { return m_detailsBeside; }

    // The zone's time and the next event, counting down (NEXT_EVENT): a
    // child of this control, hidden until a layout with room for it places
    // and shows it.
    QLabel *nextEventLine() const;
    // "Go to now" (N while the list has the focus, or from a menu): the
    // list in front, scrolled to the line at now, the next event highlighted.
    QAction *goToNowAction() const { return m_goToNow; }
    void showNow();

    // The status bar (CTLSTATUSBAR). A window that grows may lend it a
    // wider place of its own; given back, placeStatusBar() puts it at the
    // control's foot again.
    QWidget *statusBarWidget() const;
    void placeStatusBar();

Q_SIGNALS:
    // Raised once per completed download with the decoded feed text; a
    // handler may change the text before it is parsed.
    void feedTextArrived(QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    CalendarWidget(CalendarModel *model, QWidget *parent);
    void buildTopBand();
    void buildFlagStrip();
    void callImageFlagC();
    void showZone(int entry);
    void showNewsType(int row);
    void showWeek();
    void showCaptions();
    void showPanels();
    // Beyond the minimum size the headers and the status bar widen, the
    // list (or the details) takes the extra room and turns wide.
    void layoutToSize();
    void showWaiting(bool waiting);
    void placeWaitingCaption();
    void showLocalZoneReport();
    void exportCalendar(const QList<int> &events, const QString &suggestedName, bool withReminders);
    // Makes the currency of event e one of those shown.
    void showCurrencyOf(int e);

    CalendarModel *m_model = nullptr;
    std::function<int()> m_reminderMinutes;
    QLabel *m_selected = nullptr;
    QComboBox *m_zones = nullptr;
    QComboBox *m_newsTypes = nullptr;
    QLabel *m_gmt = nullptr;
    QCheckBox *m_alertBox = nullptr;
    QList<CurrencyFlag *> m_flags;
    QLabel *m_time = nullptr;
    QLabel *m_hiddenRows = nullptr;
    QLabel *m_week = nullptr; // which week the list shows
    ImpactLegend *m_legend = nullptr;
    EventList *m_list = nullptr;
    NextEventLine *m_nextEvent = nullptr;
    QAction *m_goToNow = nullptr;
    DetailsPanel *m_details = nullptr;
    StatusBar *m_statusBar = nullptr;
    PiePanel *m_pie = nullptr;
    QWidget *m_waiting = nullptr;
    QLabel *m_waitingCaption = nullptr;
    AlertController *m_alerts = nullptr;
    bool m_detailsBeside = false;
};

} // namespace tidemark
