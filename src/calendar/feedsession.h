// The calendar's downloads: which feed is fetched and when, the saved copy
// shown until a download replaces it, automatic refresh, the feed's limit
// (waits and a server's 429) and the status texts of all of it.
#pragma once

#include "calendar/feed/eventtable.h"

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

namespace tidemark {

class ClockAlarm;
class FeedCopies;
class FeedDownloader;
class RequestLimiter;
class Settings;
struct FeedDownloadResult;

class FeedSession : public QObject
{
    Q_OBJECT

public:
    // The feed address of a news type (0 Forex, 1 Energy, 2 Metal, 3 Crypto);
    // empty for any other row.
    using AddressFunction = std::function<QString(int newsType)>;
    // The same for a week (ThisWeek or NextWeek); empty: that week is not offered.
    using WeekAddressFunction = std::function<QString(int newsType, int week)>;

    enum Week { ThisWeek = 0, NextWeek = 1 };
    // How a table reached the listener.
    enum Arrival {
        SavedCopy, // the copy kept from an earlier download, shown at once
        Download,  // a download in place of the waiting line
        Refresh,   // a download in place of a week on screen: keep the reader's place
    };
    // A 429 without a usable Retry-After waits this long.
    static constexpr qint64 kDefaultHoldOffMs = 5 * 60 * 1000;

    // No addresses and no automatic refresh until settings or an address
    // function are handed over.
    explicit FeedSession(QObject *parent = nullptr);
    ~FeedSession() override;

    static QString newsTypeCaption(int newsType);
    // When a wait ends, as the status bar and the waiting line say it:
    // "09:05", or the date as well on another day.
    static QString clockText(const QDateTime &instant);

    // Addresses and the refresh interval from the settings (not owned), kept
    // in step with every change they signal.
    void useSettings(Settings &settings);
    // This week's addresses only: no news type offers next week.
    void setAddressFunction(AddressFunction addresses);
    void setWeekAddressFunction(WeekAddressFunction addresses);
    QString addressFor(int newsType, int week) const;
    bool offersNextWeek(int newsType) const;
    // Where good downloads are kept and shown from at once (not owned);
    // none: only what this run downloaded is kept, in memory.
    void setCopies(FeedCopies *copies) { m_copies = copies; }
    FeedCopies *copies() const { return m_copies; }
    // The limiter every download asks (not owned); none: no limit.
    void setLimiter(RequestLimiter *limiter);
    // While held, a download asked for waits (and counts as pending);
    // releasing starts the latest one asked for.
    void setDownloadsHeld(bool held);
    // The download, so tests can shorten its stall time-out.
    FeedDownloader *downloader() const { return m_downloader; }

    // Fetches a news type's week, abandoning whatever is pending. A saved
    // copy shows first; one younger than the refresh interval (five minutes
    // when refresh is off) shows without a download.
    void open(int newsType, int week);
    // Downloads the open week again; nothing while one is pending.
    void refreshNow();
    // The address of the open week is no longer the one fetched.
    bool addressChanged() const;

    // Minutes between automatic refreshes: 0 is off, anything from 1 to 4 is 5.
    void setRefreshMinutes(int minutes);
    int refreshMinutes() const { return m_refreshMinutes; }
    // When the next automatic refresh runs; invalid when none is due.
    QDateTime nextRefresh() const;

    bool isPending() const;
    // When the pending download waits for its slot, the instant it starts.
    QDateTime deferredUntil() const;
    // A good download (saved or of this run) is on screen.
    bool isShowingGoodCopy() const { return m_copyShown; }
    // Says on the status bar how old the copy on screen is, if one is.
    void reportShownCopy();

Q_SIGNALS:
    // The signals of one event (a download's end, a choice) come between
    // these two, so a listener can present them as one change.
    void updateStarted();
    void updateFinished();
    // A table to show; the listener may take its contents.
    void tableArrived(tidemark::EventTable &table, tidemark::FeedSession::Arrival arrival);
    // A copy or a download is on screen, or the one on screen was confirmed.
    void feedShown();
    // A good download showed a week and has nothing to say of it: the
    // listener may put a notice of its own on the status bar.
    void downloadSucceeded();
    // Next week is not published: the listener opens this week instead.
    void nextWeekMissing();
    // Raised once per completed download with the decoded text; a handler may
    // change it, and the parse reads what it holds afterwards.
    void feedTextArrived(QString &text);
    void statusReported(const QString &text);
    // The pending download waits for the feed's limit until runsAt.
    void deferred(const QDateTime &runsAt);
    // A download that waited for its slot has started.
    void started();
    // The settings changed a feed address: the open week may need fetching
    // from its new address (addressChanged()).
    void addressesChanged();

private:
    class Update;
    void request();
    bool showSavedCopy(const QString &address);
    bool copyIsFresh() const;
    QString freshCopyText() const;
    void onFinished(const FeedDownloadResult &result);
    void confirmCopy(const FeedDownloadResult &result);
    void showDownload(const FeedDownloadResult &result);
    void keepCopy(const FeedDownloadResult &result);
    void holdOffHost(const FeedDownloadResult &result);
    void onDeferred(const QDateTime &runsAt);
    void onStarted();
    void scheduleRefresh();
    void onClockJumped();
    void report(const QString &text) { Q_EMIT statusReported(text); }

    int m_updateDepth = 0;
    FeedDownloader *m_downloader = nullptr;
    WeekAddressFunction m_addresses;
    // This week's addresses were saved in this run.
    bool m_addressesSaved = false;
    FeedCopies *m_copies = nullptr;
    int m_newsType = -1;
    int m_week = ThisWeek;
    QString m_requestedAddress;
    bool m_downloadsHeld = false;
    bool m_requestHeld = false;
    // The good download on screen: its bytes' validators, time and address.
    bool m_copyShown = false;
    QString m_copyAddress;
    QDateTime m_copyFetched;
    QByteArray m_copyEtag;
    QByteArray m_copyLastModified;
    int m_refreshMinutes = 0;
    QDateTime m_lastCompleted;
    ClockAlarm *m_refreshAlarm = nullptr;
};

} // namespace tidemark
