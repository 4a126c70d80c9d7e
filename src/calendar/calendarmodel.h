// The calendar's state apart from its widgets: the week's event table and
// everything the views show of it, over a feed session (the downloads) and
// a zone selection (the zone the times are shown in).
#pragma once

#include "calendar/currencytable.h"
#include "calendar/eventrow.h"
#include "calendar/feed/eventtable.h"
#include "calendar/feedsession.h"
#include "calendar/zoneselection.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <array>

namespace tidemark {

class ClockAlarm;
class Settings;

// The numbers of the impact legend (CL_...) and of the pie's indicator
// (LBL_..._IM): one set of numbers shown twice.
struct ImpactCounts
{
    bool counted = false; // false: the boxes still show "XX"
    int high = 0;
    int medium = 0;
    int low = 0;
    int holiday = 0;
    int unknown = 0;
};

class CalendarModel : public QObject
{
    Q_OBJECT

public:
    static constexpr int ThisWeek = FeedSession::ThisWeek;
    static constexpr int NextWeek = FeedSession::NextWeek;
    enum Panel { DetailsPanel = 0, ListPanel = 1 };
    enum View { AllEventsView = 0, CurrencyView = 1 };

    // With a session and a zone selection of its own, over the settings
    // (not owned): addresses, refresh, the zone and the impact filter.
    explicit CalendarModel(Settings &settings, QObject *parent = nullptr);
    // The same over no settings: no addresses unless the session is given
    // some, no automatic refresh, and nothing kept.
    explicit CalendarModel(QObject *parent = nullptr);
    // Over a session and a zone selection owned elsewhere.
    CalendarModel(FeedSession *session, ZoneSelection *zones, QObject *parent = nullptr);
    ~CalendarModel() override;

    // The downloads: addresses, copies, limiter, refresh and F5.
    FeedSession *session() const { return m_session; }
    // The zone choice and its list.
    ZoneSelection *zones() const { return m_zones; }

    static QString waitingRowTitle();
    // The one line while a download without a copy waits for the feed's limit.
    static QString deferredRowTitle(const QDateTime &runsAt);

    // ---- start, news type and download ----
    // Selects "Forex News" (which requests its feed), sets the first captions
    // and reports the zone on the status bar.
    void calendarStart();
    // The news-type picker chose row: shows the wait panel, empties the
    // table and requests that type's feed; a pending download is abandoned.
    // A saved copy younger than the refresh interval (five minutes when
    // refresh is off) shows without a download.
    void selectNewsType(int row);
    int newsType() const { return m_newsType; }
    QString newsTypeCaption() const;
    // The waiting overlay PIC_POP is up: from a news-type choice until its
    // download has been parsed and shown, or until it is found to wait for
    // the feed's limit (the calendar must stay usable for that long).
    bool isWaiting() const { return m_waiting; }

    // ---- week and strikes (refresh and the saved copy: session()) ----
    // ThisWeek or NextWeek; next week only where the news type has an address for it.
    void selectWeek(int week);
    int week() const { return m_week; }
    bool offersNextWeek(int newsType) const { return m_session->offersNextWeek(newsType); }
    // "This week" or "Next week".
    QString weekCaption() const;
    // When the rows are next looked at for strikes.
    QDateTime nextStrikeCheck() const;
    // The addresses may have changed: when the shown one did, fetch it at once.
    void addressesChanged();
    // Strikes the rows whose instant has passed, in place.
    void checkStrikes();

    // ---- time zone (chosen through zones()) ----
    // The offset of the applied zone now (a named zone's changes with its clocks).
    int zoneOffsetMinutes() const;
    QString zoneCaption() const { return m_zoneCaption; }
    // What follows the version in the export's first line: the news type,
    // and a named zone's caption, since its times move with its clocks.
    QString exportCaption() const;

