#include "calendar/calendarmodel.h"

#include "calendar/eventdetails.h"
#include "calendar/feed/feedcopies.h"
#include "calendar/feed/feeddownloader.h"
#include "calendar/feed/feedparser.h"
#include "calendar/feed/requestlimiter.h"
#include "calendar/time/zonetable.h"
#include "platform/clock.h"
#include "platform/clockalarm.h"
#include "settings/oursettings.h"
#include "settings/settings.h"

#include <QLocale>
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
QString unknownZoneText(const QString &name)
{
    return QStringLiteral("Time zone \"") + name + QStringLiteral("\" is not known on this computer");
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

// Events parsed, and the answer is a calendar at all: a page that merely
// has a <title> (a "Request Denied" page) also parses into one "event".
bool holdsEvents(const QByteArray &bytes, const EventTable &table)
{
    if (table.isEmpty())
        return false;
    for (qsizetype at = bytes.indexOf("<event"); at >= 0; at = bytes.indexOf("<event", at + 1)) {
        const char next = at + 6 < bytes.size() ? bytes.at(at + 6) : '\0';
        if (next == '>' || next == ' ' || next == '\t' || next == '\r' || next == '\n')
            return true;
    }
    return false;
}

// "13 Dec 2026 09:02" in the computer's zone: when a copy was fetched.
QString whenText(const QDateTime &instant)
{
    return QLocale::c().toString(instant.toLocalTime(), QStringLiteral("dd MMM yyyy HH:mm"));
}

QString copyText(const QDateTime &fetched)
{
    return QStringLiteral("Showing the copy of ") + whenText(fetched);
}

QString copyNotSavedText(const QString &reason)
{
    return QStringLiteral("The downloaded week could not be saved for the next start: ") + reason;
}

QString clockText(const QDateTime &instant)
{
    const QDateTime local = instant.toLocalTime();
    // A wait that ends on another day names the day.
    if (local.date() != Clock::now().toLocalTime().date())
        return whenText(instant);
    return QLocale::c().toString(local, QStringLiteral("HH:mm"));
}

} // namespace

class CalendarModel::Batch
{
public:
    explicit Batch(CalendarModel &model) : m_model(model) { ++m_model.m_batchDepth; }
    ~Batch()
    {
        if (--m_model.m_batchDepth == 0)
            m_model.flush();
    }
    Batch(const Batch &) = delete;
    Batch &operator=(const Batch &) = delete;

private:
    CalendarModel &m_model;
};

CalendarModel::CalendarModel(QObject *parent)
    : QObject(parent), m_downloader(new FeedDownloader(this)), m_addresses([](int newsType, int week) {
          return week == ThisWeek ? feedAddressFor(appSettings(), newsType) : nextWeekFeedAddress(newsType);
      }),
      m_refreshAlarm(new ClockAlarm(this)), m_strikeAlarm(new ClockAlarm(this))
{
    connect(m_downloader, &FeedDownloader::finished, this, &CalendarModel::onFeedDownloaded);
    connect(m_downloader, &FeedDownloader::deferred, this, &CalendarModel::onDeferred);
    connect(m_refreshAlarm, &ClockAlarm::fired, this, &CalendarModel::refreshNow);
    connect(m_strikeAlarm, &ClockAlarm::fired, this, &CalendarModel::checkStrikes);
    connect(&ClockEvents::instance(), &ClockEvents::jumped, this, &CalendarModel::onClockJumped);
    armStrikes();
}

CalendarModel::~CalendarModel() = default;

void CalendarModel::setAddressFunction(AddressFunction addresses)
{
    if (!addresses) {
        m_addresses = nullptr;
        return;
    }
    m_addresses = [addresses = std::move(addresses)](int newsType, int week) {
        return week == ThisWeek ? addresses(newsType) : QString();
    };
}

void CalendarModel::setWeekAddressFunction(WeekAddressFunction addresses)
{
    m_addresses = std::move(addresses);
}

void CalendarModel::setLimiter(RequestLimiter *limiter)
{
    m_downloader->setLimiter(limiter);
}

void CalendarModel::setDownloadsHeld(bool held)
{
    m_downloadsHeld = held;
    if (!held && std::exchange(m_requestHeld, false))
        requestFeed();
}

