// Where a window of ours opens: centred, but never with its corner or title
// bar off the screen, whatever the screen's size and scale.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace tidemark {

// The top-left corner of a window of the given outer size centred on
// centreOn, then moved into available: a window that fits lies wholly inside
// it; one that does not keeps its top-left corner, and so its title bar, at
// the area's top-left and runs off to the right and bottom instead.
QPoint placedInside(const QSize &windowSize, const QRect &centreOn, const QRect &available);

// Moves the window so: centred on its screen (the whole screen, or the
// screen's available area with centreOnAvailableArea), inside the available
// area.
void placeOnScreen(QWidget *window, bool centreOnAvailableArea = true);

} // namespace tidemark
