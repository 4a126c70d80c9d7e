#include "about/windowplacement.h"

#include "ui/twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace tidemark {

void placeFixedWindow(QWidget *window, double widthTwips, double heightTwips)
{
    // The layouts were measured with these sizes as the inside of the window:
    // taken as the outer size, the frame would cut off their lowest buttons.
    window->setFixedSize(tw(widthTwips), tw(heightTwips));
    const QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame(QPoint(), window->size());
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}

} // namespace tidemark
