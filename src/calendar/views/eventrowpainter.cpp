/*
 * Paints one event row and the line that marks the present time. beginEventRow saves the painter,
 * clips it to the row, fills the row's colour and hands back the fonts. paintEventRow then draws
 * the three texts at fixed offsets and restores the painter. A caller that uses beginEventRow
 * alone must restore the painter itself.
 */
#include "calendar/views/eventrowpainter.h"

#include "calendar/views/calendarstyle.h"
#include "ui/twips.h"

#include <QColor>
#include <QPainter>
#include <QRect>

namespace tidemark {

namespace {

// x is measured from the row's left edge, and every label's top is tw(20) below the row's top. The
// box reaches down to the row's bottom, and the clip set in beginEventRow cuts off anything past
// the row.
void drawLabel(QPainter &painter, const QRect &rowRect, double xTwips, const QString &text, const QFont &font)
{
    const int x = rowRect.left() + tw(xTwips);
    const int y = rowRect.top() + tw(20);
    painter.setFont(font);
    // Wide enough for any line: labels size themselves to their text.
    painter.drawText(QRect(x, y, 32000, rowRect.bottom() - y + 1),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
}

} // namespace

RowFonts beginEventRow(QPainter &painter, const QRect &rect, QRgb back, bool struck)
{
    painter.save();
    painter.setClipRect(rect, Qt::IntersectClip);
    painter.fillRect(rect, QColor::fromRgb(back));
    painter.setPen(Qt::black);

    // RowFonts holds bold and regular by reference, so they must outlive every returned RowFonts;
    // function statics do, and they are built only on the first call.
    static const QFont bold = calendarFont(true);
    static const QFont regular = calendarFont(false);
    // The time font is a copy, because strike-out differs from row to row and must not touch the
    // shared regular font.
    QFont time = regular;
    time.setStrikeOut(struck);
    return {bold, regular, time};
}

void paintEventRow(QPainter &painter, const QRect &rect, const N_EVENTS &row)
{
    const RowFonts fonts = beginEventRow(painter, rect, row.BackColor, row.struck);
    drawLabel(painter, rect, 120, row.StrCountryName, fonts.bold);
    drawLabel(painter, rect, 600, row.StrEventsTitle, fonts.regular);
    drawLabel(painter, rect, 5160, row.StrEventsTimeDate, fonts.struck);
    painter.restore();
}

void paintNowLine(QPainter &painter, int ruleY, int width)
{
    // A blue that no impact colour and neither the rule nor a strike uses.
    static const QColor nowBlue = QColor::fromRgb(0x0050E0);
    // The band starts one pixel above ruleY and is two pixels taller than the rule's tw(15), so it
    // covers the rule plus one pixel on each side.
    const int rule = tw(15);
    painter.fillRect(QRect(0, ruleY - 1, width, rule + 2), nowBlue);
}

} // namespace tidemark
