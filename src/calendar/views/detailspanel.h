// The details panel PIC_EVENTS: the title and date pickers of both views and
// the labelled text of the current event.
#pragma once

#include <QWidget>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QStringListModel;

namespace tidemark {

class CalendarModel;

class DetailsPanel : public QWidget
{
    Q_OBJECT

public:
    explicit DetailsPanel(CalendarModel *model, QWidget *parent = nullptr);

    // Shown, the panel builds its pickers and text first.
    void setVisible(bool visible) override;

    // The box's text as the user reads it ("&" single, one line per field).
    static QString displayDetails(const QString &details);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void build();
    void fillPickers();
    void fillFilteredPickers();
    void showCurrent();
    void showPickers();

    CalendarModel *m_model = nullptr;
    QLabel *m_counter = nullptr;
    QComboBox *m_titles = nullptr;
    QComboBox *m_filteredTitles = nullptr;
    QComboBox *m_dates = nullptr;
    QComboBox *m_filteredDates = nullptr;
    QStringListModel *m_titleItems = nullptr;
    QStringListModel *m_filteredTitleItems = nullptr;
    QStringListModel *m_dateItems = nullptr;
    QStringListModel *m_filteredDateItems = nullptr;
    QPlainTextEdit *m_text = nullptr;
    QPushButton *m_close = nullptr;
};

} // namespace tidemark
