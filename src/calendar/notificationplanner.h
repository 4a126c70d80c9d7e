// Which events of the week to announce, and when: lead times before chosen
// events, once each, remembered across restarts. No widgets, no D-Bus; the
// window hands what is due to the desktop.
#pragma once

#include "calendar/feed/eventtable.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>

namespace tidemark {

class ClockAlarm;
class Settings;

struct NotificationOptions
{
    static constexpr int kMinLeadMinutes = 1;
    static constexpr int kMaxLeadMinutes = 1440;

    bool enabled = true;
    // Distinct, longest first.
    QList<int> leadMinutes{15};
    // Impact names as the feed writes them; compared without regard to case.
    QStringList impacts{QStringLiteral("High")};
    bool sound = true;
    // Which currencies are announced: those the calendar shows, all, or the
    // codes listed.
    enum class Currencies { Shown, All, Listed };
    Currencies currencyChoice = Currencies::Shown;
    QStringList currencies; // Listed: the codes, upper case
    // The news types (0 to 3) whose weeks are watched; empty: the one shown.
    QList<int> newsTypes;

    // The impacts a user can choose, in the order the feed ranks them.
    static QStringList impactChoices();
    // "30, 5" as the settings and the Preferences hold it: whole minutes in
    // [kMinLeadMinutes, kMaxLeadMinutes], at least one. On failure error says
    // which entry is wrong and minutes is left alone.
    static bool parseLeadMinutes(const QString &text, QList<int> *minutes, QString *error = nullptr);
    static QString leadMinutesText(const QList<int> &minutes);
    // "shown", "all" or a comma list of three-letter codes such as "USD, EUR".
    static bool parseCurrencies(const QString &text, Currencies *choice, QStringList *codes,
                                QString *error = nullptr);
    static QString currenciesText(Currencies choice, const QStringList &codes);
    // A comma list of news types by the first word of their names ("Forex,
    // Energy"); empty: the news type shown.
    static bool parseNewsTypes(const QString &text, QList<int> *types, QString *error = nullptr);
    static QString newsTypesText(const QList<int> &types);

    // A value that cannot be read falls back to its default.
    static NotificationOptions fromSettings(const Settings &settings);
    // In one write; on failure nothing is saved and error says why.
    bool save(Settings &settings, QString *error = nullptr) const;

    // The last lead time: the one that comes closest to the event.
    int lastLead() const;
    bool notifiesImpact(const QString &impact) const;
    // country: the event's as the feed writes it; shown: the codes the
    // calendar shows, empty for all.
    bool notifiesCurrency(const QString &country, const QStringList &shown) const;
};

// What the planner looks at: the weeks that may hold events due, their
// times converted into the zone shown, and what the screen shows.
struct WatchedWeek
{
    int newsType = 0;
    int week = 0; // 0 this week, 1 next week
    EventTable table;
};

struct PlannerInput
{
    // Looked at in this order; an event in two of them counts once, as the
    // first one has it.
    QList<WatchedWeek> weeks;
    // The currencies the calendar shows; empty: all of them.
    QStringList shownCurrencies;
    // How the announcement names the zone of its times: "New York".
    QString zone;
};

// One event of an announcement.
struct DueEvent
{
    int newsType = 0;
    int week = 0;
    int event = -1;     // the event's entry in its week's table
    QString key;        // stays the same for the event across downloads and restarts
    QList<int> covered; // every lead time this announcement stands for
    QList<int> plan;    // the lead times in force for the event
    qint64 secondsLeft = 0;
    bool high = false;
    QString country;
    QString title;
    QString impact;
    QString when;  // the converted date and time as the table holds it
    QString clock; // "08:30" in the zone shown
    QString forecast;
    QString previous;

    // "USD · CPI m/m"
    QString name() const;
};

// One announcement that has come due: every event of one minute that
// reached the same lead time.
struct DueNotification
{
    QList<DueEvent> events; // in feed order; never empty
    QDateTime at;           // the events' minute, UTC
    int leadMinutes = 0;    // the lead time announced (the shortest one reached)
    bool critical = false;  // a High event at its last lead time
    bool sound = true;
    QString zone;

