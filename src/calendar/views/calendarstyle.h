// The calendar's look in one place: its font, plain-text labels, fills.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QLabel;
class QWidget;

namespace tidemark {

// Arial 8.25, the font of the calendar's controls.
QFont calendarFont(bool bold = false);

// Fills the widget's background; text, when valid, colours its text.
void fillWidget(QWidget *widget, const QColor &fill, const QColor &text = QColor());

// A label that never reads its text as markup, in the calendar's font,
// sized to its text.
QLabel *plainLabel(QWidget *parent, const QString &text, bool bold = false);

// The orange header bars: white bold text on #FF8000.
QLabel *orangeHeader(QWidget *parent, const QString &text);

} // namespace tidemark
