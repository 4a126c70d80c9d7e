#include "calendar/views/eventlist.h"

#include "calendar/calendarmodel.h"
#include "calendar/views/calendarstyle.h"
#include "calendar/views/eventlistaccessible.h"
#include "calendar/views/eventrowpainter.h"
#include "platform/desktop.h"
#include "platform/gui/clipboard.h"
#include "ui/twips.h"

#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleHints>
#include <QStyleOptionFocusRect>
#include <QStylePainter>
#include <algorithm>

namespace tidemark {

// The visible part of the scroll area PIC_SCROLL: paints the rows in view and
// turns mouse and keys into calls on the list.
class EventRowsView : public QWidget
{
    Q_OBJECT

public:
    explicit EventRowsView(EventList *list) : QWidget(list), m_list(list), m_rowInterfaces(this, list)
    {
        setObjectName(QStringLiteral("PIC_SCROLL"));
        setFocusPolicy(Qt::StrongFocus);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

    EventRowInterfaces &rowInterfaces() { return m_rowInterfaces; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton)
            m_list->pressRow(m_list->rowAt(event->position().toPoint()), event->globalPosition().toPoint());
    }
    void mouseDoubleClickEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton)
            m_list->doubleClickRow(m_list->rowAt(event->position().toPoint()));
    }
    void contextMenuEvent(QContextMenuEvent *event) override
    {
        // From the keyboard the menu belongs to the highlighted row and
        // opens at it, not wherever the pointer happens to be.
        if (event->reason() == QContextMenuEvent::Mouse) {
            m_list->openRowMenu(m_list->rowAt(event->pos()), event->globalPos());
        } else {
            const int row = m_list->m_highlight;
            const QPoint at(width() / 4, tw(m_list->rowTopTwips(row) + EventList::kRowHeight));
            m_list->openRowMenu(row, mapToGlobal(at));
        }
        event->accept();
    }
    void wheelEvent(QWheelEvent *event) override { QApplication::sendEvent(m_list->scrollBar(), event); }
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override
    {
        QWidget::focusOutEvent(event);
        m_list->lostFocus();
    }
    void focusInEvent(QFocusEvent *event) override
    {
        QWidget::focusInEvent(event);
        update();
        m_list->announceCurrentRow();
    }

private:
    EventList *m_list;
    EventRowInterfaces m_rowInterfaces;
};

// The wide list's column captions, over the rows.
class WideHeaderView : public QWidget
{
public:
    explicit WideHeaderView(EventList *list) : QWidget(list), m_list(list)
    {
        setObjectName(QStringLiteral("PIC_LISTHEADER"));
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        paintWideHeader(painter, rect(), m_list->m_columns);
    }

private:
    EventList *m_list;
};

namespace {

QAccessibleInterface *eventListAccessibleFactory(const QString &className, QObject *object)
{
    if (className == QLatin1String("tidemark::EventRowsView") && object && object->isWidgetType())
        return new EventListAccessible(static_cast<QWidget *>(object),
                                       &static_cast<EventRowsView *>(object)->rowInterfaces());
    return nullptr;
}

// What the strip's colour tells a sighted user, in words.
QString impactWords(const QString &impact)
{
    switch (impactColour(impact)) {
    case 0xF52126:
        return QStringLiteral("high impact");
    case 0xFF8000:
        return QStringLiteral("medium impact");
    case 0xFFFF80:
        return QStringLiteral("low impact");
    case 0xE0E0E0:
        return QStringLiteral("bank holiday");
    case 0xFFC0FF:
        return QStringLiteral("unknown impact");
    default:
        return impact.trimmed().isEmpty() ? QStringLiteral("no impact given")
                                          : QStringLiteral("impact ") + impact.trimmed();
    }
}

} // namespace

