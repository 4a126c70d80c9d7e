/*
 * Builds the calendar's labels and fills: plainLabel sets plain text and the calendar font, and
 * orangeHeader adds alignment and fillWidget's colours.
 */
#include "calendar/views/calendarstyle.h"

#include "ui/fonts.h"

#include <QLabel>
#include <QWidget>

namespace tidemark {

QFont calendarFont(bool bold)
{
    return arialFont(8.25, bold);
}

void fillWidget(QWidget *widget, const QColor &fill, const QColor &text)
{
    // Without auto-fill the palette's Window colour is not painted.
    widget->setAutoFillBackground(true);
    QPalette pal = widget->palette();
    pal.setColor(QPalette::Window, fill);
    if (text.isValid())
        pal.setColor(QPalette::WindowText, text);
    widget->setPalette(pal);
}

QLabel *plainLabel(QWidget *parent, const QString &text, bool bold)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(calendarFont(bold));
    // Sizing comes after the font is set, so the size fits the font the label draws with.
    label->adjustSize();
    return label;
}

QLabel *orangeHeader(QWidget *parent, const QString &text)
{
    QLabel *label = plainLabel(parent, text, true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    fillWidget(label, QColor::fromRgb(0xFF8000), Qt::white);
    return label;
}

} // namespace tidemark
