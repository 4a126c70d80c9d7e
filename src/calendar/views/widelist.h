// The event list's wide layout: a table with a header, one heading line per
// day, and the forecast and previous of every event beside its title.
#pragma once

#include "calendar/eventrow.h"

#include <QList>
#include <QString>

class QFont;
class QPainter;
class QRect;

namespace tidemark {

class CalendarModel;

// One drawn line of the wide list: an event row, or the heading of a day
// (row -1) that selection and keys pass over.
struct WideLine
{
    int row = -1;
    qint64 day = 0; // days since 1970-01-01 in the chosen zone
};

// The lines for the rows the model shows now: a heading before the first
// row of each day. A row without a readable date stays under the heading
// before it.
QList<WideLine> wideLines(const CalendarModel &model);

// "Thursday 17 December" for a line's day.
QString dayHeadingText(qint64 day);

// What one event row shows in the table.
struct WideCells
{
    QString time; // "Thu 08:30" in the chosen zone; "Mon All Day" for a day without a clock time
    QString currency;
    QString impact;
    QString title;
    QString forecast;
    QString previous;
    bool struck = false;
    quint32 back = kButtonFaceColour;
};
WideCells wideCells(const CalendarModel &model, int row);

// The columns' left edges and widths in pixels, from the font: the event's
// column takes what the others leave.
struct WideColumns
{
    enum Column { Time, Currency, Impact, Event, Forecast, Previous, Count };
    int left[Count] = {};
    int width[Count] = {};
};
WideColumns wideColumns(const QFont &font, int totalWidth);

// The header's captions: "Time", "Currency", "Impact", "Event", "Forecast", "Previous".
QString wideColumnCaption(int column);

void paintWideHeader(QPainter &painter, const QRect &rect, const WideColumns &columns);
void paintWideRow(QPainter &painter, const QRect &rect, const WideCells &cells, const WideColumns &columns);
void paintDayHeading(QPainter &painter, const QRect &rect, const QString &text);

} // namespace tidemark
