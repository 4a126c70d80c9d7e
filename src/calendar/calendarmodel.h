// The calendar's state apart from its widgets: the week's event table, the
// applied zone, the download, and everything the views show of them.
#pragma once

#include "calendar/currencytable.h"
#include "calendar/eventrow.h"
#include "calendar/feed/eventtable.h"
#include "calendar/time/namedzones.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <array>
#include <functional>

namespace tidemark {

class ClockAlarm;
class FeedCopies;
class FeedDownloader;
class RequestLimiter;
struct FeedDownloadResult;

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
    // The feed address of a news type (0 Forex, 1 Energy, 2 Metal, 3 Crypto);
    // empty for any other row.
    using AddressFunction = std::function<QString(int newsType)>;
    // The same for a week (ThisWeek or NextWeek); empty: that week is not offered.
    using WeekAddressFunction = std::function<QString(int newsType, int week)>;

    static constexpr int kNewsTypes = 4;
    enum Week { ThisWeek = 0, NextWeek = 1 };
    enum Panel { DetailsPanel = 0, ListPanel = 1 };
    enum View { AllEventsView = 0, CurrencyView = 1 };

    // Addresses come from the program's settings (appSettings()) unless a
    // function is set.
    explicit CalendarModel(QObject *parent = nullptr);
    ~CalendarModel() override;

    // This week's addresses only: no news type offers next week.
    void setAddressFunction(AddressFunction addresses);
    void setWeekAddressFunction(WeekAddressFunction addresses);
    // Where good downloads are kept and shown from at once (not owned);
    // none: only what this run downloaded is kept, in memory.
    void setCopies(FeedCopies *copies) { m_copies = copies; }
    FeedCopies *copies() const { return m_copies; }
    // The limiter every download of the calendar asks (not owned); none: no limit.
    void setLimiter(RequestLimiter *limiter);
    // While held, a download the model asks for waits (and counts as
    // pending); releasing starts the latest one asked for.
    void setDownloadsHeld(bool held);
    // The download, so tests can shorten its stall time-out.
    FeedDownloader *downloader() const { return m_downloader; }

    static QStringList newsTypeCaptions();
    // The 32 rows, the named zones with their offsets now, and a named zone
    // chosen by hand that the list does not hold.
    QStringList zoneListCaptions() const;
    // The same list one entry at a time, offsets as of now: its length, and
    // entry i's caption.
    int zoneListCount() const;
    QString zoneListCaption(int i, const QDateTime &now) const;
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
    // Runs once per completed (not abandoned) download.
    void onFeedDownloaded(const FeedDownloadResult &result);

    // ---- week, refresh and the last good copy ----
    // ThisWeek or NextWeek; next week only where the news type has an address for it.
    void selectWeek(int week);
    int week() const { return m_week; }
    bool offersNextWeek(int newsType) const;
    // "This week" or "Next week".
    QString weekCaption() const;
    // Downloads the shown news type and week again, keeping the current
    // event, the currency view and the panel; nothing while one is pending.
    void refreshNow();
    // Minutes between automatic refreshes: 0 is off, anything from 1 to 4 is 5.
    void setRefreshMinutes(int minutes);
    int refreshMinutes() const { return m_refreshMinutes; }
    // When the next automatic refresh runs; invalid when none is due.
    QDateTime nextRefresh() const;
    // When the rows are next looked at for strikes.
    QDateTime nextStrikeCheck() const;
    // The addresses may have changed: when the shown one did, fetch it at once.
    void addressesChanged();
    // Strikes the rows whose instant has passed, in place.
    void checkStrikes();
    // The rows show a good download (saved or of this run), not the waiting line.
    bool isShowingGoodCopy() const { return m_copyShown; }
    // When the shown week was fetched (or last found unchanged).
    QDateTime shownFetched() const;
    // The decoded text of the last download, as the feed wrote it.
    QString feedText() const { return m_feedText; }

    // ---- time zone ----
    // Selects, applies and saves the zone row (-1 to 31); other rows change
    // nothing. A saved named zone gives way to the row.
    void changeTZ(int SetTZ);
    // Selects, applies and saves a named zone: "local" or an IANA name. A
    // name the computer does not know changes nothing, says so on the status
    // bar and gives false.
    bool changeZone(const QString &name);
    // The zone list's pick: entry i, a row or a named zone.
    void selectZoneListEntry(int i);
    // The main window's load: the saved named zone where there is one and the
    // computer knows it, else the "GMT" row. A named zone that falls back
    // stays saved (another computer may know it), and the status bar says so.
    void restoreZone(const QString &savedName, int gmtRow);
    void applyZone();
    // The selected row, 0 to 31; -1 when none or a named zone is selected.
    int zoneRow() const { return m_zoneListIndex < kTimeZoneRows ? m_zoneListIndex : -1; }
    // The selected entry of the zone list (zoneListCaptions); -1 for none.
    int zoneListIndex() const { return m_zoneListIndex; }
    // The zone the times are converted into; nothing until one is applied.
    const ZoneChoice &zone() const { return m_zone; }
    // The offset of the applied zone now (a named zone's changes with its clocks).
    int zoneOffsetMinutes() const;
    QString zoneCaption() const { return m_zoneCaption; }
    // What follows the version in the export's first line: the news type,
    // and a named zone's caption, since its times move with its clocks.
    QString exportCaption() const;

