#include "calendar/feedsession.h"

#include "calendar/feed/feedcopies.h"
#include "calendar/feed/feeddownloader.h"
#include "calendar/feed/feedparser.h"
#include "calendar/feed/requestlimiter.h"
#include "platform/clock.h"
#include "platform/clockalarm.h"
#include "settings/settingsfile.h"

#include <QLocale>
#include <QUrl>
#include <algorithm>
#include <utility>

namespace tidemark {

namespace {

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

// The same within a sentence: "...; showing the copy of 13 Dec 2026 09:02".
QString copyClause(const QDateTime &fetched)
{
    return QStringLiteral("; showing the copy of ") + whenText(fetched);
}

QString copyNotSavedText(const QString &reason)
{
    return QStringLiteral("The downloaded week could not be saved for the next start: ") + reason;
}

// The feed addresses the settings name: the one place they are read. An
// address the file could not keep at start stays empty; one saved empty in
// this run is the default from then on, as the next start will write it.
QString settingsAddress(const Settings &settings, bool savedInThisRun, int newsType, int week)
{
    if (week != FeedSession::ThisWeek)
        return settings.nextWeekFeedAddress(newsType);
    const QString address = settings.feedAddress(newsType);
    return address.isEmpty() && savedInThisRun ? defaultFeedAddress(newsType) : address;
}

bool isAddressKey(Settings::Key key)
{
    for (int i = 0; i < kNewsTypes; ++i) {
        if (key == Settings::addressKey(i) || key == Settings::nextWeekKey(i))
            return true;
    }
    return false;
}

} // namespace

QString FeedSession::clockText(const QDateTime &instant)
{
    const QDateTime local = instant.toLocalTime();
    // A wait that ends on another day names the day.
    if (local.date() != Clock::now().toLocalTime().date())
        return whenText(instant);
    return QLocale::c().toString(local, QStringLiteral("HH:mm"));
}

class FeedSession::Update
{
public:
    explicit Update(FeedSession &session) : m_session(session)
    {
        if (m_session.m_updateDepth++ == 0)
            Q_EMIT m_session.updateStarted();
    }
    ~Update()
    {
        if (--m_session.m_updateDepth == 0)
            Q_EMIT m_session.updateFinished();
    }
    Update(const Update &) = delete;
    Update &operator=(const Update &) = delete;

private:
    FeedSession &m_session;
};

FeedSession::FeedSession(QObject *parent)
    : QObject(parent), m_downloader(new FeedDownloader(this)), m_refreshAlarm(new ClockAlarm(this))
{
    connect(m_downloader, &FeedDownloader::finished, this, &FeedSession::onFinished);
    connect(m_downloader, &FeedDownloader::deferred, this, &FeedSession::onDeferred);
    connect(m_downloader, &FeedDownloader::started, this, &FeedSession::onStarted);
    connect(m_refreshAlarm, &ClockAlarm::fired, this, &FeedSession::refreshNow);
    connect(&ClockEvents::instance(), &ClockEvents::jumped, this, &FeedSession::onClockJumped);
}

FeedSession::~FeedSession() = default;

QString FeedSession::newsTypeCaption(int newsType)
{
    return newsType >= 0 && newsType < kNewsTypes ? QString::fromLatin1(kNewsTypeCaptions[newsType])
                                                  : QString();
}

void FeedSession::useSettings(Settings &settings)
{
    m_addresses = [this, &settings](int newsType, int week) {
        return settingsAddress(settings, m_addressesSaved, newsType, week);
    };
    setRefreshMinutes(settings.refreshMinutes());
    connect(&settings, &Settings::changed, this, [this, &settings](Settings::Key key) {
        if (key == Settings::Key::RefreshMinutes)
            setRefreshMinutes(settings.refreshMinutes());
        if (!isAddressKey(key))
            return;
        for (int i = 0; i < kNewsTypes; ++i)
            m_addressesSaved = m_addressesSaved || key == Settings::addressKey(i);
        Q_EMIT addressesChanged();
    });
}

void FeedSession::setAddressFunction(AddressFunction addresses)
{
    if (!addresses) {
        m_addresses = nullptr;
        return;
    }
    m_addresses = [addresses = std::move(addresses)](int newsType, int week) {
        return week == ThisWeek ? addresses(newsType) : QString();
    };
}

void FeedSession::setWeekAddressFunction(WeekAddressFunction addresses)
{
    m_addresses = std::move(addresses);
}

QString FeedSession::addressFor(int newsType, int week) const
{
    if (newsType < 0 || newsType >= kNewsTypes || !m_addresses)
        return QString();
    return m_addresses(newsType, week);
}

bool FeedSession::offersNextWeek(int newsType) const
{
    return !addressFor(newsType, NextWeek).trimmed().isEmpty();
}

void FeedSession::setLimiter(RequestLimiter *limiter)
{
    m_downloader->setLimiter(limiter);
}

void FeedSession::setDownloadsHeld(bool held)
{
    m_downloadsHeld = held;
    if (!held && std::exchange(m_requestHeld, false))
        request();
}

bool FeedSession::isPending() const
{
    return m_requestHeld || m_downloader->isPending();
}

QDateTime FeedSession::deferredUntil() const
{
    return m_downloader->deferredUntil();
}

void FeedSession::open(int newsType, int week)
{
    Update update(*this);
    m_newsType = newsType;
    m_week = week;
    m_copyShown = false;
    // The saved copy shows at once; the download then replaces it, unless
    // the copy is so recent that a download would only spend the host's
    // slot (F5 still downloads).
    if (showSavedCopy(addressFor(newsType, week)) && copyIsFresh()) {
        m_downloader->abandon();
        m_requestHeld = false;
        m_requestedAddress = m_copyAddress;
        m_lastCompleted = m_copyFetched;
        scheduleRefresh();
        report(freshCopyText());
        return;
    }
    request();
}

void FeedSession::refreshNow()
{
    if (m_newsType < 0 || isPending())
        return;
    request();
}

bool FeedSession::addressChanged() const
{
    if (m_week == NextWeek && !offersNextWeek(m_newsType))
        return true;
    return addressFor(m_newsType, m_week) != m_requestedAddress;
}

void FeedSession::reportShownCopy()
{
    if (!m_copyShown)
        return;
    if (deferredUntil().isValid())
        onDeferred(deferredUntil());
    else if (isPending())
        report(copyText(m_copyFetched) + QStringLiteral(" while the latest is downloaded"));
    else
        report(freshCopyText());
}

bool FeedSession::copyIsFresh() const
{
    const int minutes = m_refreshMinutes > 0 ? m_refreshMinutes : kMinimumRefreshMinutes;
    const qint64 age = m_copyFetched.msecsTo(Clock::now());
    // A copy stamped ahead of the clock (set back since) is not trusted.
    return m_copyShown && age >= 0 && age < qint64(minutes) * 60 * 1000;
}

QString FeedSession::freshCopyText() const
{
    return copyText(m_copyFetched) + QStringLiteral("; F5 downloads the latest");
}

void FeedSession::request()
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
    const bool waited = deferredUntil().isValid();
    m_downloader->request(m_requestedAddress, validators);
    if (waited && !deferredUntil().isValid())
        onStarted();
}

