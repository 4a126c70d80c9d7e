// The fonts the windows are designed in: Arial (Liberation Sans here) at a
// point size, 8.25 points being every window's default.
#pragma once

#include <QFont>

namespace tidemark {

inline QFont arialFont(double points = 8.25, bool bold = false)
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

} // namespace tidemark