bool CalendarModel::downloadPending() const
{
    return m_requestHeld || m_downloader->isPending();
}

QStringList CalendarModel::newsTypeCaptions()
{
    return {QStringLiteral("Forex News"), QStringLiteral("Energy News"), QStringLiteral("Metal News"),
            QStringLiteral("Crypto News")};
}

QStringList CalendarModel::zoneListCaptions() const
{
    const QDateTime now = Clock::now();
    QStringList captions;
    for (int i = 0; i < zoneListCount(); ++i)
        captions << zoneListCaption(i, now);
    return captions;
}

int CalendarModel::zoneListCount() const
{
    return kZoneListEntries + (m_extraZone.isValid() ? 1 : 0);
}

QString CalendarModel::zoneListCaption(int i, const QDateTime &now) const
{
    if (i == kZoneListEntries && m_extraZone.isValid())
        return m_extraZone.listCaption(now);
    return tidemark::zoneListCaption(i, now);
}

QString CalendarModel::waitingRowTitle()
{
    return QStringLiteral("===== Please wait downloading calendar Data =====");
}

QString CalendarModel::deferredRowTitle(const QDateTime &runsAt)
{
    return QStringLiteral("===== The download runs at ") + clockText(runsAt) + QStringLiteral(" =====");
}

QString CalendarModel::newsTypeCaption() const
{
    const QStringList captions = newsTypeCaptions();
    return m_newsType >= 0 && m_newsType < captions.size() ? captions.at(m_newsType) : QString();
}

QString CalendarModel::addressFor(int newsType, int week) const
{
    if (newsType < 0 || newsType >= kNewsTypes || !m_addresses)
        return QString();
    return m_addresses(newsType, week);
}

void CalendarModel::flush()
{
    // A slot may call back into the model; it then batches anew.
    const unsigned changes = std::exchange(m_changes, 0u);
    if (changes & WaitingChange)
        Q_EMIT waitingChanged(m_waiting);
    if (changes & NewsTypeChange)
        Q_EMIT newsTypeChanged(m_newsType);
    if (changes & WeekChange)
        Q_EMIT weekChanged(m_week);
    if (changes & ZoneChange)
        Q_EMIT zoneChanged(m_zoneListIndex);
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
    selectNewsType(0);
    countImpacts();
    setStatus(QStringLiteral("Proccess Data on TimeZone : ") +
              zoneListEntry(m_zoneListIndex).listCaption(Clock::now()));
    // A copy on screen says how old it is, whatever the first status was.
    if (m_copyShown && m_downloader->deferredUntil().isValid())
        onDeferred(m_downloader->deferredUntil());
    else if (m_copyShown && downloadPending())
        setStatus(copyText(m_copyFetched) + QStringLiteral(" while the latest is downloaded"));
    else if (m_copyShown)
        setStatus(freshCopyText());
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
    m_feedText.clear();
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
    m_copyShown = false;
    rebuildRows();
    mark(Pickers | FilteredPickers | Current);

    // The saved copy shows at once; the download then replaces it, unless
    // the copy is so recent that a download would only spend the host's
    // slot (F5 still downloads).
    if (showSavedCopy(addressFor(row, m_week)) && copyIsFresh()) {
        m_downloader->abandon();
        m_requestHeld = false;
        m_requestedAddress = m_copyAddress;
        m_lastCompleted = m_copyFetched;
        scheduleRefresh();
        setStatus(freshCopyText());
        return;
    }
    requestFeed();
}

bool CalendarModel::copyIsFresh() const
{
    const int minutes = m_refreshMinutes > 0 ? m_refreshMinutes : kShortestRefreshMinutes;
    const qint64 age = m_copyFetched.msecsTo(Clock::now());
    // A copy stamped ahead of the clock (set back since) is not trusted.
    return m_copyShown && age >= 0 && age < qint64(minutes) * 60 * 1000;
}

QString CalendarModel::freshCopyText() const
{
    return copyText(m_copyFetched) + QStringLiteral("; F5 downloads the latest");
}