bool FeedSession::showSavedCopy(const QString &address)
{
    if (!m_copies || address.trimmed().isEmpty())
        return false;
    FeedCopy copy;
    QString problem;
    const FeedCopies::Load loaded = m_copies->load(m_newsType, m_week, &copy, &problem);
    if (loaded == FeedCopies::Load::None || (loaded == FeedCopies::Load::Loaded && copy.address != address))
        return false;
    EventTable table;
    if (loaded == FeedCopies::Load::Loaded) {
        parseFeed(bytesToText(copy.bytes), table);
        if (!holdsEvents(copy.bytes, table)) {
            problem = QStringLiteral("it holds no events");
            table = EventTable();
        }
    }
    if (table.isEmpty()) {
        report(QStringLiteral("The saved copy of ") + newsTypeCaption(m_newsType) +
               QStringLiteral(" could not be read (") + problem + QStringLiteral("); it was ignored"));
        return false;
    }
    Q_EMIT tableArrived(table, SavedCopy);
    m_copyShown = true;
    m_copyAddress = copy.address;
    m_copyFetched = copy.fetched;
    m_copyEtag = copy.etag;
    m_copyLastModified = copy.lastModified;
    report(copyText(copy.fetched) + QStringLiteral(" while the latest is downloaded"));
    Q_EMIT feedShown();
    return true;
}

void FeedSession::onFinished(const FeedDownloadResult &result)
{
    Update update(*this);
    m_lastCompleted = Clock::now();
    if (result.status == 429)
        holdOffHost(result);

    if (result.notModified && m_copyShown) {
        confirmCopy(result);
        return;
    }
    if (m_week == NextWeek && result.status == 404) {
        // The feed's server leaves next week out for days at a time; that is
        // news, not a fault.
        m_week = ThisWeek;
        Q_EMIT nextWeekMissing();
        report(QStringLiteral("Next week is not published yet; showing this week"));
        return;
    }
    showDownload(result);
}

