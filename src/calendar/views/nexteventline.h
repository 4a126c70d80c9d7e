// The line NEXT_EVENT: the zone's time and the next event the filters show,
// counting down; it follows the model and wakes nothing of its own.
#pragma once

#include <QLabel>

namespace tidemark {

class CalendarModel;

class NextEventLine : public QLabel
{
    Q_OBJECT

public:
    explicit NextEventLine(CalendarModel *model, QWidget *parent = nullptr);

private:
    void showLine();

    CalendarModel *m_model = nullptr;
};

} // namespace tidemark