void CalendarModel::requestFeed()
{
    m_requestedAddress = addressFor(m_newsType, m_week);
    if (m_downloadsHeld) {
        m_requestHeld = true;
        return;
    }
    FeedValidators validators;
    if (m_copyShown && m_copyAddress == m_requestedAddress) {
        validators.etag = m_copyEtag;
        validators.lastModified = m_copyLastModified;
    }
    // The downloader abandons whatever is still pending, so only the latest
    // choice is ever parsed; an empty or malformed address fails at once.
    m_downloader->request(m_requestedAddress, validators);
}

bool CalendarModel::showSavedCopy(const QString &address)
{
    if (!m_copies || address.trimmed().isEmpty())
        return false;
    FeedCopy copy;
    QString problem;
    const FeedCopies::Load loaded = m_copies->load(m_newsType, m_week, &copy, &problem);
    if (loaded == FeedCopies::Load::None || (loaded == FeedCopies::Load::Loaded && copy.address != address))
        return false;
    QString text;
    EventTable table;
    if (loaded == FeedCopies::Load::Loaded) {
        text = bytesToText(copy.bytes);
        parseFeed(text, table);
        if (!holdsEvents(copy.bytes, table)) {
            problem = QStringLiteral("it holds no events");
            table = EventTable();
        }
    }
    if (table.isEmpty()) {
        setStatus(QStringLiteral("The saved copy of ") + newsTypeCaption() +
                  QStringLiteral(" could not be read (") + problem + QStringLiteral("); it was ignored"));
        return false;
    }
    m_feedText = text;
    m_downloadPending = false;
    showTable(std::move(table), false);
    m_copyShown = true;
    m_copyAddress = copy.address;
    m_copyFetched = copy.fetched;
    m_copyEtag = copy.etag;
    m_copyLastModified = copy.lastModified;
    setStatus(copyText(copy.fetched) + QStringLiteral(" while the latest is downloaded"));
    mark(FeedShown);
    return true;
}

void CalendarModel::showTable(EventTable &&table, bool keepPlace)
{
    const Place before = place();
    m_table = std::move(table);
    convertTimes();
    collectWeekEvents();
    m_rowMap = m_weekEvents;
    if (m_zone.isNamed()) {
        // Its offset now may have changed since it was applied.
        m_timeCaption = QStringLiteral(" Calendar Weekly Events  ") + m_zoneCaption;
        mark(Captions | ZoneChange);
    }
    // The week's last event, until the currency filters below choose another.
    selectEvent(m_table.count() - 1);
    rebuildRows();
    mark(Pickers);

    showWholeWeek();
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
    p.filterMode = m_filterMode;
    p.country = m_selectedCountry;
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
    if (p.filterMode == CurrencyView) {
        for (const CurrencyEntry &entry : CurrencyTable) {
            if (p.country == QLatin1String(entry.country))
                flagClicked(QLatin1String(entry.code));
        }
    }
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
    newsTypeShown(p.panel);
    showPickersForView(p.pickerView);
}