void EventRowsView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const QRect dirty = event->rect();
    // The panel's white shows wherever the scroll area does not reach.
    painter.fillRect(dirty, Qt::white);

    const CalendarModel *model = m_list->m_model;
    const int offset = m_list->scrollOffsetTwips();
    const int areaTop = tw(-offset);
    const int areaBottom = tw(m_list->contentHeightTwips() - offset);
    painter.fillRect(QRect(0, areaTop, width(), areaBottom - areaTop).intersected(dirty),
                     QColor::fromRgb(kListRuleColour));

    const int count = m_list->lineCount();
    if (count == 0)
        return;
    // Only the lines that meet the dirty rectangle are asked for and drawn.
    const int dirtyTopTwips = dirty.top() * 15 + offset;
    const int dirtyBottomTwips = (dirty.bottom() + 1) * 15 + offset;
    const int first = std::max(0, (dirtyTopTwips - EventList::kTopBand) / EventList::kRowPitch - 1);
    const int last = std::min(count - 1, (dirtyBottomTwips - EventList::kTopBand) / EventList::kRowPitch + 1);
    for (int line = first; line <= last; ++line) {
        const QRect rowRect(0, tw(m_list->lineTopTwips(line)), width(), tw(EventList::kRowHeight));
        if (!rowRect.intersects(dirty))
            continue;
        const int i = m_list->rowOfLine(line);
        if (i < 0) {
            paintDayHeading(painter, rowRect, dayHeadingText(m_list->m_lines.at(line).day));
            continue;
        }
        if (m_list->m_wide)
            paintWideRow(painter, rowRect, wideCells(*model, i), m_list->m_columns);
        else
            paintEventRow(painter, rowRect, model->row(i));
        if (i == m_list->m_highlight && hasFocus()) {
            QStyleOptionFocusRect option;
            option.initFrom(this);
            option.rect = rowRect.adjusted(1, 1, -1, -1);
            option.backgroundColor = QColor::fromRgb(model->row(i).BackColor);
            style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
        }
    }
    // Between the last event begun and the next; with nothing begun or
    // nothing left there is no "between", and no line.
    const int now = model->nowRow();
    if (now > 0 && now < model->rowCount())
        paintNowLine(painter, tw(m_list->nowLineTwips() - m_list->scrollOffsetTwips()), width());
}

void EventRowsView::keyPressEvent(QKeyEvent *event)
{
    const int count = m_list->m_model->rowCount();
    const int current = m_list->m_highlight;
    const int page = std::max(1, height() * 15 / EventList::kRowPitch - 1);
    switch (event->key()) {
    case Qt::Key_Down:
        m_list->moveHighlight(current < 0 ? 0 : current + 1);
        break;
    case Qt::Key_Up:
        m_list->moveHighlight(current < 0 ? 0 : current - 1);
        break;
    case Qt::Key_PageDown:
        m_list->moveHighlight(current < 0 ? 0 : current + page);
        break;
    case Qt::Key_PageUp:
        m_list->moveHighlight(current - page);
        break;
    case Qt::Key_Home:
        m_list->moveHighlight(0);
        break;
    case Qt::Key_End:
        m_list->moveHighlight(count - 1);
        break;
    case EventList::kNowKey:
        if (event->modifiers() != Qt::NoModifier) {
            QWidget::keyPressEvent(event);
            return;
        }
        m_list->showNow();
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (current >= 0)
            m_list->openRow(current);
        break;
    case Qt::Key_Space:
        if (current >= 0)
            m_list->chooseRow(current);
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

EventList::~EventList()
{
    // The rows go first, while this is still a list: a view that holds the
    // focus gets focus events as it goes, and they call back into the list.
    delete m_rows;
    m_rows = nullptr;
}

EventList::EventList(CalendarModel *model, QWidget *parent) : QWidget(parent), m_model(model)
{
    setObjectName(QStringLiteral("PIC_NEWS"));
    fillWidget(this, Qt::white);
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(eventListAccessibleFactory);
        return true;
    }();
    Q_UNUSED(factoryInstalled);

    m_rows = new EventRowsView(this);
    m_header = new WideHeaderView(this);
    m_header->hide();
    m_scrollBar = new QScrollBar(Qt::Vertical, this);
    m_scrollBar->setObjectName(QStringLiteral("DATAEXSCROLL"));
    m_scrollBar->setSingleStep(2);
    resize(tw(kPanelWidth), tw(kPanelHeight));
    layoutChildren();

    connect(m_scrollBar, &QScrollBar::valueChanged, m_rows, qOverload<>(&QWidget::update));
    connect(m_model, &CalendarModel::rowsRebuilt, this, &EventList::rebuild);
    connect(m_model, &CalendarModel::rowsRefreshed, this, &EventList::refresh);
    connect(m_model, &CalendarModel::rowsReplaced, this, &EventList::replaceRows);
    connect(m_model, &CalendarModel::nowRowChanged, m_rows, qOverload<>(&QWidget::update));
    rebuild();
}

void EventList::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutChildren();
}

