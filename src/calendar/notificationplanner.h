// Which events of the week to announce, and when: lead times before chosen
// events, once each, remembered across restarts. No widgets, no D-Bus; the
// window hands what is due to the desktop.
#pragma once

#include "calendar/feed/eventtable.h"

#include <QDateTime>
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

    // The impacts a user can choose, in the order the feed ranks them.
    static QStringList impactChoices();
    // "30, 5" as the settings and the Preferences hold it: whole minutes in
    // [kMinLeadMinutes, kMaxLeadMinutes], at least one. On failure error says
    // which entry is wrong and minutes is left alone.
    static bool parseLeadMinutes(const QString &text, QList<int> *minutes, QString *error = nullptr);
    static QString leadMinutesText(const QList<int> &minutes);

    // A value that cannot be read falls back to its default.
    static NotificationOptions fromSettings(const Settings &settings);
    // In one write; on failure nothing is saved and error says why.
    bool save(Settings &settings, QString *error = nullptr) const;

    // The last lead time: the one that comes closest to the event.
    int lastLead() const;
    bool notifiesImpact(const QString &impact) const;
};

// One announcement that has come due.
struct DueNotification
{
    int event = -1;      // the event's entry in the table
    QString key;         // stays the same for the event across downloads and restarts
    int leadMinutes = 0; // the lead time announced (the shortest one reached)
    QList<int> covered;  // every lead time this announcement stands for
    qint64 secondsLeft = 0;
    bool critical = false; // a High event at the last lead time
    bool sound = true;
    QString country;
    QString title;
    QString impact;
    QString when; // the converted date and time as the table holds it
    QString forecast;
    QString previous;

    // "USD · CPI m/m in 15 min"
    QString summary() const;
    // The time, impact, forecast and previous, one per line, plain text.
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
    void add(const QString &key, int leadMinutes);
    int size() const { return int(m_entries.size()); }

private:
    QString m_file;
    QSet<QString> m_entries; // key + '\n' + lead
};

class NotificationPlanner : public QObject
{
    Q_OBJECT
public:
    using TableProvider = std::function<const EventTable &()>;

    // table: the week of the news type shown. logFile: where announcements
    // are remembered (empty: for this run only).
    NotificationPlanner(TableProvider table, const QString &logFile, QObject *parent = nullptr);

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
    // impact with a clock time that has not begun, one announcement when any
    // of its lead moments has been reached, for the shortest of them.
    static QList<DueNotification> dueAt(const EventTable &table, const NotificationOptions &options,
                                        const QDateTime &nowUtc, const NotificationLog &log);
    // The next instant at which something becomes due; invalid for none.
    static QDateTime nextDueAt(const EventTable &table, const NotificationOptions &options,
                               const QDateTime &nowUtc, const NotificationLog &log);

    // The table changed (a download, a refresh, a zone or news type): looks
    // again now and sets the alarm for the next moment.
    void reschedule();

Q_SIGNALS:
    void due(const DueNotification &notification);
    // The log could not be written: a restart may repeat announcements.
    void logNotSaved(const QString &reason);

private:
    void check();

    TableProvider m_table;
    NotificationOptions m_options;
    NotificationLog m_log;
    QString m_logProblem;
    ClockAlarm *m_alarm = nullptr;
    bool m_checking = false;
};

} // namespace tidemark
