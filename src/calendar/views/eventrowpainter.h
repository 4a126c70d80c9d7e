// Draws one event row (N_EVENTS): the coloured strip and its three texts.
#pragma once

#include "calendar/eventrow.h"

#include <QFont>
#include <QRgb>

class QPainter;
class QRect;

namespace tidemark {

// The fonts of an event row, in either layout.
struct RowFonts
{
    const QFont &bold;
    const QFont &regular;
    QFont struck; // the time's: struck through once the event has begun
};

// Starts one event row in either layout: saves the painter, clips it to
// rect, fills the impact colour and gives the fonts. The caller restores.
RowFonts beginEventRow(QPainter &painter, const QRect &rect, QRgb back, bool struck);

// Paints row into rect (the row's 255-twip strip, in pixels). The texts sit
// at their fixed twip positions whatever their length, never wrap, and a
// long title may run under the time.
void paintEventRow(QPainter &painter, const QRect &rect, const N_EVENTS &row);

// Paints the line at now over the rule whose top pixel row is ruleY, across
// width: it covers the rule and one pixel of each row beside it, so no row
// moves for it.
void paintNowLine(QPainter &painter, int ruleY, int width);

} // namespace tidemark