void EventList::layoutChildren()
{
    const int areaWidth = width() - tw(kScrollBarWidth + 80);
    const int headerHeight = m_wide ? tw(kRowPitch) : 0;
    m_header->setGeometry(0, 0, areaWidth, headerHeight);
    m_header->setVisible(m_wide);
    m_columns = tidemark::wideColumns(calendarFont(), areaWidth);
    m_rows->setGeometry(0, headerHeight, areaWidth, height() - headerHeight);
    m_scrollBar->setGeometry(areaWidth, 0, tw(kScrollBarWidth), height());
    updateScrollRange();
}

void EventList::setWide(bool wide)
{
    if (wide == m_wide)
        return;
    m_wide = wide;
    rebuildLines();
    layoutChildren();
    // The same rows, on other lines: the highlighted one stays in view;
    // with none, the wide list opens at now.
    if (m_highlight >= 0)
        ensureVisible(m_highlight);
    else if (m_wide)
        scrollToNow();
    m_rows->update();
}

void EventList::rebuildLines()
{
    m_lines.clear();
    m_lineOfRow.clear();
    if (!m_wide)
        return;
    m_lines = tidemark::wideLines(*m_model);
    m_lineOfRow.resize(m_model->rowCount());
    for (int line = 0; line < m_lines.size(); ++line) {
        if (m_lines.at(line).row >= 0)
            m_lineOfRow[m_lines.at(line).row] = line;
    }
}

int EventList::lineCount() const
{
    return m_wide ? int(m_lines.size()) : m_model->rowCount();
}

int EventList::lineOfRow(int row) const
{
    return m_wide ? m_lineOfRow.value(row, row) : row;
}

int EventList::rowOfLine(int line) const
{
    if (!m_wide)
        return line < m_model->rowCount() ? line : -1;
    return line >= 0 && line < m_lines.size() ? m_lines.at(line).row : -1;
}

int EventList::contentHeightTwips() const
{
    return lineCount() * kRowPitch + kTopBand;
}

int EventList::maxScrollOffsetTwips() const
{
    const int lastRowEnd = lineCount() * kRowPitch + kTopBand - 15;
    return std::max(0, lastRowEnd - m_rows->height() * 15);
}

int EventList::scrollOffsetTwips() const
{
    return std::min(m_scrollBar->value() * kScrollUnit, maxScrollOffsetTwips());
}

int EventList::lineTopTwips(int line) const
{
    return kTopBand + kRowPitch * line - scrollOffsetTwips();
}

int EventList::rowTopTwips(int row) const
{
    return lineTopTwips(lineOfRow(row));
}

int EventList::rowAt(const QPoint &point) const
{
    const int y = point.y() * 15 + scrollOffsetTwips() - kTopBand;
    if (y < 0 || point.x() < 0 || point.x() >= m_rows->width())
        return -1;
    const int line = y / kRowPitch;
    if (y % kRowPitch >= kRowHeight || line >= lineCount())
        return -1;          // on the dark rule between rows, or below the last
    return rowOfLine(line); // a day's heading is no row
}

void EventList::updateScrollRange()
{
    // The last unit may be shorter: at the maximum the last row ends exactly
    // at the panel's bottom.
    const int maxOffset = maxScrollOffsetTwips();
    const int maximum = (maxOffset + kScrollUnit - 1) / kScrollUnit;
    m_scrollBar->setRange(0, maximum);
    m_scrollBar->setPageStep(std::max(1, m_rows->height() * 15 / kScrollUnit));
}

QWidget *EventList::rowsView() const
{
    return m_rows;
}

QString EventList::accessibleRowText(int row) const
{
    if (row < 0 || row >= m_model->rowCount())
        return QString();
    const N_EVENTS shown = m_model->row(row);
    const int event = m_model->eventAtRow(row);
    // The waiting line is no event: its title is all there is to read.
    if (event < 0)
        return shown.StrEventsTitle;
    const QString impact =
        event < m_model->table().impacts.size() ? m_model->table().impacts.at(event) : QString();
    QStringList parts{shown.StrCountryName, shown.StrEventsTitle, shown.StrEventsTimeDate,
                      impactWords(impact)};
    if (m_wide) {
        // What the wide list's columns add, read as its header names them.
        const WideCells cells = wideCells(*m_model, row);
        if (!cells.forecast.isEmpty())
            parts << QStringLiteral("forecast ") + cells.forecast;
        if (!cells.previous.isEmpty())
            parts << QStringLiteral("previous ") + cells.previous;
    }
    parts << (shown.struck ? QStringLiteral("past") : QStringLiteral("upcoming"));
    return parts.join(QStringLiteral(", "));
}