    // ---- currency filter and counts ----
    // Counts every currency, then shows the whole week; the week's last event
    // stays current. Runs after every download.
    void showWholeWeek();
    // A plain click on a flag of the strip: one of the nine codes chooses
    // that currency alone, "ALL" shows every event.
    void flagClicked(const QString &code);
    // Shows and counts one currency (a position in CurrencyTable); the flag
    // click, not this, names the selection and sets filterMode.
    void filterByCurrency(int currency);
    // Fills the currency lists with the events whose country begins with
    // code (exact case) and makes the first of them current.
    void collectCurrencyEvents(const QString &code);
    // The same for the events of any of the codes, in table order.
    void collectCurrencyEvents(const QStringList &codes);

    // ---- the chosen currencies ----
    // Codes of the nine, in CurrencyTable order; empty when every event is
    // shown. The set outlives downloads, weeks and news types, and is saved.
    const QStringList &currencies() const { return m_currencies; }
    bool isCurrencyChosen(const QString &code) const { return m_currencies.contains(code); }
    // Shows the events of the codes (others are dropped; none: every event)
    // and saves the set.
    void setCurrencies(const QStringList &codes);
    // Ctrl+click: adds a currency to the set, or takes a chosen one out.
    void toggleCurrency(const QString &code);
    void addCurrency(const QString &code);
    // Reads the saved set from our settings section; the next download shows it.
    void loadCurrencies();
    // The whole week in table order; the current event stays.
    void showAllEvents();
    // Counts the impacts of the week (or of the currency shown), whatever
    // the impact filter hides.
    void countImpacts();

    // ---- impact filter ----
    // Impacts (ImpactClass bits) whose events the list and the pickers leave
    // out, in either view; the counts, the currency counters and the alerts
    // still see every event.
    ImpactSet hiddenImpacts() const { return m_hiddenImpacts; }
    bool isImpactHidden(ImpactClass impact) const { return m_hiddenImpacts & impactBit(impact); }
    // Applies a set to the view shown, keeping the current event; not saved.
    void setHiddenImpacts(ImpactSet hidden);
    // Hides a shown impact or shows a hidden one, and saves the choice.
    void toggleImpact(ImpactClass impact);
    // Hides no impact any more, and saves that.
    void showEveryImpact();
    // Rows of the view shown that the impact filter leaves out.
    int hiddenRowCount() const;
    // "69 rows hidden (Low)"; empty when the filter hides no row.
    QString hiddenRowsCaption() const;
    // Reads the saved choice from our settings section.
    void loadHiddenImpacts();
    // Whether event e passes the impact filter.
    bool isEventShown(int e) const;

    int filterMode() const { return m_filterMode; }
    QString selectedCountry() const { return m_selectedCountry; }
    // currencyCount in CurrencyTable order.
    const std::array<int, kCurrencyCount> &currencyCount() const { return m_currencyCount; }
    ImpactCounts impactCounts() const { return m_impactCounts; }

    // ---- current event, pickers and panels ----
    // The title picker (CMB_NEWSINDEX) chose entry p: event weekEvents()[p].
    void selectEventByTitle(int p);
    // The date picker (CMB_DATE) chose entry p.
    void selectEventByDate(int p);
    // The currency title picker (CMB_FILTERCOUNTRY) chose position k.
    void selectEventByRow(int k);
    // The currency date picker (CMB_FILDATE) chose position k.
    void selectFilteredDate(int k);
    // Row i of the event list was chosen by the user.
    void selectShownRow(int i);
    // Event e of the table becomes the current one, whether the impact filter
    // lists it or not (a notification's event is shown all the same); in the
    // all-events view the counter moves to it.
    void selectTableEvent(int e);
    void showPickersForView(int view);
    // The event list or the details panel in front.
    void showPanel(Panel panel);

    // The current event: the entry selected in every column; -1 for none.
    int currentEvent() const { return m_current; }
    // Its entry in the all-events pickers; -1 when none or filtered out.
    int weekPosition() const { return int(m_weekEvents.indexOf(m_current)); }
    // Its position in the currency lists; -1 for none.
    int filteredPosition() const { return m_filteredPosition; }
    // The details text of NEWS_DATA, lines ended by CR LF, "&" doubled.
    QString details() const { return m_details; }
    QString counterCaption() const { return m_counterCaption; }
    int panelInFront() const { return m_panel; }
    int pickerView() const { return m_pickerView; }

