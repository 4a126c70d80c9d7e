// Alerts about an event of the week that is due within the next 100 minutes.
#pragma once

#include "calendar/feed/eventtable.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <functional>

class QTimer;
class QWidget;

namespace tidemark {

// The text shown when no event of the week lies in the alert window.
QString noUpcomingEventText();

// The alert text for the present instant nowUtc: the last event in table
// order that starts 0 to 100 whole minutes from now (both instants cut down
// to the minute), has a title and a known clock time; otherwise
// noUpcomingEventText(). Lines are joined with CR LF.
QString findUpcomingEvent(const EventTable &table, const QDateTime &nowUtc);

// The "Show Alert" switch, its 65-second timer TMR_ALARM and the message box.
class AlertController : public QObject
{
    Q_OBJECT

public:
    using TableProvider = std::function<const EventTable &()>;

    static constexpr int kAlarmIntervalMs = 65000;

    // The timer starts at once and runs for the controller's life, whether
    // alerts are on or not.
    explicit AlertController(TableProvider table, QObject *parent = nullptr);

    // What a click on the check box does: takes the new state, then checks
    // (ticking shows the alert at once; unticking shows nothing).
    void setAlertOn(bool on);

    // With alerts on: recomputes alertText from the table and Clock::now(),
    // then shows it in a box (OK only, no icon). While a box is open, a
    // further check (a tick, or a download finishing inside the box's modal
    // loop) updates the text but opens no second box.
    void checkEventAlert();

    // The text of the last check; empty before the first.
    QString alertText() const { return m_alertText; }

    // The window the alert box is modal to (may be null). The controller is
    // meant to be a child of that window, so the pointer never dangles.
    void setDialogParent(QWidget *parent) { m_dialogParent = parent; }

    QTimer *timer() const { return m_timer; }

private:
    TableProvider m_table;
    QTimer *m_timer = nullptr;
    QWidget *m_dialogParent = nullptr;
    QString m_alertText;
    bool m_on = false;
    bool m_boxOpen = false;
};

} // namespace tidemark