void EventList::rebuild()
{
    rebuildLines();
    disarmSecondClick();
    m_focusRow = -1;
    m_highlight = -1;
    updateScrollRange();
    m_scrollBar->setValue(0);
    // The wide list is read beside the day as it goes: it opens at now.
    if (m_wide)
        scrollToNow();
    m_rows->update();
    // Other rows now: the items read so far are gone, as in Qt's own lists.
    m_rows->rowInterfaces().forgetAll();
    QAccessibleTableModelChangeEvent event(m_rows, QAccessibleTableModelChangeEvent::ModelReset);
    QAccessible::updateAccessibility(&event);
}

void EventList::replaceRows()
{
    // A refresh: the rows are new, but the reader stays where they were.
    const int value = m_scrollBar->value();
    rebuildLines();
    disarmSecondClick();
    const int count = m_model->rowCount();
    if (m_highlight >= count)
        m_highlight = count - 1;
    if (m_focusRow >= count)
        m_focusRow = -1;
    updateScrollRange();
    m_scrollBar->setValue(std::min(value, m_scrollBar->maximum()));
    m_rows->update();
}

void EventList::refresh()
{
    // Another zone may put events on other days.
    rebuildLines();
    updateScrollRange();
    m_rows->update();
    m_rows->rowInterfaces().announceTexts();
}

void EventList::announceCurrentRow()
{
    if (m_highlight < 0 || !m_rows->hasFocus())
        return;
    QAccessibleEvent focus(m_rows, QAccessible::Focus);
    focus.setChild(m_highlight);
    QAccessible::updateAccessibility(&focus);
    QAccessibleEvent selection(m_rows, QAccessible::Selection);
    selection.setChild(m_highlight);
    QAccessible::updateAccessibility(&selection);
}

void EventList::pressRow(int row, const QPoint &globalPos)
{
    if (row < 0)
        return;
    // Focus that comes with the click announces the new row itself.
    const bool announce = m_rows->hasFocus() && m_highlight != row;
    m_highlight = row;
    m_rows->setFocus(Qt::MouseFocusReason);
    m_rows->update();
    if (announce)
        announceCurrentRow();
    // A click on the row that already has the focus tells nothing new.
    if (row == m_focusRow)
        return;
    chooseRow(row);
    // The choice may have put the details panel where the list was; the
    // second click of a double-click then lands there and still copies.
    if (!isVisible())
        armSecondClick(row, globalPos);
}

void EventList::doubleClickRow(int row)
{
    disarmSecondClick();
    if (row >= 0)
        copyTextToClipboard(copyEventRowText(m_model->row(row)));
}

QMenu *EventList::createRowMenu(int row, QWidget *parent)
{
    if (m_model->eventAtRow(row) < 0)
        return nullptr;
    auto *menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("MNU_ROW"));
    const QUrl page = m_model->eventPageAtRow(row);
    if (!page.isEmpty()) {
        QAction *open = menu->addAction(QStringLiteral("Open event page"));
        open->setObjectName(QStringLiteral("CMD_OPENPAGE"));
        connect(open, &QAction::triggered, this, [page] { Desktop::open(page); });
    }
    // The row's texts are taken now: the list may be rebuilt while the menu is open.
    const QString line = copyEventRowText(m_model->row(row));
    QAction *copy = menu->addAction(QStringLiteral("Copy"));
    copy->setObjectName(QStringLiteral("CMD_COPYROW"));
    connect(copy, &QAction::triggered, this, [line] { copyTextToClipboard(line); });
    QAction *add = menu->addAction(QStringLiteral("Add to calendar\u2026"));
    add->setObjectName(QStringLiteral("CMD_ADDICS"));
    const int event = m_model->eventAtRow(row);
    connect(add, &QAction::triggered, this, [this, event] {
        // The row of that event now, should the list have changed meanwhile.
        const int now = int(m_model->rowMap().indexOf(event));
        if (now >= 0)
            Q_EMIT addToCalendarRequested(now);
    });
    return menu;
}