void CalendarModel::onFeedDownloaded(const FeedDownloadResult &result)
{
    Batch batch(*this);
    m_downloadPending = false;
    m_lastCompleted = Clock::now();

    if (result.notModified && m_copyShown) {
        m_copyFetched = Clock::now();
        if (!result.etag.isEmpty())
            m_copyEtag = result.etag;
        if (!result.lastModified.isEmpty())
            m_copyLastModified = result.lastModified;
        FeedCopy copy;
        QString error;
        if (m_copies && m_copies->load(m_newsType, m_week, &copy) == FeedCopies::Load::Loaded &&
            copy.address == m_copyAddress) {
            copy.fetched = m_copyFetched;
            copy.etag = m_copyEtag;
            copy.lastModified = m_copyLastModified;
            m_copies->save(m_newsType, m_week, copy, &error);
        }
        setWaiting(false);
        setStatus(QStringLiteral("The calendar is up to date (checked ") + whenText(m_copyFetched) +
                  QLatin1Char(')'));
        if (!error.isEmpty())
            setStatus(copyNotSavedText(error));
        scheduleRefresh();
        mark(FeedShown);
        return;
    }
    if (m_week == NextWeek && result.status == 404) {
        // The feed's server leaves next week out for days at a time; that is
        // news, not a fault.
        m_week = ThisWeek;
        mark(WeekChange);
        selectNewsType(m_newsType);
        setStatus(QStringLiteral("Next week is not published yet; showing this week"));
        return;
    }

    QString text = result.ok ? bytesToText(result.bytes) : QString();
    Q_EMIT feedTextArrived(text);
    EventTable table;
    QStringList statuses;
    const bool calendar = parseFeed(text, table, [&statuses](const QString &status) { statuses << status; });

    const bool good = result.ok && holdsEvents(result.bytes, table);
    if (m_copyShown && !good) {
        keepCopy(result);
        return;
    }
    for (const QString &status : std::as_const(statuses))
        setStatus(status);
    m_feedText = text;
    showTable(std::move(table), m_copyShown);
    m_copyShown = good;
    if (good) {
        m_copyAddress = result.address;
        m_copyFetched = Clock::now();
        m_copyEtag = result.etag;
        m_copyLastModified = result.lastModified;
        FeedCopy copy{result.bytes, result.address, m_copyFetched, result.etag, result.lastModified};
        QString error;
        if (m_copies && !m_copies->save(m_newsType, m_week, copy, &error))
            setStatus(copyNotSavedText(error));
    }

    if (!result.ok)
        setStatus(result.failureStatus());
    else if (!calendar)
        setStatus(QStringLiteral("The answer is not a weekly calendar (") + result.address +
                  QLatin1Char(')'));
    else if (m_table.isEmpty())
        setStatus(QStringLiteral("No events were found in the feed (") + result.address + QLatin1Char(')'));
    else if (!m_startNotice.isEmpty())
        setStatus(std::exchange(m_startNotice, QString()));
    else if (!m_zoneNotice.isEmpty())
        setStatus(m_zoneNotice);
    if (result.status == 429)
        requestFeed(); // waits for the time the server asked for
    else
        scheduleRefresh();
    mark(FeedShown);
}

void CalendarModel::keepCopy(const FeedDownloadResult &result)
{
    setWaiting(false);
    // Without the address, which the copy shares: the copy's age must fit
    // on the status bar.
    QString why = QStringLiteral("Download failed: ") +
                  (result.ok ? QStringLiteral("the answer holds no calendar events") : result.reason) +
                  QStringLiteral("; showing the copy of ") + whenText(m_copyFetched);
    if (result.status == 429) {
        requestFeed();
        const QDateTime at = m_downloader->deferredUntil();
        if (at.isValid())
            why += QStringLiteral("; next try at ") + clockText(at);
    } else {
        scheduleRefresh();
    }
    setStatus(why);
    mark(FeedShown);
}

void CalendarModel::onDeferred(const QDateTime &runsAt)
{
    Batch batch(*this);
    if (!m_copyShown) {
        // The wait may last minutes: the calendar stays usable, and its one
        // line says when the download runs.
        setWaiting(false);
        mark(RowsRefreshed);
    }
    // The time first: the status bar may cut the end off.
    const QUrl url(m_requestedAddress.trimmed(), QUrl::TolerantMode);
    const RequestLimiter *limiter = m_downloader->limiter();
    QString text = QStringLiteral("the next download runs at ") + clockText(runsAt) +
                   (limiter && limiter->heldOffUntil(url).isValid()
                        ? QStringLiteral(", as the feed server asked")
                        : QStringLiteral(" (the feed allows two in five minutes)"));
    if (m_copyShown)
        text = copyText(m_copyFetched) + QStringLiteral("; ") + text;
    else
        text[0] = text.at(0).toUpper();
    setStatus(text);
}

// ---- week, refresh and strikes ----

bool CalendarModel::offersNextWeek(int newsType) const
{
    return !addressFor(newsType, NextWeek).trimmed().isEmpty();
}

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

void CalendarModel::refreshNow()
{
    if (m_newsType < 0 || downloadPending())
        return;
    requestFeed();
}

void CalendarModel::setRefreshMinutes(int minutes)
{
    m_refreshMinutes = usableRefreshMinutes(minutes);
    scheduleRefresh();
}

QDateTime CalendarModel::nextRefresh() const
{
    return m_refreshAlarm->at();
}

