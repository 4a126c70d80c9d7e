#include "calendar/calendarmodel.h"

#include "calendar/eventdetails.h"
#include "calendar/feed/feedparser.h"
#include "calendar/nextevent.h"
#include "calendar/time/zonetable.h"
#include "platform/clock.h"
#include "platform/clockalarm.h"
#include "settings/settingsfile.h"

#include <QUrl>
#include <algorithm>
#include <utility>

namespace tidemark {

namespace {

QString counterText(int position, int count)
{
    return QStringLiteral("Events Title : ") + QString::number(position) + QLatin1Char('/') +
           QString::number(count);
}

QString selectedPrefix()
{
    return QStringLiteral(" Selected by Country : ");
}
QString impactPrefix()
{
    return QStringLiteral(" Total impact for this week : ");
}
QString allEvent()
{
    return QStringLiteral("All Event");
}
// The entries of a table column for the given events, in their order.
QStringList pickColumn(const QStringList &column, const QList<int> &events)
{
    QStringList picked;
    picked.reserve(events.size());
    for (const int e : events)
        picked << column.value(e);
    return picked;
}

// The codes of the nine found among codes, in CurrencyTable order, each once.
QStringList tableCodes(const QStringList &codes, Qt::CaseSensitivity cs = Qt::CaseSensitive)
{
    QStringList found;
    for (const CurrencyEntry &entry : CurrencyTable) {
        if (codes.contains(QLatin1String(entry.code), cs))
            found << QLatin1String(entry.code);
    }
    return found;
}

// Writes a choice of the user's to our settings section; why it could not
// be, for the status bar, or empty.
QString saveChoice(Settings *settings, Settings::Key key, const QStringList &values, const QString &what)
{
    if (!settings)
        return {};
    const FileWriteResult saved = settings->setList(key, values);
    return saved ? QString() : what + QStringLiteral(" not saved: ") + saved.reason;
}

} // namespace

class CalendarModel::Batch
{
public:
    explicit Batch(CalendarModel &model) : m_model(model) { m_model.beginBatch(); }
    ~Batch() { m_model.endBatch(); }
    Batch(const Batch &) = delete;
    Batch &operator=(const Batch &) = delete;

private:
    CalendarModel &m_model;
};

CalendarModel::CalendarModel(QObject *parent) : CalendarModel(new FeedSession, new ZoneSelection, parent)
{
    m_session->setParent(this);
    m_zones->setParent(this);
}

CalendarModel::CalendarModel(Settings &settings, QObject *parent) : CalendarModel(parent)
{
    m_settings = &settings;
    m_session->useSettings(settings);
    m_zones->useSettings(settings);
}

CalendarModel::CalendarModel(FeedSession *session, ZoneSelection *zones, QObject *parent)
    : QObject(parent), m_session(session), m_zones(zones), m_strikeAlarm(new ClockAlarm(this))
{
    listenToSession();
    listenToZones();
    connect(m_strikeAlarm, &ClockAlarm::fired, this, &CalendarModel::checkStrikes);
    // After the session's own handler: a waiting download asks again first.
    connect(&ClockEvents::instance(), &ClockEvents::jumped, this, &CalendarModel::checkStrikes);
    armStrikes();
}

CalendarModel::~CalendarModel() = default;

void CalendarModel::listenToSession()
{
    // A download's end reaches the views as one change, whatever the
    // session reported on its way.
    connect(m_session, &FeedSession::updateStarted, this, &CalendarModel::beginBatch);
    connect(m_session, &FeedSession::updateFinished, this, &CalendarModel::endBatch);
    connect(m_session, &FeedSession::statusReported, this, &CalendarModel::setStatus);
    connect(m_session, &FeedSession::addressesChanged, this, &CalendarModel::addressesChanged);
    connect(m_session, &FeedSession::feedTextArrived, this, &CalendarModel::feedTextArrived);
    connect(m_session, &FeedSession::tableArrived, this, &CalendarModel::onTableArrived);
    connect(m_session, &FeedSession::downloadSucceeded, this, &CalendarModel::onDownloadSucceeded);
    connect(m_session, &FeedSession::nextWeekMissing, this, &CalendarModel::onNextWeekMissing);
    connect(m_session, &FeedSession::deferred, this, &CalendarModel::onDeferred);
    connect(m_session, &FeedSession::started, this, &CalendarModel::onDownloadStarted);
    connect(m_session, &FeedSession::feedShown, this, [this] {
        setWaiting(false);
        mark(FeedShown);
    });
}

void CalendarModel::listenToZones()
{
    connect(m_zones, &ZoneSelection::statusReported, this, &CalendarModel::setStatus);
    connect(m_zones, &ZoneSelection::changed, this, &CalendarModel::onZoneChanged);
}

void CalendarModel::endBatch()
{
    if (--m_batchDepth == 0)
        flush();
}

QString CalendarModel::waitingRowTitle()
{
    return QStringLiteral("===== Please wait downloading calendar Data =====");
}

QString CalendarModel::deferredRowTitle(const QDateTime &runsAt)
{
    return QStringLiteral("===== The download runs at ") + FeedSession::clockText(runsAt) +
           QStringLiteral(" =====");
}

QString CalendarModel::newsTypeCaption() const
{
    return FeedSession::newsTypeCaption(m_newsType);
}

void CalendarModel::flush()
{
    // A slot may call back into the model; it then batches anew.
    unsigned changes = std::exchange(m_changes, 0u);
    // Whatever moved the rows or the zone (the minute's alarm, a filter, a
    // week, a zone, a jump of the clock) may move "now" among them.
    if (changes & (RowsRebuilt | RowsRefreshed | RowsReplaced | ZoneChange))
        changes |= updateNow();
    if (changes & WaitingChange)
        Q_EMIT waitingChanged(m_waiting);
    if (changes & NewsTypeChange)
        Q_EMIT newsTypeChanged(m_newsType);
    if (changes & WeekChange)
        Q_EMIT weekChanged(m_week);
    if (changes & ZoneChange)
        Q_EMIT zoneChanged(m_zones->listIndex());
    if (changes & Pickers)
        Q_EMIT pickersChanged();
    if (changes & FilteredPickers)
        Q_EMIT filteredPickersChanged();
    if (changes & RowsReplaced)
        Q_EMIT rowsReplaced();
    else if (changes & RowsRebuilt)
        Q_EMIT rowsRebuilt();
    else if (changes & RowsRefreshed)
        Q_EMIT rowsRefreshed();
    if (changes & NowRowChange)
        Q_EMIT nowRowChanged();
    if (changes & NextEventLineChange)
        Q_EMIT nextEventLineChanged();
    if (changes & Current)
        Q_EMIT currentEventChanged();
    if (changes & Captions)
        Q_EMIT captionsChanged();
    if (changes & Counts)
        Q_EMIT countsChanged();
    if (changes & PickerViewChange)
        Q_EMIT pickerViewChanged(m_pickerView);
    if (changes & PanelChange)
        Q_EMIT panelChanged(m_panel);
    if (changes & ImpactFilterChange)
        Q_EMIT impactFilterChanged();
    if (changes & CurrenciesChange)
        Q_EMIT currenciesChanged();
    if (changes & FeedShown)
        Q_EMIT feedShown();
    if (changes & AllEventsShown)
        Q_EMIT allEventsShown();
}

void CalendarModel::setStatus(const QString &text)
{
    // Every status text reaches the bar at once, so none is lost to a later one.
    m_status = text;
    Q_EMIT statusChanged(text);
}

void CalendarModel::setStartNotice(const QString &text)
{
    m_startNotice = text;
    if (!text.isEmpty())
        setStatus(text);
}

void CalendarModel::setWaiting(bool waiting)
{
    if (m_waiting == waiting)
        return;
    m_waiting = waiting;
    mark(WaitingChange);
}

// ---- start, news type and download ----

void CalendarModel::calendarStart()
{
    Batch batch(*this);
    m_selectedCaption = selectedPrefix() + allEvent();
    mark(Captions);
    loadHiddenImpacts();
    loadCurrencies();
    selectNewsType(0);
    countImpacts();
    setStatus(QStringLiteral("Proccess Data on TimeZone : ") + m_zones->selectedCaption(Clock::now()));
    // A copy on screen says how old it is, whatever the first status was.
    m_session->reportShownCopy();
}

void CalendarModel::selectNewsType(int row)
{
    Batch batch(*this);
    m_newsType = row;
    mark(NewsTypeChange);
    if (m_week != ThisWeek && !offersNextWeek(row)) {
        m_week = ThisWeek;
        mark(WeekChange);
    }
    setWaiting(true);

    clearEventTable(m_table);
    m_rowMap.clear();
    m_weekEvents.clear();
    m_filteredEvents.clear();
    m_filteredTitles.clear();
    m_filteredDates.clear();
    m_filteredImpacts.clear();
    m_current = -1;
    m_filteredPosition = -1;
    formatDetails();
    m_downloadPending = true;
    rebuildRows();
    mark(Pickers | FilteredPickers | Current);
    m_session->open(row, m_week);
}

void CalendarModel::onTableArrived(EventTable &table, FeedSession::Arrival arrival)
{
    Batch batch(*this);
    m_downloadPending = false;
    showTable(std::move(table), arrival == FeedSession::Refresh);
}

void CalendarModel::onDownloadSucceeded()
{
    // The start's notice once, then the zone's until the user picks a zone:
    // the download's plain outcome would hide them.
    if (!m_startNotice.isEmpty())
        setStatus(std::exchange(m_startNotice, QString()));
    else if (!m_zones->notice().isEmpty())
        setStatus(m_zones->notice());
}

void CalendarModel::onNextWeekMissing()
{
    Batch batch(*this);
    m_week = ThisWeek;
    mark(WeekChange);
    selectNewsType(m_newsType);
}

void CalendarModel::onDeferred()
{
    if (m_session->isShowingGoodCopy())
        return;
    // The wait may last minutes: the calendar stays usable, and its one
    // line says when the download runs.
    setWaiting(false);
    mark(RowsRefreshed);
}

void CalendarModel::onDownloadStarted()
{
    // The waiting line no longer names a time.
    if (m_downloadPending)
        mark(RowsRefreshed);
}

void CalendarModel::showTable(EventTable &&table, bool keepPlace)
{
    const Place before = place();
    m_table = std::move(table);
    convertTimes();
    collectWeekEvents();
    m_rowMap = m_weekEvents;
    if (m_zones->zone().isNamed()) {
        // Its offset now may have changed since it was applied.
        m_timeCaption = QStringLiteral(" Calendar Weekly Events  ") + m_zoneCaption;
        mark(Captions | ZoneChange);
    }
    // The week's last event, until the currency filters below choose another.
    selectEvent(m_table.count() - 1);
    rebuildRows();
    mark(Pickers);

    showWholeWeek();
    // The user's currencies outlast the download (the alert check above has
    // seen the whole week all the same).
    if (!m_currencies.isEmpty())
        showChosenCurrencies();
    if (keepPlace) {
        restorePlace(before);
        mark(RowsReplaced);
    }
    setWaiting(false);
    armStrikes();
}

CalendarModel::Place CalendarModel::place() const
{
    Place p;
    p.panel = m_panel;
    p.pickerView = m_pickerView;
    if (m_current >= 0 && m_current < m_table.count()) {
        p.title = m_table.titles.value(m_current);
        p.eventCountry = m_table.countries.value(m_current);
        p.feedDateTime = m_table.feedDateTimes.value(m_current);
    }
    return p;
}

void CalendarModel::restorePlace(const Place &p)
{
    int found = -1;
    for (int e = 0; e < m_table.count() && found < 0 && !p.title.isEmpty(); ++e) {
        if (m_table.titles.at(e) == p.title && m_table.countries.value(e) == p.eventCountry &&
            m_table.feedDateTimes.value(e) == p.feedDateTime)
            found = e;
    }
    if (found >= 0) {
        if (m_filterMode == CurrencyView) {
            selectEventByRow(int(m_filteredEvents.indexOf(found)));
        } else {
            selectEvent(found);
            m_counterCaption = counterText(weekPosition() + 1, int(m_weekEvents.size()));
        }
    }
    showPanel(Panel(p.panel));
    showPickersForView(p.pickerView);
}

// ---- week and strikes ----

QString CalendarModel::weekCaption() const
{
    return m_week == NextWeek ? QStringLiteral("Next week") : QStringLiteral("This week");
}

void CalendarModel::selectWeek(int week)
{
    if ((week != ThisWeek && week != NextWeek) || week == m_week)
        return;
    Batch batch(*this);
    if (week == NextWeek && !offersNextWeek(m_newsType)) {
        setStatus(newsTypeCaption() + QStringLiteral(" offers this week only"));
        return;
    }
    m_week = week;
    mark(WeekChange);
    if (m_newsType >= 0)
        selectNewsType(m_newsType);
}

void CalendarModel::addressesChanged()
{
    if (m_newsType >= 0 && m_session->addressChanged())
        selectNewsType(m_newsType);
}

void CalendarModel::checkStrikes()
{
    {
        Batch batch(*this);
        refreshRows();
    }
    armStrikes();
}

QDateTime CalendarModel::nextStrikeCheck() const
{
    return m_strikeAlarm->at();
}

void CalendarModel::armStrikes()
{
    // Every minute for the line at now, and in between the moment the next
    // event becomes past: an event at 09:49:00 is struck at 09:49:01, not
    // with the next minute.
    const QDateTime now = Clock::now();
    QDateTime at = ClockAlarm::nextMinute(now);
    for (const EventInstant &instant : std::as_const(m_table.instants)) {
        if (instant.isValid() && !instant.isPastAt(now))
            at = std::min(at, instant.pastFrom());
    }
    m_strikeAlarm->setAt(at);
}

unsigned CalendarModel::updateNow()
{
    // The strikes' instant, so that the line sits right under the last struck row.
    const QList<int> shown = m_downloadPending ? QList<int>() : m_rowMap;
    const int nowRow = NextEvent::nowRow(m_table, shown, m_refreshedAt);
    const QString line = m_downloadPending || m_table.isEmpty()
                             ? QString()
                             : NextEvent::line(m_table, shown, m_refreshedAt, m_zones->zone().offsets());
    unsigned changed = 0;
    if (nowRow != m_nowRow)
        changed |= NowRowChange;
    if (line != m_nextEventLine)
        changed |= NextEventLineChange;
    m_nowRow = nowRow;
    m_nextEventLine = line;
    return changed;
}

// ---- time zone ----

int CalendarModel::zoneOffsetMinutes() const
{
    return m_zones->zone().offsets().minutesAt(Clock::now());
}

QString CalendarModel::exportCaption() const
{
    if (!m_zones->zone().isNamed())
        return newsTypeCaption();
    return newsTypeCaption() + QStringLiteral(" : ") + m_zoneCaption;
}

void CalendarModel::convertTimes()
{
    const ZoneChoice &zone = m_zones->zone();
    convertEventTimes(m_table, zone.offsets());
    if (zone.isValid())
        m_zoneCaption = zone.headerCaption(Clock::now());
}

QString CalendarModel::detailsTime(int e) const
{
    const QString converted = m_table.converted.value(e);
    const ZoneChoice &zone = m_zones->zone();
    if (!zone.isNamed() || e >= m_table.instants.size() || !m_table.instants.at(e).timeKnown)
        return converted;
    // A named zone's offset changes with its clocks: the details say which
    // one this event was moved by.
    return converted + QStringLiteral(" (") + gmtOffsetText(m_table.offsets.value(e)) + QStringLiteral(") ") +
           zone.place();
}

void CalendarModel::onZoneChanged(bool applied)
{
    Batch batch(*this);
    mark(ZoneChange);
    if (applied)
        applyZone();
}

void CalendarModel::applyZone()
{
    convertTimes();
    // The currency date picker shows converted times as well; left alone it
    // would keep the old zone's until the next filter.
    for (int k = 0; k < m_filteredEvents.size() && k < m_filteredDates.size(); ++k)
        m_filteredDates[k] = m_table.converted.value(m_filteredEvents.at(k));
    refreshRows();
    formatDetails();
    mark(Pickers | FilteredPickers | Current);
    m_timeCaption = QStringLiteral(" Calendar Weekly Events  ") + m_zoneCaption;
    mark(Captions);
}

// ---- currency filter and counts ----

void CalendarModel::showWholeWeek()
{
    Batch batch(*this);
    for (int c = 0; c < kCurrencyCount; ++c)
        filterByCurrency(c);
    showAllEvents();
}

void CalendarModel::flagClicked(const QString &code)
{
    if (code == QLatin1String(kAllEventsFlag.code))
        setCurrencies({});
    else if (currencyIndex(code) >= 0)
        setCurrencies({code});
}

void CalendarModel::setCurrencies(const QStringList &codes)
{
    const QStringList chosen = tableCodes(codes);
    Batch batch(*this);
    if (chosen != m_currencies) {
        m_currencies = chosen;
        mark(CurrenciesChange);
        const QString failed =
            saveChoice(m_settings, Settings::Key::Currencies, chosen, QStringLiteral("Currency choice"));
        if (!failed.isEmpty())
            setStatus(failed);
    }
    // A click on the currency already shown shows it afresh, from the top.
    showChosenCurrencies();
}

void CalendarModel::toggleCurrency(const QString &code)
{
    if (currencyIndex(code) < 0)
        return;
    QStringList codes = m_currencies;
    if (!codes.removeOne(code))
        codes << code;
    setCurrencies(codes);
}

void CalendarModel::addCurrency(const QString &code)
{
    if (currencyIndex(code) >= 0 && !isCurrencyChosen(code))
        setCurrencies(m_currencies + QStringList{code});
}

void CalendarModel::loadCurrencies()
{
    if (!m_settings)
        return;
    // A hand-written file may spell the codes in any case.
    const QStringList chosen = tableCodes(m_settings->list(Settings::Key::Currencies), Qt::CaseInsensitive);
    if (chosen == m_currencies)
        return;
    Batch batch(*this);
    m_currencies = chosen;
    mark(CurrenciesChange);
}

void CalendarModel::showChosenCurrencies()
{
    Batch batch(*this);
    if (m_currencies.isEmpty()) {
        showAllEvents();
        return;
    }
    m_filterMode = CurrencyView;
    collectCurrencyEvents(m_currencies);
    rebuildRows();
    countImpacts();
    // One currency keeps its country's name; several are named by their codes.
    const bool one = m_currencies.size() == 1;
    const QString named = one ? QLatin1String(CurrencyTable[currencyIndex(m_currencies.first())].country)
                              : m_currencies.join(QStringLiteral(", "));
    m_selectedCaption = selectedPrefix() + named;
    m_impactCountryCaption = impactPrefix() + named;
    m_selectedCountry = one ? named : m_currencies.join(QLatin1Char('-'));
    mark(Captions);
    showPickersForView(CurrencyView);
}

void CalendarModel::filterByCurrency(int currency)
{
    if (currency < 0 || currency >= kCurrencyCount)
        return;
    Batch batch(*this);
    const CurrencyEntry &entry = CurrencyTable[currency];
    collectCurrencyEvents(QString::fromLatin1(entry.code));
    rebuildRows();
    // The pie counts the whole currency, whatever the list hides.
    m_currencyCount[currency] = int(m_filteredImpacts.size());
    countImpacts();
    m_selectedCaption = selectedPrefix() + QString::fromLatin1(entry.country);
    mark(Captions);
    showPickersForView(m_filterMode);
}

void CalendarModel::collectCurrencyEvents(const QString &code)
{
    collectCurrencyEvents(QStringList{code});
}

bool CalendarModel::isCollected(int e) const
{
    const QStringView lead = QStringView(m_table.countries.at(e)).left(3);
    for (const QString &code : m_collectedCodes) {
        if (lead == code)
            return true;
    }
    return false;
}

void CalendarModel::collectCurrencyEvents(const QStringList &codes)
{
    Batch batch(*this);
    m_rowMap.clear();
    m_filteredEvents.clear();
    m_filteredTitles.clear();
    m_filteredDates.clear();
    m_filteredImpacts.clear();
    m_filteredPosition = -1;
    m_collectedCodes = codes;
    const int n = int(m_table.countries.size());
    for (int e = 0; e < n; ++e) {
        if (!isCollected(e))
            continue;
        m_filteredImpacts << m_table.impacts.value(e);
        if (!isEventShown(e))
            continue;
        m_filteredEvents << e;
        m_filteredTitles << m_table.titles.value(e);
        m_filteredDates << m_table.converted.value(e);
    }
    m_rowMap = m_filteredEvents;
    mark(FilteredPickers);
    if (!m_filteredEvents.isEmpty())
        selectEventByRow(0);
}

void CalendarModel::showAllEvents()
{
    Batch batch(*this);
    m_filterMode = AllEventsView;
    collectWeekEvents();
    m_rowMap = m_weekEvents;
    m_counterCaption = counterText(weekPosition() + 1, int(m_weekEvents.size()));
    rebuildRows();
    m_filteredImpacts = m_table.impacts;
    countImpacts();
    m_selectedCaption = selectedPrefix() + allEvent();
    m_selectedCountry = allEvent();
    m_impactCountryCaption = impactPrefix() + allEvent();
    mark(Captions | Current);
    showPickersForView(AllEventsView);
    mark(AllEventsShown);
}

void CalendarModel::countImpacts()
{
    Batch batch(*this);
    ImpactCounts counts;
    counts.counted = true;
    for (const QString &impact : std::as_const(m_filteredImpacts)) {
        if (impact == QLatin1String("High"))
            ++counts.high;
        else if (impact == QLatin1String("Medium"))
            ++counts.medium;
        else if (impact == QLatin1String("Low"))
            ++counts.low;
        else if (impact == QLatin1String("Holiday"))
            ++counts.holiday;
        else if (impact == QLatin1String("Unknown"))
            ++counts.unknown;
    }
    m_impactCounts = counts;
    mark(Counts);
}

// ---- impact filter ----

bool CalendarModel::isEventShown(int e) const
{
    return !(m_hiddenImpacts & impactBit(impactClassOf(m_table.impacts.value(e))));
}

void CalendarModel::collectWeekEvents()
{
    QList<int> events;
    const int n = m_table.count();
    events.reserve(n);
    for (int e = 0; e < n; ++e) {
        if (isEventShown(e))
            events << e;
    }
    // A week can hold tens of thousands of events: the pickers are refilled
    // only when their entries changed, not on every return to all events.
    // (std::equal, because Qt 6.4 compares two empty lists with memcmp on null.)
    if (!std::equal(events.cbegin(), events.cend(), m_weekEvents.cbegin(), m_weekEvents.cend())) {
        m_weekEvents = std::move(events);
        mark(Pickers);
    }
}

QStringList CalendarModel::weekTitles() const
{
    return pickColumn(m_table.titles, m_weekEvents);
}

QStringList CalendarModel::weekDates() const
{
    return pickColumn(m_table.converted, m_weekEvents);
}

void CalendarModel::setHiddenImpacts(ImpactSet hidden)
{
    hidden &= (1u << kImpactClasses) - 1;
    if (hidden == m_hiddenImpacts)
        return;
    Batch batch(*this);
    m_hiddenImpacts = hidden;
    mark(ImpactFilterChange);
    refilter();
}

void CalendarModel::refilter()
{
    // The view shown stays, and so does the current event (the details panel
    // keeps it even when its impact is now hidden); only the lists change.
    // Counts and the alert check are left alone: they see the whole week.
    collectWeekEvents();
    if (!m_collectedCodes.isEmpty()) {
        m_filteredEvents.clear();
        const int n = int(m_table.countries.size());
        for (int e = 0; e < n; ++e) {
            if (isCollected(e) && isEventShown(e))
                m_filteredEvents << e;
        }
        m_filteredTitles = pickColumn(m_table.titles, m_filteredEvents);
        m_filteredDates = pickColumn(m_table.converted, m_filteredEvents);
        m_filteredPosition = int(m_filteredEvents.indexOf(m_current));
        mark(FilteredPickers);
    }
    if (m_filterMode == AllEventsView) {
        m_rowMap = m_weekEvents;
        m_counterCaption = counterText(weekPosition() + 1, int(m_weekEvents.size()));
    } else {
        m_rowMap = m_filteredEvents;
        m_counterCaption = counterText(m_filteredPosition + 1, int(m_filteredTitles.size()));
    }
    rebuildRows();
    mark(Current);
}

void CalendarModel::toggleImpact(ImpactClass impact)
{
    chooseHiddenImpacts(m_hiddenImpacts ^ impactBit(impact));
}

void CalendarModel::showEveryImpact()
{
    chooseHiddenImpacts(0);
}

void CalendarModel::chooseHiddenImpacts(ImpactSet hidden)
{
    Batch batch(*this);
    setHiddenImpacts(hidden);
    const QString failed = saveChoice(m_settings, Settings::Key::HiddenImpacts,
                                      impactSetNames(m_hiddenImpacts), QStringLiteral("Impact filter"));
    if (!failed.isEmpty())
        setStatus(failed);
}

int CalendarModel::hiddenRowCount() const
{
    if (m_downloadPending)
        return 0;
    // Both lists of a view hold every event it covers, and the shown ones.
    if (m_filterMode == CurrencyView)
        return int(m_filteredImpacts.size() - m_filteredEvents.size());
    return int(m_table.count() - m_weekEvents.size());
}

QString CalendarModel::hiddenRowsCaption() const
{
    const int n = hiddenRowCount();
    if (n <= 0)
        return {};
    return QString::number(n) +
           (n == 1 ? QStringLiteral(" row hidden (") : QStringLiteral(" rows hidden (")) +
           impactSetNames(m_hiddenImpacts).join(QStringLiteral(", ")) + QLatin1Char(')');
}

void CalendarModel::loadHiddenImpacts()
{
    if (m_settings)
        setHiddenImpacts(impactSetFromNames(m_settings->list(Settings::Key::HiddenImpacts)));
}

// ---- current event, pickers and panels ----

void CalendarModel::selectEvent(int e)
{
    if (e < -1 || e >= m_table.count())
        return;
    m_current = e;
    formatDetails();
    mark(Current);
}

void CalendarModel::formatDetails()
{
    // With no current event (a failed or empty download, a download under
    // way) the box describes none: an earlier week's event no longer exists.
    if (m_current < 0 || m_current >= m_table.records.size()) {
        m_details.clear();
        return;
    }
    m_details = formatEventDetails(m_table.records.at(m_current), detailsTime(m_current));
}

void CalendarModel::selectEventByTitle(int p)
{
    if (p < -1 || p >= m_weekEvents.size())
        return;
    Batch batch(*this);
    selectEvent(p < 0 ? -1 : m_weekEvents.at(p));
}

void CalendarModel::selectTableEvent(int e)
{
    Batch batch(*this);
    selectEvent(e);
    // Brought forward from outside the pickers (a notification): the counter
    // names it as well.
    if (m_filterMode == AllEventsView && weekPosition() >= 0)
        m_counterCaption = counterText(weekPosition() + 1, int(m_weekEvents.size()));
}

void CalendarModel::selectEventByDate(int p)
{
    selectEventByTitle(p);
}

void CalendarModel::selectEventByRow(int k)
{
    if (k < 0 || k >= m_filteredEvents.size())
        return;
    Batch batch(*this);
    m_filteredPosition = k;
    selectEvent(m_filteredEvents.at(k));
    m_counterCaption = counterText(k + 1, int(m_filteredTitles.size()));
    mark(Current);
}

void CalendarModel::selectFilteredDate(int k)
{
    selectEventByRow(k);
}

void CalendarModel::selectShownRow(int i)
{
    if (eventAtRow(i) < 0)
        return;
    Batch batch(*this);
    if (m_filterMode == AllEventsView) {
        selectEventByTitle(i);
        showPanel(DetailsPanel);
        showPickersForView(AllEventsView);
    } else {
        selectEventByRow(i);
        showPanel(ListPanel);
        showPickersForView(CurrencyView);
    }
}

void CalendarModel::showPickersForView(int view)
{
    if (view != AllEventsView && view != CurrencyView)
        return;
    Batch batch(*this);
    m_pickerView = view;
    mark(PickerViewChange);
}

void CalendarModel::showPanel(Panel panel)
{
    if (panel != DetailsPanel && panel != ListPanel)
        return;
    Batch batch(*this);
    m_panel = panel;
    mark(PanelChange);
}

// ---- rows ----

void CalendarModel::refreshRows()
{
    m_refreshedAt = Clock::now();
    // The waiting line keeps the colour the first row last had.
    if (!m_downloadPending && !m_rowMap.isEmpty())
        m_firstRowColour = row(0).BackColor;
    mark(RowsRefreshed);
}

void CalendarModel::rebuildRows()
{
    refreshRows();
    // The count of hidden rows in the list's header goes with the rows.
    mark(RowsRebuilt | Captions);
}

int CalendarModel::rowCount() const
{
    if (m_downloadPending)
        return 1;
    return int(m_rowMap.size());
}

int CalendarModel::eventAtRow(int i) const
{
    if (m_downloadPending || i < 0 || i >= m_rowMap.size())
        return -1;
    const int e = m_rowMap.at(i);
    return e < m_table.count() ? e : -1;
}

QUrl CalendarModel::eventPageAtRow(int i) const
{
    const int e = eventAtRow(i);
    if (e < 0)
        return QUrl();
    const QUrl url(displayText(recordField(m_table.records.value(e), u"url")).trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return QUrl();
    return url;
}

N_EVENTS CalendarModel::row(int i) const
{
    N_EVENTS r;
    if (m_downloadPending) {
        r.StrCountryName.clear();
        r.StrEventsTimeDate.clear();
        const QDateTime runsAt = m_session->deferredUntil();
        r.StrEventsTitle = runsAt.isValid() ? deferredRowTitle(runsAt) : waitingRowTitle();
        r.BackColor = m_firstRowColour;
        return r;
    }
    const int e = eventAtRow(i);
    if (e < 0)
        return r;
    r.StrEventsTitle = displayText(m_table.titles.at(e));
    r.StrCountryName = displayText(m_table.countries.value(e));
    r.StrEventsTimeDate = m_table.converted.value(e);
    r.struck = e < m_table.instants.size() && m_table.instants.at(e).isPastAt(m_refreshedAt);
    r.BackColor = impactColour(m_table.impacts.value(e));
    return r;
}

} // namespace tidemark
