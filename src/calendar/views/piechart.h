// The pie of events per currency: values, sector angles, colours and drawing.
#pragma once

#include <QColor>
#include <QString>
#include <array>
#include <span>
#include <vector>

class QPainter;

namespace tidemark {

inline constexpr int kPieCurrencies = 9;

// The currencies in pie order: sector k and legend row k.
const std::array<QString, kPieCurrencies> &pieCurrencyOrder();

// The 16 colours of the classic console palette (entry 0 to 15).
QColor consolePaletteColour(int entry);
// The colour of sector and legend row k: entries 8 to 15, then 1.
QColor pieColour(int k);

// A currency without events still gets a thin sector.
float pieValue(int count);

// Boundary angles in radians, values.size() + 1 of them: the first is
// 0.0000001 so that the first sector's radius is drawn too, each next one adds
// the value's share of the full turn (single precision), clamped at
// 6.283185308 so the pie always closes. Empty when the values sum to nothing.
std::vector<float> pieBoundaryAngles(std::span<const float> values);

// Draws the filled sectors counter-clockwise from three o'clock, each over
// the previous, in pieColour order, arc and both radii outlined. The picture
// is not cleared first.
void drawPie(QPainter &painter, std::span<const float> values, double cx, double cy, double r,
             const QColor &outline);

} // namespace tidemark
