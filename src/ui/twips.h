// The one conversion from the twips in which layouts are measured to Qt's
// logical pixels: 15 twips to a pixel (1440 twips an inch at 96 dpi).
#pragma once

#include <QRect>
#include <cmath>

namespace tidemark {

inline constexpr double kTwipsPerPixel = 15.0;

inline int tw(double twips)
{
    return static_cast<int>(std::lround(twips / kTwipsPerPixel));
}

inline QRect twRect(double x, double y, double w, double h)
{
    return QRect(tw(x), tw(y), tw(w), tw(h));
}

} // namespace tidemark