void CalendarModel::scheduleRefresh()
{
    if (m_refreshMinutes <= 0 || !m_lastCompleted.isValid()) {
        m_refreshAlarm->stop();
        return;
    }
    // A completion stamped before the clock was set back lies ahead of now;
    // counted from now instead, the next refresh is never more than one
    // interval away.
    const QDateTime from = std::min(m_lastCompleted, Clock::now());
    m_refreshAlarm->setAt(from.addSecs(qint64(m_refreshMinutes) * 60));
}

void CalendarModel::onClockJumped()
{
    // The refresh due keeps its time unless the clock went back: then it is
    // at most one interval from now.
    const QDateTime latest = Clock::now().addSecs(qint64(m_refreshMinutes) * 60);
    if (m_refreshAlarm->isActive() && m_refreshAlarm->at() > latest)
        m_refreshAlarm->setAt(latest);
    // A download waiting for its slot asks the limiter again: the slot it
    // was given may lie far ahead of a clock that was put right.
    if (m_downloader->deferredUntil().isValid())
        requestFeed();
    // A wake from sleep or a moved clock may have passed many events at once.
    checkStrikes();
}

void CalendarModel::addressesChanged()
{
    if (m_newsType < 0)
        return;
    if (m_week == NextWeek && !offersNextWeek(m_newsType)) {
        selectNewsType(m_newsType);
        return;
    }
    if (addressFor(m_newsType, m_week) != m_requestedAddress)
        selectNewsType(m_newsType);
}