    // A body names at most this many events; the rest are counted.
    static constexpr int kMostLines = 10;

    // The same for every lead time of the minute, so that a later one
    // replaces the earlier bubble.
    QString minuteKey() const;
    // "USD · CPI m/m in 15 min"; for several, "3 events at 08:30 (New York)".
    QString summary() const;
    // Plain text. One event: the time, impact, forecast and previous, one per
    // line; several: one line each.
    QString body() const;
};

// "15 min", "1 h", "2 h 5 min": the time left, in whole minutes rounded up,
// so an event 14 min 40 s away is "in 15 min" and never "in 0 min".
QString timeLeftText(qint64 secondsLeft);

// The lead times already announced, per event; kept in a file of the data
// folder. Entries of events more than a week old are dropped when it saves.
class NotificationLog
{
public:
    explicit NotificationLog(QString file = QString());

    const QString &file() const { return m_file; }
    // A missing or unreadable file is an empty log; the text says why one
    // that is there could not be read (empty when it could).
    QString load();
    bool save(const QDateTime &nowUtc, QString *error = nullptr);

    bool contains(const QString &key, int leadMinutes) const;
    // plan: the lead times in force when the event was first announced;
    // later changes of the lead times announce it only at those of them
    // that are still chosen, so that it is never announced anew.
    void add(const QString &key, int leadMinutes, const QList<int> &plan = {});
    // Empty for an event never announced (or logged by an older build).
    QList<int> plan(const QString &key) const { return m_plans.value(key); }
    int size() const { return int(m_entries.size()); }

private:
    QString m_file;
    QSet<QString> m_entries; // key + '\n' + lead
    QHash<QString, QList<int>> m_plans;
};

class NotificationPlanner : public QObject
{
    Q_OBJECT
public:
    using InputProvider = std::function<PlannerInput()>;

    // input: what to look in, asked at every look. logFile: where
    // announcements are remembered (empty: for this run only).
    NotificationPlanner(InputProvider input, const QString &logFile, QObject *parent = nullptr);

    void setOptions(const NotificationOptions &options);
    const NotificationOptions &options() const { return m_options; }
    const NotificationLog &log() const { return m_log; }
    // Why the log file could not be read at the start; empty when it could.
    const QString &logProblem() const { return m_logProblem; }

    // The key that names an event of the table; empty outside it.
    static QString eventKey(const EventTable &table, int e);
    // The entry of the table with that key, or -1.
    static int findEvent(const EventTable &table, const QString &key);

    // What is due at nowUtc and not yet in log: for each event of a chosen
    // impact and currency with a clock time that has not begun, when any of
    // its lead moments has been reached, for the shortest of them; events of
    // one minute at the same lead time in one announcement.
    static QList<DueNotification> dueAt(const PlannerInput &input, const NotificationOptions &options,
                                        const QDateTime &nowUtc, const NotificationLog &log);
    // The next instant at which something becomes due; invalid for none.
    static QDateTime nextDueAt(const PlannerInput &input, const NotificationOptions &options,
                               const QDateTime &nowUtc, const NotificationLog &log);

    // What it looks in changed (a download, a zone, a filter): looks again
    // now and sets the alarm for the next moment.
    void reschedule();

    // Held, it only notes that it should look; released, it looks if
    // anything asked meanwhile. The program holds it until its first frame,
    // which reading the saved weeks would otherwise delay.
    void setHeld(bool held);
    bool isHeld() const { return m_held; }

Q_SIGNALS:
    void due(const tidemark::DueNotification &notification);
    // The log could not be written: a restart may repeat announcements.
    void logNotSaved(const QString &reason);

private:
    void check();

    InputProvider m_input;
    NotificationOptions m_options;
    NotificationLog m_log;
    QString m_logProblem;
    ClockAlarm *m_alarm = nullptr;
    bool m_checking = false;
    bool m_held = false;
    bool m_lookWanted = false;
};

} // namespace tidemark