void FeedSession::holdOffHost(const FeedDownloadResult &result)
{
    RequestLimiter *limiter = m_downloader->limiter();
    if (!limiter)
        return;
    const QDateTime now = Clock::now();
    QDateTime until = RequestLimiter::retryAfterInstant(result.retryAfter, now);
    if (!until.isValid())
        until = now.addMSecs(kDefaultHoldOffMs);
    // The hop that answered asked for the wait; the address leads there.
    limiter->holdOff(result.answeredBy, until);
    limiter->holdOff(QUrl(result.address.trimmed(), QUrl::TolerantMode), until);
}

void FeedSession::confirmCopy(const FeedDownloadResult &result)
{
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
    report(QStringLiteral("The calendar is up to date (checked ") + whenText(m_copyFetched) +
           QLatin1Char(')'));
    if (!error.isEmpty())
        report(copyNotSavedText(error));
    scheduleRefresh();
    Q_EMIT feedShown();
}

void FeedSession::showDownload(const FeedDownloadResult &result)
{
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
        report(status);
    const bool empty = table.isEmpty();
    Q_EMIT tableArrived(table, m_copyShown ? Refresh : Download);
    m_copyShown = good;
    if (good) {
        m_copyAddress = result.address;
        m_copyFetched = Clock::now();
        m_copyEtag = result.etag;
        m_copyLastModified = result.lastModified;
        const FeedCopy copy{result.bytes, result.address, m_copyFetched, result.etag, result.lastModified};
        QString error;
        if (m_copies && !m_copies->save(m_newsType, m_week, copy, &error))
            report(copyNotSavedText(error));
    }

    if (!result.ok)
        report(result.failureStatus());
    else if (!calendar)
        report(QStringLiteral("The answer is not a weekly calendar (") + result.address + QLatin1Char(')'));
    else if (empty)
        report(QStringLiteral("No events were found in the feed (") + result.address + QLatin1Char(')'));
    else
        Q_EMIT downloadSucceeded();
    if (result.status == 429)
        request(); // waits for the time the server asked for
    else
        scheduleRefresh();
    Q_EMIT feedShown();
}

void FeedSession::keepCopy(const FeedDownloadResult &result)
{
    // Without the address, which the copy shares: the copy's age must fit
    // on the status bar.
    const QString reason = result.ok ? QStringLiteral("the answer holds no calendar events") : result.reason;
    QString why = QStringLiteral("Download failed: ") + reason + copyClause(m_copyFetched);
    if (result.status == 429) {
        request();
        // The time the user waits for first: a long reason must not push it
        // past the end of the status bar.
        const QDateTime at = deferredUntil();
        if (at.isValid())
            why = QStringLiteral("Next try at ") + clockText(at) + QStringLiteral("; download failed: ") +
                  reason + copyClause(m_copyFetched);
    } else {
        scheduleRefresh();
    }
    report(why);
    Q_EMIT feedShown();
}

void FeedSession::onDeferred(const QDateTime &runsAt)
{
    Update update(*this);
    Q_EMIT deferred(runsAt);
    // The time first, the copy shown after it: the status bar shortens a
    // long text at its end.
    const QUrl url(m_requestedAddress.trimmed(), QUrl::TolerantMode);
    const RequestLimiter *limiter = m_downloader->limiter();
    QString text = QStringLiteral("The next download runs at ") + clockText(runsAt) +
                   (limiter && limiter->heldOffUntil(url).isValid()
                        ? QStringLiteral(", as the feed server asked")
                        : QStringLiteral(" (the feed allows two in five minutes)"));
    if (m_copyShown)
        text += copyClause(m_copyFetched);
    report(text);
}

void FeedSession::onStarted()
{
    Update update(*this);
    Q_EMIT started();
}

void FeedSession::setRefreshMinutes(int minutes)
{
    m_refreshMinutes = usableRefreshMinutes(minutes);
    scheduleRefresh();
}

QDateTime FeedSession::nextRefresh() const
{
    return m_refreshAlarm->at();
}

void FeedSession::scheduleRefresh()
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

void FeedSession::onClockJumped()
{
    // The refresh due keeps its time unless the clock went back: then it is
    // at most one interval from now.
    const QDateTime latest = Clock::now().addSecs(qint64(m_refreshMinutes) * 60);
    if (m_refreshAlarm->isActive() && m_refreshAlarm->at() > latest)
        m_refreshAlarm->setAt(latest);
    // A download waiting for its slot asks the limiter again: the slot it
    // was given may lie far ahead of a clock that was put right.
    if (deferredUntil().isValid())
        request();
}

} // namespace tidemark
