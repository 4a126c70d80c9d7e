// Draws one event row (N_EVENTS): the coloured strip and its three texts.
#pragma once

#include "calendar/eventrow.h"

class QPainter;
class QRect;

namespace tidemark {

// Paints row into rect (the row's 255-twip strip, in pixels). The texts sit
// at their fixed twip positions whatever their length, never wrap, and a
// long title may run under the time.
void paintEventRow(QPainter &painter, const QRect &rect, const N_EVENTS &row);

// Paints the line at now over the rule whose top pixel row is ruleY, across
// width: it covers the rule and one pixel of each row beside it, so no row
// moves for it.
void paintNowLine(QPainter &painter, int ruleY, int width);

} // namespace tidemark