    // ---- what the list and the headers show ----
    const EventTable &table() const { return m_table; }
    // The events of the all-events pickers and view: the week in table order
    // without the hidden impacts.
    const QList<int> &weekEvents() const { return m_weekEvents; }
    QStringList weekTitles() const;
    QStringList weekDates() const;
    // CMB_INDEX: the event shown in each row.
    const QList<int> &rowMap() const { return m_rowMap; }
    // CMB_FILTERCOUNTRY and CMB_FILDATE (the currency's events the filter
    // shows); CMB_FILIMPACT, the impacts counted: every event of the currency,
    // or of the week in the all-events view.
    const QList<int> &filteredEvents() const { return m_filteredEvents; }
    const QStringList &filteredTitles() const { return m_filteredTitles; }
    const QStringList &filteredDates() const { return m_filteredDates; }
    const QStringList &filteredImpacts() const { return m_filteredImpacts; }

    // Rows of the list as shown; while a download is pending one row, the
    // waiting line.
    int rowCount() const;
    N_EVENTS row(int i) const;
    // Event behind row i, -1 for the waiting line or no row.
    int eventAtRow(int i) const;
    // Where the line at now falls: the row of the first event shown that has
    // not begun (the line is drawn above it); rowCount() when every one has,
    // -1 when no event is shown. It moves with the strikes.
    int nowRow() const { return m_nowRow; }
    // The zone's time and the next event the filters show, counting down:
    // "Tue 07:18 (GMT -4) · Next: USD CPI m/m in 1 h 12 min (08:30)";
    // empty while there is no week to speak of. Renewed every minute.
    QString nextEventLine() const { return m_nextEventLine; }
    // The web page the feed gives for the event of row i, when it is an http
    // or https address; empty otherwise.
    QUrl eventPageAtRow(int i) const;

    QString timeCaption() const { return m_timeCaption; }                   // LBL_TIME
    QString selectedCaption() const { return m_selectedCaption; }           // LBL_SELECTED
    QString impactCountryCaption() const { return m_impactCountryCaption; } // LBL_IMPACTCOUNTRY
    QString status() const { return m_status; }
    // Puts a text of the calendar's own (an export's outcome) on the status bar.
    void reportStatus(const QString &text) { setStatus(text); }
    // A notice about the start itself (where the settings live): shown at once
    // and in place of the plain outcome of the first download that shows a
    // week, so that the download's own texts do not hide it; then dropped.
    void setStartNotice(const QString &text);

Q_SIGNALS:
    // Raised once per completed download with the decoded text; a handler may
    // change it, and the parse reads what it holds afterwards.
    void feedTextArrived(QString &feedText);

    void statusChanged(const QString &text);
    void waitingChanged(bool waiting);
    void newsTypeChanged(int row);
    void weekChanged(int week);
    void zoneChanged(int row);
    // The list was built anew: it goes back to the top.
    void rowsRebuilt();
    // Texts, strikes or colours of the shown rows changed in place.
    void rowsRefreshed();
    // A refresh replaced the rows: the list keeps its scroll position.
    void rowsReplaced();
    // The title and date pickers of the whole week changed.
    void pickersChanged();
    // The currency title and date pickers changed.
    void filteredPickersChanged();
    // The current event, its details or the counter caption changed.
    void currentEventChanged();
    void captionsChanged();
    void countsChanged();
    void panelChanged(int panel);
    void pickerViewChanged(int view);
    // The all-events view was shown (the alert check follows it).
    void allEventsShown();
    // A completed download has been parsed and shown.
    void feedShown();
    // The set of hidden impacts changed.
    void impactFilterChanged();
    // The set of chosen currencies changed.
    void currenciesChanged();
    void nowRowChanged();
    void nextEventLineChanged();

private:
    // Operations call each other (a download runs ten filters); the views
    // hear once, when the outermost operation ends.
    enum Change : unsigned {
        RowsRebuilt = 1u << 0,
        RowsRefreshed = 1u << 1,
        Pickers = 1u << 2,
        FilteredPickers = 1u << 3,
        Current = 1u << 4,
        Captions = 1u << 5,
        Counts = 1u << 6,
        PanelChange = 1u << 7,
        PickerViewChange = 1u << 8,
        WaitingChange = 1u << 9,
        ZoneChange = 1u << 10,
        NewsTypeChange = 1u << 11,
        AllEventsShown = 1u << 12,
        FeedShown = 1u << 13,
        RowsReplaced = 1u << 14,
        WeekChange = 1u << 15,
        ImpactFilterChange = 1u << 16,
        CurrenciesChange = 1u << 17,
        NowRowChange = 1u << 18,
        NextEventLineChange = 1u << 19,
    };
    // Where the user is in the week, to find again after a refresh.
    struct Place
    {
        QString title;
        QString eventCountry;
        QString feedDateTime;
        int panel = ListPanel;
        int pickerView = AllEventsView;
    };
    class Batch;
    void mark(unsigned changes) { m_changes |= changes; }
    void beginBatch() { ++m_batchDepth; }
    void endBatch();
    void flush();
    void listenToSession();
    void listenToZones();