    // ---- currency filter and counts ----
    // Counts every currency, then shows all events. Runs after every download.
    void showWholeWeek();
    // A flag of the strip: one of the nine codes, or "ALL".
    void flagClicked(const QString &code);
    // Shows and counts one currency (a position in CurrencyTable); the flag
    // click, not this, names the selection and sets filterMode.
    void filterByCurrency(int currency);
    // Fills the currency lists with the events whose country begins with
    // code (exact case) and makes the first of them current.
    void collectCurrencyEvents(const QString &code);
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
    // lists it or not (a notification's event is shown all the same).
    void selectTableEvent(int e);
    void showPickersForView(int view);
    // 1: the event list in front; 0: the details panel; anything else: no change.
    void newsTypeShown(int IsModern);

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
    void feedTextArrived(QString &text);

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
    };
    // Where the user is in the week, to find again after a refresh.
    struct Place
    {
        int filterMode = AllEventsView;
        QString country;
        QString title;
        QString eventCountry;
        QString feedDateTime;
        int panel = ListPanel;
        int pickerView = AllEventsView;
    };
    class Batch;
    void mark(unsigned changes) { m_changes |= changes; }
    void flush();

    void setStatus(const QString &text);
    void setWaiting(bool waiting);
    void selectEvent(int e);
    void formatDetails();
    void refreshRows();
    void rebuildRows();
    enum SavedName { ReplaceSavedName, KeepSavedName };
    // A named zone into [Tidemark]; a row into "GMT", and away with the named
    // zone unless it is to be kept.
    void saveZone(SavedName savedName = ReplaceSavedName);
    void selectNamedZone(const ZoneChoice &choice);
    ZoneChoice zoneListEntry(int i) const;
    void convertTimes();
    QString detailsTime(int e) const;
    void collectWeekEvents();
    void refilter();
    QString addressFor(int newsType, int week) const;
    void requestFeed();
    bool downloadPending() const;
    bool showSavedCopy(const QString &address);
    bool copyIsFresh() const;
    QString freshCopyText() const;
    void showTable(EventTable &&table, bool keepPlace);
    Place place() const;
    void restorePlace(const Place &place);
    void keepCopy(const FeedDownloadResult &result);
    void scheduleRefresh();
    void armStrikes();
    void onClockJumped();
    void onDeferred(const QDateTime &runsAt);

    int m_batchDepth = 0;
    unsigned m_changes = 0;

    EventTable m_table;
    FeedDownloader *m_downloader = nullptr;
    WeekAddressFunction m_addresses;
    FeedCopies *m_copies = nullptr;
    QString m_feedText;
    int m_week = ThisWeek;
    QString m_requestedAddress;
    // The good download on screen: its bytes' validators, time and address.
    bool m_copyShown = false;
    bool m_downloadsHeld = false;
    bool m_requestHeld = false;
    QString m_copyAddress;
    QDateTime m_copyFetched;
    QByteArray m_copyEtag;
    QByteArray m_copyLastModified;
    int m_refreshMinutes = 0;
    QDateTime m_lastCompleted;
    ClockAlarm *m_refreshAlarm = nullptr;
    ClockAlarm *m_strikeAlarm = nullptr;
    int m_newsType = -1;
    bool m_waiting = true;
    bool m_downloadPending = false;

    int m_zoneListIndex = -1;
    ZoneChoice m_zone;
    // A named zone from the settings that the list does not hold: the list
    // gains an entry for it after its own.
    ZoneChoice m_extraZone;
    QString m_zoneCaption;
    // Why the saved named zone is not the one applied; repeated after each
    // download until the user picks a zone.
    QString m_zoneNotice;
    QString m_startNotice;

    int m_filterMode = AllEventsView;
    QString m_selectedCountry;
    std::array<int, kCurrencyCount> m_currencyCount{};
    QList<int> m_rowMap;
    ImpactSet m_hiddenImpacts = 0;
    QList<int> m_weekEvents;
    // The code the currency lists were last collected for.
    QString m_collectedCode;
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
