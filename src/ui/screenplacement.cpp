#include "ui/screenplacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStringList>
#include <QWidget>
#include <algorithm>

namespace tidemark {

QPoint placedInside(const QSize &windowSize, const QRect &centreOn, const QRect &available)
{
    // Half the area less half the window, each halved on its own as the
    // window has always been centred.
    const int left = centreOn.x() + centreOn.width() / 2 - windowSize.width() / 2;
    const int top = centreOn.y() + centreOn.height() / 2 - windowSize.height() / 2;
    // std::max last: where the window is larger than the area, its top-left
    // corner wins over its far side.
    const int x = std::max(available.left(), std::min(left, available.right() + 1 - windowSize.width()));
    const int y = std::max(available.top(), std::min(top, available.bottom() + 1 - windowSize.height()));
    return {x, y};
}

void placeOnScreen(QWidget *window, bool centreOnAvailableArea)
{
    const QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    // Before the window shows its frame is unknown and this is its inner
    // size; move() then places the frame's corner, so the title bar starts
    // inside the area all the same.
    const QSize size = window->frameGeometry().size();
    window->move(placedInside(size, centreOnAvailableArea ? available : screen->geometry(), available));
}

QString windowGeometryText(const QRect &geometry)
{
    return QStringLiteral("%1,%2,%3,%4")
        .arg(geometry.x())
        .arg(geometry.y())
        .arg(geometry.width())
        .arg(geometry.height());
}

QRect windowGeometryFromText(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 4)
        return {};
    int values[4] = {};
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        values[i] = parts.at(i).trimmed().toInt(&ok);
        // Far beyond any desktop: a hand-edited or damaged value.
        if (!ok || values[i] < -100000 || values[i] > 100000)
            return {};
    }
    if (values[2] <= 0 || values[3] <= 0)
        return {};
    return QRect(values[0], values[1], values[2], values[3]);
}

bool fitsOnOneArea(const QRect &geometry, const QList<QRect> &areas)
{
    return geometry.isValid() && std::any_of(areas.begin(), areas.end(),
                                             [&](const QRect &area) { return area.contains(geometry); });
}

QList<QRect> availableScreenAreas()
{
    QList<QRect> areas;
    for (const QScreen *screen : QGuiApplication::screens())
        areas << screen->availableGeometry();
    return areas;
}

} // namespace tidemark