void EventList::openRowMenu(int row, const QPoint &globalPos)
{
    if (m_model->eventAtRow(row) < 0)
        return;
    disarmSecondClick();
    m_highlight = row;
    m_rows->update();
    QMenu *menu = createRowMenu(row, this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(globalPos);
}

void EventList::armSecondClick(int row, const QPoint &globalPos)
{
    m_secondClick = {row, globalPos, {}, false};
    m_secondClick.since.start();
    qApp->installEventFilter(this);
}

void EventList::disarmSecondClick()
{
    if (m_secondClick.row < 0)
        return;
    m_secondClick = {};
    qApp->removeEventFilter(this);
}

bool EventList::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (m_secondClick.row < 0 || (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick &&
                                  type != QEvent::MouseButtonRelease))
        return QWidget::eventFilter(watched, event);
    auto *mouse = static_cast<QMouseEvent *>(event);
    if (m_secondClick.copied) {
        // The rest of the double-click belongs to the copy, not to what now
        // lies under the pointer.
        if (type == QEvent::MouseButtonRelease)
            disarmSecondClick();
        return true;
    }
    if (type == QEvent::MouseButtonRelease)
        return QWidget::eventFilter(watched, event);
    const int distance = (mouse->globalPosition().toPoint() - m_secondClick.globalPos).manhattanLength();
    if (mouse->button() != Qt::LeftButton ||
        m_secondClick.since.hasExpired(QApplication::doubleClickInterval()) ||
        distance > QApplication::styleHints()->mouseDoubleClickDistance()) {
        // Any other click is a choice of its own.
        disarmSecondClick();
        return QWidget::eventFilter(watched, event);
    }
    copyTextToClipboard(copyEventRowText(m_model->row(m_secondClick.row)));
    m_secondClick.copied = true;
    return true;
}

void EventList::chooseRow(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    m_focusRow = row;
    Q_EMIT rowChosen(row);
}

void EventList::openRow(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    chooseRow(row);
    Q_EMIT rowOpened(row);
}

void EventList::moveHighlight(int row)
{
    const int count = m_model->rowCount();
    if (count == 0)
        return;
    const int previous = m_highlight;
    m_highlight = std::clamp(row, 0, count - 1);
    ensureVisible(m_highlight);
    m_rows->update();
    if (m_highlight != previous)
        announceCurrentRow();
}

void EventList::ensureVisible(int row)
{
    const int line = lineOfRow(row);
    const int bottom = kTopBand + kRowPitch * line + kRowHeight;
    // The first row of a day brings its heading with it.
    const int top = kTopBand + kRowPitch * (rowOfLine(line - 1) < 0 && line > 0 ? line - 1 : line);
    const int viewHeight = m_rows->height() * 15;
    const int offset = scrollOffsetTwips();
    int value = m_scrollBar->value();
    if (top < offset)
        value = top / kScrollUnit;
    else if (bottom > offset + viewHeight)
        value = (bottom - viewHeight + kScrollUnit - 1) / kScrollUnit;
    m_scrollBar->setValue(std::min(value, m_scrollBar->maximum()));
}

int EventList::nowLineTwips() const
{
    const int now = m_model->nowRow();
    if (now < 0)
        return -1;
    // Past the last row the line would follow it.
    int line = now < m_model->rowCount() ? lineOfRow(now) : lineCount();
    // Before a new day the line goes above its heading: the day just ended
    // reads as done, and the heading stays with the events under it.
    if (line > 0 && rowOfLine(line - 1) < 0)
        --line;
    return kTopBand + kRowPitch * line - 15;
}

bool EventList::scrollToNow()
{
    const int lineTwips = nowLineTwips();
    if (lineTwips < 0 || m_model->rowCount() == 0)
        return false;
    // A quarter of the view above the line: the reader sees what just
    // happened as well as what comes.
    int top = std::max(0, lineTwips - m_rows->height() * 15 / 4);
    // Where the day's heading is near, it heads the view, whole.
    if (m_wide) {
        int line = std::min((lineTwips + 15 - kTopBand) / kRowPitch, lineCount() - 1);
        while (line > 0 && rowOfLine(line) >= 0)
            --line;
        const int headingTop = kTopBand + kRowPitch * line;
        if (rowOfLine(line) < 0 && lineTwips - headingTop < m_rows->height() * 15 / 2)
            top = std::min(top, headingTop);
    }
    const int value = top / kScrollUnit;
    m_scrollBar->setValue(std::min(value, m_scrollBar->maximum()));
    return true;
}

void EventList::showNow()
{
    const int now = m_model->nowRow();
    const int count = m_model->rowCount();
    if (!scrollToNow())
        return;
    m_rows->setFocus(Qt::ShortcutFocusReason);
    moveHighlight(std::min(now, count - 1));
}

void EventList::lostFocus()
{
    m_focusRow = -1;
    m_rows->update();
}

} // namespace tidemark

#include "eventlist.moc"