    void setStatus(const QString &text);
    void setWaiting(bool waiting);
    void selectEvent(int e);
    void formatDetails();
    void refreshRows();
    void rebuildRows();
    void applyZone();
    void onZoneChanged(bool applied);
    void convertTimes();
    QString detailsTime(int e) const;
    void collectWeekEvents();
    void refilter();
    void showChosenCurrencies();
    void chooseHiddenImpacts(ImpactSet hidden);
    bool isCollected(int e) const;
    void onTableArrived(EventTable &table, FeedSession::Arrival arrival);
    void onDownloadSucceeded();
    void onNextWeekMissing();
    void showTable(EventTable &&table, bool keepPlace);
    Place place() const;
    void restorePlace(const Place &place);
    void armStrikes();
    // Renews nowRow and nextEventLine; the flags say which changed.
    unsigned updateNow();
    void onDeferred();
    void onDownloadStarted();

    int m_batchDepth = 0;
    unsigned m_changes = 0;

    FeedSession *m_session = nullptr;
    ZoneSelection *m_zones = nullptr;
    Settings *m_settings = nullptr;
    EventTable m_table;
    int m_week = ThisWeek;
    ClockAlarm *m_strikeAlarm = nullptr;
    int m_newsType = -1;
    bool m_waiting = true;
    // No table yet for the news type and week chosen: the one row is the
    // waiting line.
    bool m_downloadPending = false;

    QString m_zoneCaption;
    QString m_startNotice;

    int m_filterMode = AllEventsView;
    QString m_selectedCountry;
    std::array<int, kCurrencyCount> m_currencyCount{};
    QList<int> m_rowMap;
    ImpactSet m_hiddenImpacts = 0;
    QList<int> m_weekEvents;
    // The codes the currency lists were last collected for.
    QStringList m_collectedCodes;
    QStringList m_currencies;
    // The events behind the currency lists; the row map equals it in a
    // currency view and is 0 ... n-1 in the all-events view.
    QList<int> m_filteredEvents;
    QStringList m_filteredTitles;
    QStringList m_filteredDates;
    QStringList m_filteredImpacts;
    ImpactCounts m_impactCounts;
    // Strikes compare with the instant of the last refresh, not a ticking clock.
    QDateTime m_refreshedAt;
    quint32 m_firstRowColour = kButtonFaceColour;
    int m_nowRow = -1;
    QString m_nextEventLine;

    int m_current = -1;
    int m_filteredPosition = -1;
    QString m_details;
    QString m_counterCaption = QStringLiteral("Event's Title Search");
    int m_panel = ListPanel;
    int m_pickerView = AllEventsView;

    QString m_timeCaption = QStringLiteral(" Calendar Weekly Events ");
    QString m_selectedCaption;
    QString m_impactCountryCaption = QStringLiteral(" Total impact for this week");
    QString m_status;
};

} // namespace tidemark
