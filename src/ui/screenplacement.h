// Where a window of ours opens: centred, but never with its corner or title
// bar off the screen, whatever the screen's size and scale.
#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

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

// A window's saved inside as the settings file keeps it: "x,y,width,height".
QString windowGeometryText(const QRect &geometry);
// The rectangle of such a text; an invalid one for any other text.
QRect windowGeometryFromText(const QString &text);
// Whether a saved inside lies wholly in one of the areas (the screens'
// available areas): a window put back there is whole on one screen, never
// split between two or off them all.
bool fitsOnOneArea(const QRect &geometry, const QList<QRect> &areas);
// The available areas of the screens now attached.
QList<QRect> availableScreenAreas();

} // namespace tidemark
