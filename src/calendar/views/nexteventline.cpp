/*
 * Shows the model's next-event line as bold plain text, replacing it whenever the model emits
 * nextEventLineChanged; the label has no timer of its own.
 */
#include "calendar/views/nexteventline.h"

#include "calendar/calendarmodel.h"
#include "calendar/views/calendarstyle.h"

namespace tidemark {

NextEventLine::NextEventLine(CalendarModel *model, QWidget *parent) : QLabel(parent), m_model(model)
{
    setObjectName(QStringLiteral("NEXT_EVENT"));
    // It carries the feed's titles.
    setTextFormat(Qt::PlainText);
    setFont(calendarFont(true));
    setTextInteractionFlags(Qt::NoTextInteraction);
    connect(m_model, &CalendarModel::nextEventLineChanged, this, &NextEventLine::showLine);
    // Shows the line at once instead of waiting for the first signal.
    showLine();
}

void NextEventLine::showLine()
{
    setText(m_model->nextEventLine());
}

} // namespace tidemark
