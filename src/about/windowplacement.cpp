#include "about/windowplacement.h"

#include "ui/screenplacement.h"
#include "ui/twips.h"

#include <QWidget>

namespace tidemark {

void placeFixedWindow(QWidget *window, double widthTwips, double heightTwips)
{
    // The layouts were measured with these sizes as the inside of the window:
    // taken as the outer size, the frame would cut off their lowest buttons.
    window->setFixedSize(tw(widthTwips), tw(heightTwips));
    placeOnScreen(window);
}

} // namespace tidemark
