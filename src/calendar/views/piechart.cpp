/*
 * Works out and draws the pie of events per currency. pieValue turns counts into sector sizes,
 * pieBoundaryAngles turns those into cumulative angles, and drawPie fills one closed path per
 * sector. It uses pieColour, which the panel's legend dots also use, so sector k and legend row k
 * match.
 */
#include "calendar/views/piechart.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace tidemark {

namespace {
// A full turn in radians, the clamp for the last boundary.
constexpr double kFullTurn = 6.283185308;
constexpr double kFirstBoundary = 0.0000001;
constexpr double kDegreesPerRadian = 180.0 / 3.14159265358979323846;
} // namespace

const std::array<QString, kPieCurrencies> &pieCurrencyOrder()
{
    static const std::array<QString, kPieCurrencies> order = {
        QStringLiteral("EUR"), QStringLiteral("AUD"), QStringLiteral("CAD"),
        QStringLiteral("CHF"), QStringLiteral("GBP"), QStringLiteral("JPY"),
        QStringLiteral("NZD"), QStringLiteral("USD"), QStringLiteral("CNY")};
    return order;
}

QColor consolePaletteColour(int entry)
{
    static const std::array<QRgb, 16> palette = {0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080,
                                                 0x808000, 0xC0C0C0, 0x808080, 0x0000FF, 0x00FF00, 0x00FFFF,
                                                 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};
    // entry & 15 folds any int into 0 to 15; for example, 17 gives 1 and -1 gives 15.
    return QColor(palette.at(static_cast<std::size_t>(entry & 15)));
}

QColor pieColour(int k)
{
    // Entry 8 onwards, skipping entry 0 (black) when wrapping past 15.
    return consolePaletteColour(1 + (7 + k) % 15);
}

float pieValue(int count)
{
    // A zero count gets 0.1; every other count, negative included, passes through as it is.
    return count != 0 ? static_cast<float>(count) : 0.1f;
}

std::vector<float> pieBoundaryAngles(std::span<const float> values)
{
    double total = 0.0;
    for (float v : values)
        total += v;
    // The negated test also rejects a NaN total.
    if (!(total > 0.0))
        return {};
    std::vector<float> angles;
    angles.reserve(values.size() + 1);
    float angle = static_cast<float>(kFirstBoundary);
    angles.push_back(angle);
    for (float v : values) {
        // For example, values {1, 1} give about 0.0000001, then π + 0.0000001, then 2π +
        // 0.0000001, which is clamped to 2π.
        const float share = static_cast<float>(kFullTurn * v / total);
        angle += share;
        if (angle > kFullTurn)
            angle = static_cast<float>(kFullTurn);
        angles.push_back(angle);
    }
    return angles;
}

void drawPie(QPainter &painter, std::span<const float> values, double cx, double cy, double r,
             const QColor &outline)
{
    const std::vector<float> angles = pieBoundaryAngles(values);
    // No angles, or a radius that is zero, negative or NaN, draws nothing and leaves the painter
    // untouched.
    if (angles.empty() || !(r > 0.0))
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(outline, 1.0));
    const QRectF box(cx - r, cy - r, 2 * r, 2 * r);
    for (std::size_t k = 0; k < values.size(); ++k) {
        // arcTo takes degrees; angles[k + 1] exists because there is one more boundary than there
        // are values.
        const double start = angles[k] * kDegreesPerRadian;
        const double sweep = (angles[k + 1] - angles[k]) * kDegreesPerRadian;
        QPainterPath sector;
        sector.moveTo(cx, cy);
        // arcTo joins the centre to the arc's start (the first radius) and
        // closeSubpath draws the second; Qt's angles grow counter-clockwise.
        sector.arcTo(box, start, sweep);
        sector.closeSubpath();
        // The brush is set per sector, so each fill uses its own palette entry while the outline
        // pen stays shared.
        painter.setBrush(pieColour(static_cast<int>(k)));
        painter.drawPath(sector);
    }
    painter.restore();
}

} // namespace tidemark