QDateTime CalendarModel::shownFetched() const
{
    return m_copyShown ? m_copyFetched : QDateTime();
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

// ---- time zone ----

void CalendarModel::changeTZ(int SetTZ)
{
    if (SetTZ < -1 || SetTZ >= kTimeZoneRows)
        return;
    Batch batch(*this);
    m_zoneListIndex = SetTZ;
    m_zoneNotice.clear();
    mark(ZoneChange);
    applyZone();
    saveZone();
}

bool CalendarModel::changeZone(const QString &name)
{
    const ZoneChoice choice = ZoneChoice::named(name);
    if (!choice.isValid()) {
        setStatus(unknownZoneText(name));
        return false;
    }
    Batch batch(*this);
    selectNamedZone(choice);
    applyZone();
    saveZone();
    return true;
}

void CalendarModel::selectZoneListEntry(int i)
{
    if (i < kTimeZoneRows) {
        changeTZ(i);
        return;
    }
    const ZoneChoice entry = zoneListEntry(i);
    if (entry.isValid()) {
        changeZone(entry.name());
        return;
    }
    // A centre the zone database lacks: the list goes back to the zone applied.
    Batch batch(*this);
    if (const NamedZone *zone = namedZone(i - kTimeZoneRows))
        setStatus(unknownZoneText(QLatin1String(zone->name)));
    mark(ZoneChange);
}

void CalendarModel::restoreZone(const QString &savedName, int gmtRow)
{
    Batch batch(*this);
    const QString name = savedName.trimmed();
    if (name.isEmpty()) {
        changeTZ(gmtRow);
        return;
    }
    const ZoneChoice choice = ZoneChoice::named(name);
    if (choice.isValid()) {
        selectNamedZone(choice);
        applyZone();
        return;
    }
    if (gmtRow < -1 || gmtRow >= kTimeZoneRows)
        return;
    // The row is applied and saved as changeTZ would, but the named zone
    // stays in the file for a computer that knows it.
    m_zoneListIndex = gmtRow;
    mark(ZoneChange);
    applyZone();
    saveZone(KeepSavedName);
    m_zoneNotice = unknownZoneText(name) + QStringLiteral("; times are shown in ") +
                   zoneListEntry(gmtRow).listCaption(Clock::now());
    setStatus(m_zoneNotice);
}

void CalendarModel::selectNamedZone(const ZoneChoice &choice)
{
    m_zoneNotice.clear();
    m_zoneListIndex = choice.listIndex();
    if (m_zoneListIndex < 0) {
        m_extraZone = choice;
        m_zoneListIndex = kZoneListEntries;
    }
    mark(ZoneChange);
}

ZoneChoice CalendarModel::zoneListEntry(int i) const
{
    if (i == kZoneListEntries && m_extraZone.isValid())
        return m_extraZone;
    return i >= 0 ? ZoneChoice::listEntry(i) : ZoneChoice();
}

void CalendarModel::saveZone(SavedName savedName)
{
    QString error;
    const OurSettings ours(settingsFilePath());
    bool saved = true;
    if (m_zone.isNamed() && m_zoneListIndex >= kTimeZoneRows) {
        // "GMT" keeps the last row chosen, for a build that knows only rows.
        saved = ours.set(keys::Zone, m_zone.name(), &error);
    } else {
        saved = writeIniValue(settingsSection(), QStringLiteral("GMT"), QString::number(m_zoneListIndex),
                              settingsFilePath(), &error) &&
                (savedName == KeepSavedName || ours.remove(keys::Zone, &error));
    }
    if (!saved)
        setStatus(QStringLiteral("Time zone not saved: ") + error);
}

int CalendarModel::zoneOffsetMinutes() const
{
    return m_zone.offsets().minutesAt(Clock::now());
}

QString CalendarModel::exportCaption() const
{
    if (!m_zone.isNamed())
        return newsTypeCaption();
    return newsTypeCaption() + QStringLiteral(" : ") + m_zoneCaption;
}

void CalendarModel::convertTimes()
{
    convertEventTimes(m_table, m_zone.offsets());
    if (m_zone.isValid())
        m_zoneCaption = m_zone.headerCaption(Clock::now());
}

QString CalendarModel::detailsTime(int e) const
{
    const QString converted = m_table.converted.value(e);
    if (!m_zone.isNamed() || e >= m_table.instants.size() || !m_table.instants.at(e).timeKnown)
        return converted;
    // A named zone's offset changes with its clocks: the details say which
    // one this event was moved by.
    return converted + QStringLiteral(" (") + gmtOffsetText(m_table.offsets.value(e)) + QStringLiteral(") ") +
           m_zone.place();
}

void CalendarModel::applyZone()
{
    Batch batch(*this);
    const ZoneChoice chosen = zoneListEntry(m_zoneListIndex);
    if (chosen.isValid())
        m_zone = chosen;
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
    Batch batch(*this);
    if (code == QLatin1String(kAllEventsFlag.code)) {
        showAllEvents();
        return;
    }
    const int c = currencyIndex(code);
    if (c < 0)
        return;
    m_filterMode = CurrencyView;
    filterByCurrency(c);
    const QString country = QString::fromLatin1(CurrencyTable[c].country);
    m_impactCountryCaption = impactPrefix() + country;
    m_selectedCountry = country;
    mark(Captions);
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
    Batch batch(*this);
    m_rowMap.clear();
    m_filteredEvents.clear();
    m_filteredTitles.clear();
    m_filteredDates.clear();
    m_filteredImpacts.clear();
    m_filteredPosition = -1;
    m_collectedCode = code;
    const int n = int(m_table.countries.size());
    for (int e = 0; e < n; ++e) {
        if (QStringView(m_table.countries.at(e)).left(3) != code)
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
    if (!m_collectedCode.isEmpty()) {
        m_filteredEvents.clear();
        for (int e = 0; e < m_table.count(); ++e) {
            if (QStringView(m_table.countries.value(e)).left(3) == m_collectedCode && isEventShown(e))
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
    Batch batch(*this);
    setHiddenImpacts(m_hiddenImpacts ^ impactBit(impact));
    QString error;
    if (!OurSettings(settingsFilePath())
             .setList(keys::HiddenImpacts, impactSetNames(m_hiddenImpacts), &error))
        setStatus(QStringLiteral("Impact filter not saved: ") + error);
}

void CalendarModel::loadHiddenImpacts()
{
    setHiddenImpacts(impactSetFromNames(OurSettings(settingsFilePath()).list(keys::HiddenImpacts)));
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
        newsTypeShown(DetailsPanel);
        showPickersForView(AllEventsView);
    } else {
        selectEventByRow(i);
        newsTypeShown(ListPanel);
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

void CalendarModel::newsTypeShown(int IsModern)
{
    if (IsModern != DetailsPanel && IsModern != ListPanel)
        return;
    Batch batch(*this);
    m_panel = IsModern;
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
    mark(RowsRebuilt);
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
        const QDateTime runsAt = m_downloader->deferredUntil();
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
