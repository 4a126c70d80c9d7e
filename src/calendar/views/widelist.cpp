/*
 * Builds and paints the wide event table. wideLines walks the rows the model shows and puts a
 * heading line (row -1) before each change of day, where a day is counted since 1970-01-01 on the
 * chosen zone's clock; dayHeadingText and wideCells read the same zone-shifted instant through
 * localMsecs. wideColumns sizes the six columns from a font, and paintWideHeader, paintWideRow and
 * paintDayHeading draw into those columns through drawCell, each padding and eliding its text so
 * that no cell overruns the next one.
 */
#include "calendar/views/widelist.h"

#include "calendar/calendarmodel.h"
#include "calendar/feed/feedparser.h"
#include "calendar/views/calendarstyle.h"
#include "calendar/views/eventrowpainter.h"

#include <QDate>
#include <QFontMetrics>
#include <QLocale>
#include <QPainter>
#include <QRect>
#include <algorithm>

namespace tidemark {

namespace {

constexpr qint64 kMsecsPerDay = 86400000;
constexpr qint64 kJulianDayOfEpoch = 2440588; // 1970-01-01
constexpr quint32 kHeaderColour = 0xE0E0E0;
constexpr quint32 kHeadingText = 0xFFFFFF;

// Rounds toward negative infinity, not toward zero, so instants before 1970 land on the right day:
// floorDiv(-1, 86400000) is 0 - 1 = -1, the last day of 1969, where plain division gives 0.
qint64 floorDiv(qint64 a, qint64 b)
{
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}

// Milliseconds since the epoch on the chosen zone's clock, and whether the
// event has a clock time at all; false when its date cannot be read.
bool localMsecs(const EventTable &table, int e, qint64 *msecs, bool *timeKnown)
{
    // An index outside the table or an invalid instant returns false and leaves both outputs
    // untouched.
    if (e < 0 || e >= table.instants.size() || !table.instants.at(e).isValid())
        return false;
    // Offsets are in minutes: an offset of -300 moves the instant back by 18,000,000 ms.
    // QList::value gives 0 for an event with no stored offset.
    const EventInstant &instant = table.instants.at(e);
    *timeKnown = instant.timeKnown;
    // A day without a clock time is never moved to a zone.
    const qint64 shift = instant.timeKnown ? qint64(table.offsets.value(e)) * 60000 : 0;
    *msecs = instant.utc.toMSecsSinceEpoch() + shift;
    return true;
}

QDate dateOfDay(qint64 day)
{
    // Day 0 maps to Julian Day 2440588, which is 1970-01-01.
    return QDate::fromJulianDay(day + kJulianDayOfEpoch);
}

QString shortDayName(qint64 day)
{
    // The C locale keeps day names in English whatever the system locale, such as "Thu".
    return QLocale::c().dayName(dateOfDay(day).dayOfWeek(), QLocale::ShortFormat);
}

// The words the feed gives in place of a clock time ("All Day", "Tentative").
QString timeWords(const EventTable &table, int e)
{
    // simplified() collapses runs of whitespace, so the first space separates the date from the
    // words. A text with no space gives an empty string.
    const QString text = table.feedDateTimes.value(e).simplified();
    const qsizetype gap = text.indexOf(QLatin1Char(' '));
    return gap < 0 ? QString() : text.mid(gap + 1);
}

QString recordText(const EventTable &table, int e, QStringView tag)
{
    return displayText(recordField(table.records.value(e), tag)).simplified();
}

// The cell is inset by half an average character width on each side, and its width is clamped at
// 0. A 100 px column with a pad of 3 leaves 94 px, and longer text is cut with an ellipsis.
void drawCell(QPainter &painter, const QRect &rowRect, const WideColumns &columns, int column,
              const QString &text, Qt::Alignment alignment)
{
    const int pad = painter.fontMetrics().averageCharWidth() / 2;
    const QRect cell(rowRect.left() + columns.left[column] + pad, rowRect.top(),
                     std::max(0, columns.width[column] - 2 * pad), rowRect.height());
    painter.drawText(cell, int(alignment | Qt::AlignVCenter | Qt::TextSingleLine),
                     painter.fontMetrics().elidedText(text, Qt::ElideRight, cell.width()));
}

Qt::Alignment columnAlignment(int column)
{
    // Numbers are read by their last digits.
    return column == WideColumns::Forecast || column == WideColumns::Previous ? Qt::AlignRight
                                                                              : Qt::AlignLeft;
}

} // namespace

// Rows on Mon, Mon and Tue give heading(Mon), 0, 1, heading(Tue), 2. Rows before any readable date
// get day 0 and no heading.
QList<WideLine> wideLines(const CalendarModel &model)
{
    const int count = model.rowCount();
    QList<WideLine> lines;
    lines.reserve(count + 8);
    const EventTable &table = model.table();
    bool anyDay = false;
    qint64 lastDay = 0;
    for (int i = 0; i < count; ++i) {
        qint64 msecs = 0;
        bool timeKnown = false;
        if (localMsecs(table, model.eventAtRow(i), &msecs, &timeKnown)) {
            const qint64 day = floorDiv(msecs, kMsecsPerDay);
            // anyDay makes sure the first readable row always gets a heading, even when its day is
            // 0, which lastDay also starts at.
            if (!anyDay || day != lastDay)
                lines.append({-1, day});
            anyDay = true;
            lastDay = day;
        }
        // An unreadable row takes the last day seen, so it stays under the heading before it.
        lines.append({i, lastDay});
    }
    return lines;
}

QString dayHeadingText(qint64 day)
{
    return QLocale::c().toString(dateOfDay(day), QStringLiteral("dddd d MMMM"));
}

// The model's own texts come first. With no event behind the row, time, impact, forecast and
// previous stay empty.
WideCells wideCells(const CalendarModel &model, int row)
{
    WideCells cells;
    const N_EVENTS shown = model.row(row);
    cells.title = shown.StrEventsTitle;
    cells.currency = shown.StrCountryName;
    cells.struck = shown.struck;
    cells.back = shown.BackColor;
    const int e = model.eventAtRow(row);
    if (e < 0)
        return cells;
    const EventTable &table = model.table();
    qint64 msecs = 0;
    bool timeKnown = false;
    if (localMsecs(table, e, &msecs, &timeKnown)) {
        const qint64 day = floorDiv(msecs, kMsecsPerDay);
        // floorDiv keeps msecs - day*kMsecsPerDay within 0 to 86,399,999, so minutes stay within 0
        // to 1439. For example, 30,600,000 ms gives 510 minutes, shown as "08:30".
        const qint64 minutes = (msecs - day * kMsecsPerDay) / 60000;
        cells.time = shortDayName(day) + QLatin1Char(' ') +
                     (timeKnown ? QStringLiteral("%1:%2")
                                      .arg(minutes / 60, 2, 10, QLatin1Char('0'))
                                      .arg(minutes % 60, 2, 10, QLatin1Char('0'))
                                : timeWords(table, e));
    } else {
        // When the date cannot be read, the model's own time text is shown unchanged.
        cells.time = shown.StrEventsTimeDate;
    }
    const QString impact = table.impacts.value(e);
    cells.impact = displayText(impact).simplified();
    cells.forecast = recordText(table, e, u"forecast");
    cells.previous = recordText(table, e, u"previous");
    return cells;
}

QString wideColumnCaption(int column)
{
    static const char *const captions[WideColumns::Count] = {"Time",  "Currency", "Impact",
                                                             "Event", "Forecast", "Previous"};
    // A column outside the enum gets an empty caption.
    return column >= 0 && column < WideColumns::Count ? QLatin1String(captions[column]) : QString();
}

// Each fixed column fits its widest sample or caption plus one pad on each side. With pad 6 and
// fixed widths totalling 400, fixed is 406, and a totalWidth of 800 gives Event 800 - 406 - 6 =
// 388 px. Event never falls below twelve 'M' widths, so the table can grow wider than totalWidth.
WideColumns wideColumns(const QFont &font, int totalWidth)
{
    QFont boldFont = font;
    boldFont.setBold(true);
    const QFontMetrics regular(font);
    const QFontMetrics bold(boldFont);
    const int pad = regular.averageCharWidth();
    const auto widest = [&](std::initializer_list<const char *> samples, const QFontMetrics &metrics) {
        int w = 0;
        for (const char *sample : samples)
            w = std::max(w, metrics.horizontalAdvance(QLatin1String(sample)));
        return w + 2 * pad;
    };
    WideColumns c;
    c.width[WideColumns::Time] = widest({"Wed 00:00", "Wed All Day"}, regular);
    c.width[WideColumns::Currency] = widest({"WWW", "Currency"}, bold);
    c.width[WideColumns::Impact] = widest({"Medium", "Holiday", "Impact"}, bold);
    c.width[WideColumns::Forecast] = widest({"-9,999.9K%", "Forecast"}, bold);
    c.width[WideColumns::Previous] = widest({"-9,999.9K%", "Previous"}, bold);
    int fixed = pad;
    for (int column : {WideColumns::Time, WideColumns::Currency, WideColumns::Impact, WideColumns::Forecast,
                       WideColumns::Previous})
        fixed += c.width[column];
    c.width[WideColumns::Event] =
        std::max(regular.horizontalAdvance(QLatin1Char('M')) * 12, totalWidth - fixed - pad);
    int x = pad;
    // Left edges follow the enum order, starting one pad in: Time, Currency, Impact, Event,
    // Forecast, Previous.
    for (int column = 0; column < WideColumns::Count; ++column) {
        c.left[column] = x;
        x += c.width[column];
    }
    return c;
}

void paintWideHeader(QPainter &painter, const QRect &rect, const WideColumns &columns)
{
    painter.save();
    painter.fillRect(rect, QColor::fromRgb(kHeaderColour));
    painter.setPen(Qt::black);
    painter.setFont(calendarFont(true));
    for (int column = 0; column < WideColumns::Count; ++column)
        drawCell(painter, rect, columns, column, wideColumnCaption(column), columnAlignment(column));
    painter.restore();
}

void paintWideRow(QPainter &painter, const QRect &rect, const WideCells &cells, const WideColumns &columns)
{
    const RowFonts fonts = beginEventRow(painter, rect, cells.back, cells.struck);
    // The time cell uses the struck face, the currency the bold face and the rest the regular
    // face. Alignments are given here directly and match columnAlignment.
    painter.setFont(fonts.struck);
    drawCell(painter, rect, columns, WideColumns::Time, cells.time, Qt::AlignLeft);
    painter.setFont(fonts.bold);
    drawCell(painter, rect, columns, WideColumns::Currency, cells.currency, Qt::AlignLeft);
    painter.setFont(fonts.regular);
    // The row wears the impact's colour, as in the narrow list.
    drawCell(painter, rect, columns, WideColumns::Impact, cells.impact, Qt::AlignLeft);
    drawCell(painter, rect, columns, WideColumns::Event, cells.title, Qt::AlignLeft);
    drawCell(painter, rect, columns, WideColumns::Forecast, cells.forecast, Qt::AlignRight);
    drawCell(painter, rect, columns, WideColumns::Previous, cells.previous, Qt::AlignRight);
    painter.restore();
}

void paintDayHeading(QPainter &painter, const QRect &rect, const QString &text)
{
    painter.save();
    // White text on the list-rule colour, inset by a full average character width, where cells use
    // half.
    painter.fillRect(rect, QColor::fromRgb(kListRuleColour));
    painter.setPen(QColor::fromRgb(kHeadingText));
    painter.setFont(calendarFont(true));
    const int pad = painter.fontMetrics().averageCharWidth();
    painter.drawText(rect.adjusted(pad, 0, -pad, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     text);
    painter.restore();
}

} // namespace tidemark
