// The fonts the windows are designed in: Arial and Tahoma at a point size,
// 8.25 points being every window's default. Where they are missing (Linux),
// their metric twin Liberation Sans and the stand-in DejaVu Sans are used.
#pragma once

#include <QFont>
#include <QStringList>

namespace tidemark {

inline QFont arialFont(double points = 8.25, bool bold = false)
{
    QFont font;
    font.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

inline QFont tahomaFont(double points = 8.25, bool bold = false)
{
    QFont font;
    font.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

} // namespace tidemark
