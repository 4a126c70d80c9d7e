#include "calendar/alerts.h"

#include "calendar/feed/feedparser.h"
#include "identity/identity.h"
#include "platform/clock.h"
#include "platform/messageboxes.h"

#include <QPointer>
#include <QTimer>

namespace tidemark {

namespace {

constexpr qint64 kWindowMinutes = 100;

// The minute an instant falls in, counted from the epoch; floors so that an
// instant before 1970 still lands in its own minute.
qint64 minuteOf(const QDateTime &instant)
{
    const qint64 secs = instant.toSecsSinceEpoch();
    return secs >= 0 ? secs / 60 : -((-secs + 59) / 60);
}

} // namespace

QString noUpcomingEventText()
{
    return QStringLiteral("Sorry All Event has passed by time");
}

QString findUpcomingEvent(const EventTable &table, const QDateTime &nowUtc)
{
    QString text = noUpcomingEventText();
    if (!nowUtc.isValid())
        return text;
    const qint64 nowMinute = minuteOf(nowUtc);
    const QLatin1String crlf("\r\n");
    for (int e = 0; e < table.count(); ++e) {
        // Columns are filled together; a short one means the table is being
        // rebuilt, and its tail has nothing to announce yet.
        if (e >= table.instants.size() || e >= table.converted.size() || e >= table.impacts.size())
            break;
        const EventInstant &when = table.instants.at(e);
        // An "All Day" or "Tentative" event has no moment to warn about.
        if (!when.isValid() || !when.timeKnown)
            continue;
        const qint64 minutes = minuteOf(when.utc) - nowMinute;
        if (minutes < 0 || minutes > kWindowMinutes || table.titles.at(e).isEmpty())
            continue;
        text = QStringLiteral("Event Title : ") + displayText(table.titles.at(e)) + crlf +
               QStringLiteral("Event On : ") + table.converted.at(e) + crlf +
               QStringLiteral("Event Impact : ") + displayText(table.impacts.at(e));
    }
    return text;
}

AlertController::AlertController(TableProvider table, QObject *parent)
    : QObject(parent), m_table(std::move(table)), m_timer(new QTimer(this))
{
    m_timer->setObjectName(QStringLiteral("TMR_ALARM"));
    m_timer->setInterval(kAlarmIntervalMs);
    connect(m_timer, &QTimer::timeout, this, &AlertController::checkEventAlert);
    m_timer->start();
}

void AlertController::setAlertOn(bool on)
{
    m_on = on;
    checkEventAlert();
}

void AlertController::checkEventAlert()
{
    if (!m_on)
        return;
    static const EventTable empty;
    m_alertText = findUpcomingEvent(m_table ? m_table() : empty, Clock::now());
    if (m_boxOpen)
        return;
    m_boxOpen = true;
    // The box runs a modal loop in which the calendar may be closed.
    const QPointer<AlertController> self(this);
    MessageBoxes::show(
        {identity::applicationTitle(), m_alertText, MessageIcon::None, MessageButtons::Ok, m_dialogParent});
    if (self)
        m_boxOpen = false;
}

} // namespace tidemark
