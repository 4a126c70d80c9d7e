/*
 * Builds its child widgets only on the first showing, whether through setVisible or through the
 * window's own showEvent, and from then on mirrors a CalendarModel. The user's picks go to the
 * model through activated signals. The model's change signals refill the string lists, move the
 * pickers with their signals blocked, and swap which pair of pickers shows. The week pair and the
 * filtered pair share one geometry, so only one pair is visible at a time.
 */
#include "calendar/views/detailspanel.h"

#include "calendar/calendarmodel.h"
#include "calendar/feed/feedparser.h"
#include "calendar/views/calendarstyle.h"
#include "ui/twips.h"

#include <QComboBox>
#include <QLabel>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStringListModel>

namespace tidemark {

namespace {

// Coordinates are twips, converted by tw.
QLabel *makeLabel(QWidget *parent, const QString &text, double x, double y)
{
    QLabel *label = plainLabel(parent, text);
    label->move(tw(x), tw(y));
    return label;
}

// Each picker spans the panel's width at height y and reads its rows from the string-list model it
// is given.
QComboBox *makePicker(QWidget *parent, const char *name, double y, QStringListModel *items)
{
    auto *picker = new QComboBox(parent);
    picker->setObjectName(QLatin1String(name));
    picker->setEditable(false);
    picker->setFont(calendarFont());
    picker->setModel(items);
    // A week can hold tens of thousands of entries: never measure them all
    // for a size the layout fixes anyway.
    picker->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // Uniform item sizes let the popup skip measuring each row, for the same reason as the size
    // policy above.
    if (auto *view = qobject_cast<QListView *>(picker->view()))
        view->setUniformItemSizes(true);
    picker->setGeometry(twRect(0, y, 7215, 330));
    return picker;
}

// Keeps order and count, so picker row i stays model item i.
QStringList displayTexts(const QStringList &stored)
{
    QStringList shown;
    shown.reserve(stored.size());
    for (const QString &text : stored)
        shown << displayText(text);
    return shown;
}

// An index past the end, such as 5 with 3 items, leaves no item selected rather than keeping the
// old one.
void setCurrent(QComboBox *picker, int index)
{
    const QSignalBlocker block(picker);
    picker->setCurrentIndex(index < picker->count() ? index : -1);
}

} // namespace

// Only sizes and paints itself here; the children wait for build().
DetailsPanel::DetailsPanel(CalendarModel *model, QWidget *parent) : QWidget(parent), m_model(model)
{
    setObjectName(QStringLiteral("PIC_EVENTS"));
    fillWidget(this, Qt::white);
    resize(tw(7335), tw(4575));
}

void DetailsPanel::setVisible(bool visible)
{
    // The panel waits behind the list at start: what it holds is built, and
    // kept up to date, from the first time it comes forward.
    if (visible)
        build();
    QWidget::setVisible(visible);
}

void DetailsPanel::showEvent(QShowEvent *event)
{
    // Shown with its window without ever being shown or hidden itself.
    if (!m_counter) {
        build();
        for (QWidget *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (!child->testAttribute(Qt::WA_WState_ExplicitShowHide))
                child->show();
        }
    }
    QWidget::showEvent(event);
}

void DetailsPanel::build()
{
    // m_counter marks a finished build, so the widgets and the connections below are made once.
    if (m_counter)
        return;
    orangeHeader(this, QStringLiteral(" Events Detail's"))->setGeometry(twRect(0, 0, 7695, 255));

    m_counter = makeLabel(this, m_model->counterCaption(), 0, 360);
    m_counter->setObjectName(QStringLiteral("EVENT_COUNTER"));

    m_titleItems = new QStringListModel(this);
    m_filteredTitleItems = new QStringListModel(this);
    m_dateItems = new QStringListModel(this);
    m_filteredDateItems = new QStringListModel(this);
    m_titles = makePicker(this, "CMB_NEWSINDEX", 600, m_titleItems);
    m_filteredTitles = makePicker(this, "CMB_FILTERCOUNTRY", 600, m_filteredTitleItems);
    makeLabel(this, QStringLiteral("Event's By Date & Time"), 0, 960);
    m_dates = makePicker(this, "CMB_DATE", 1200, m_dateItems);
    m_filteredDates = makePicker(this, "CMB_FILDATE", 1200, m_filteredDateItems);
    makeLabel(this, QStringLiteral("Event's Description"), 0, 1680);

    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(QStringLiteral("NEWS_DATA"));
    m_text->setReadOnly(true);
    m_text->setFont(calendarFont());
    m_text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_text->setGeometry(twRect(0, 1920, 7215, 1575));

    m_close = new QPushButton(QStringLiteral("Close"), this);
    m_close->setObjectName(QStringLiteral("CMD_CLOSEEVENT"));
    m_close->setFont(calendarFont());
    m_close->setGeometry(twRect(0, 3720, 7215, 615));

    // Only the user's choices reach the model; the model's own moves come
    // back through currentEventChanged with the pickers' signals blocked.
    connect(m_titles, &QComboBox::activated, m_model, &CalendarModel::selectEventByTitle);
    connect(m_dates, &QComboBox::activated, m_model, &CalendarModel::selectEventByDate);
    connect(m_filteredTitles, &QComboBox::activated, m_model, &CalendarModel::selectEventByRow);
    connect(m_filteredDates, &QComboBox::activated, m_model, &CalendarModel::selectFilteredDate);
    // The model is the context object, so the connection lives as long as the model does.
    connect(m_close, &QPushButton::clicked, m_model,
            [this] { m_model->showPanel(CalendarModel::ListPanel); });

    connect(m_model, &CalendarModel::pickersChanged, this, &DetailsPanel::fillPickers);
    connect(m_model, &CalendarModel::filteredPickersChanged, this, &DetailsPanel::fillFilteredPickers);
    connect(m_model, &CalendarModel::currentEventChanged, this, &DetailsPanel::showCurrent);
    connect(m_model, &CalendarModel::pickerViewChanged, this, &DetailsPanel::showPickers);
    // The model may have changed before the connections existed, so the pickers are filled once
    // here.
    fillPickers();
    fillFilteredPickers();
    showPickers();
}

// "a\r\nb\rc" becomes "a\nb\nc". Replacing the lone '\r' first would turn each "\r\n" into a blank
// line.
QString DetailsPanel::displayDetails(const QString &details)
{
    QString text = displayText(details);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

void DetailsPanel::fillPickers()
{
    {
        // Blocked while the lists are replaced; showCurrent below then puts both pickers on the
        // model's position.
        const QSignalBlocker blockTitles(m_titles);
        const QSignalBlocker blockDates(m_dates);
        m_titleItems->setStringList(displayTexts(m_model->weekTitles()));
        m_dateItems->setStringList(m_model->weekDates());
    }
    showCurrent();
}

void DetailsPanel::fillFilteredPickers()
{
    {
        const QSignalBlocker blockTitles(m_filteredTitles);
        const QSignalBlocker blockDates(m_filteredDates);
        m_filteredTitleItems->setStringList(displayTexts(m_model->filteredTitles()));
        m_filteredDateItems->setStringList(m_model->filteredDates());
    }
    showCurrent();
}

void DetailsPanel::showCurrent()
{
    // Both pickers of a pair take one position, so a title and its date stay on the same row.
    const int weekPosition = m_model->weekPosition();
    setCurrent(m_titles, weekPosition);
    setCurrent(m_dates, weekPosition);
    const int position = m_model->filteredPosition();
    setCurrent(m_filteredTitles, position);
    setCurrent(m_filteredDates, position);
    m_counter->setText(m_model->counterCaption());
    m_counter->adjustSize();
    const QString text = displayDetails(m_model->details());
    // Compared first so that re-showing the same event does not reset the box and its scroll
    // position.
    if (m_text->toPlainText() != text)
        m_text->setPlainText(text);
}

void DetailsPanel::showPickers()
{
    // The pairs overlap, so exactly one of them is shown.
    const bool currencyView = m_model->pickerView() == CalendarModel::CurrencyView;
    m_titles->setVisible(!currencyView);
    m_dates->setVisible(!currencyView);
    m_filteredTitles->setVisible(currencyView);
    m_filteredDates->setVisible(currencyView);
}

} // namespace tidemark
