// The event list PIC_NEWS: the week's rows drawn in a dark scroll area with
// its scroll bar; only the rows in view are painted.
#pragma once

#include "calendar/views/widelist.h"

#include <QElapsedTimer>
#include <QList>
#include <QPoint>
#include <QWidget>

class QMenu;
class QScrollBar;

namespace tidemark {

class CalendarModel;
class EventRowsView;
class WideHeaderView;

class EventList : public QWidget
{
    Q_OBJECT

public:
    // Twips of the list's arithmetic.
    static constexpr int kRowHeight = 255;
    static constexpr int kRowPitch = 270;   // a row and the 15-twip rule under it
    static constexpr int kTopBand = 30;     // dark band above row 0
    static constexpr int kScrollUnit = 330; // one scroll-bar value
    static constexpr int kPanelWidth = 7335;
    static constexpr int kPanelHeight = 4575;
    static constexpr int kScrollBarWidth = 255;
    static constexpr int kAreaWidth = kPanelWidth - kScrollBarWidth - 80;

    explicit EventList(CalendarModel *model, QWidget *parent = nullptr);
    ~EventList() override;

    QScrollBar *scrollBar() const { return m_scrollBar; }

    // The wide layout: a table with a header, the forecast and previous of
    // every row and a heading line before each day. Input, selection and
    // what assistive technology reads stay those of the rows.
    void setWide(bool wide);
    bool isWide() const { return m_wide; }
    // Drawn lines: the rows, and in the wide layout the days' headings.
    int lineCount() const;
    int lineOfRow(int row) const;
    // The row drawn on a line, -1 for a day's heading.
    int rowOfLine(int line) const;
    const QList<WideLine> &wideLines() const { return m_lines; }
    const WideColumns &wideColumns() const { return m_columns; }
    // Height of the dark scroll area for the rows now shown.
    int contentHeightTwips() const;
    // How far the scroll area is moved up at the scroll bar's value.
    int scrollOffsetTwips() const;
    // Top of row i inside the rows view at the present scroll position.
    int rowTopTwips(int row) const;
    // The same for a drawn line.
    int lineTopTwips(int line) const;
    // The row under a point of the panel, -1 for none.
    int rowAt(const QPoint &panelPoint) const;

    // The keyboard highlight, -1 for none.
    int highlightedRow() const { return m_highlight; }

    // The key that brings the line at now into view (Home goes to the top).
    static constexpr int kNowKey = Qt::Key_N;
    // Scrolls the line at now into view, a few past rows above it, and
    // highlights the next event (the last row once every event has begun).
    void showNow();
    // Where the line at now is drawn, in twips from the top of the rows
    // (above a day's heading where the next event starts a day); -1 for none.
    int nowLineTwips() const;

    // The menu of row i (right click or the Menu key): "Open event page" when
    // the event has an http or https page, "Copy", "Add to calendar…".
    // The caller owns it; nullptr for no row.
    QMenu *createRowMenu(int row, QWidget *parent);

    // Row i as assistive technology reads it: country, title, time, impact
    // and whether the event is past, in the order a sighted user scans them.
    QString accessibleRowText(int row) const;
    // The drawn area that takes the keyboard focus (PIC_SCROLL); assistive
    // technology sees it as a list with one item per row.
    QWidget *rowsView() const;

Q_SIGNALS:
    // The user chose row i (a single click, at once, or Enter / Space on the
    // highlight). A double-click copies the row's line; its first click has
    // chosen the row already.
    void rowChosen(int row);
    // Enter on the highlight: row i was chosen and its details are wanted,
    // whatever the view.
    void rowOpened(int row);
    // The row menu asked to save row i's event as a calendar file.
    void addToCalendarRequested(int row);

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class EventRowsView;
    friend class EventRowAccessible;
    friend class EventListAccessible;
    friend class WideHeaderView;
    void layoutChildren();
    void rebuildLines();
    int maxScrollOffsetTwips() const;
    // Scrolls the line at now into view; false where there is none.
    bool scrollToNow();
    void rebuild();
    void replaceRows();
    void refresh();
    void updateScrollRange();
    void pressRow(int row, const QPoint &globalPos);
    void doubleClickRow(int row);
    void openRowMenu(int row, const QPoint &globalPos);
    void armSecondClick(int row, const QPoint &globalPos);
    void disarmSecondClick();
    void chooseRow(int row);
    void openRow(int row);
    void moveHighlight(int row);
    void ensureVisible(int row);
    void lostFocus();
    void announceCurrentRow();

    CalendarModel *m_model = nullptr;
    EventRowsView *m_rows = nullptr;
    QScrollBar *m_scrollBar = nullptr;
    WideHeaderView *m_header = nullptr;
    bool m_wide = false;
    QList<WideLine> m_lines;
    QList<int> m_lineOfRow;
    WideColumns m_columns;
    // After a click that made the list give way: the second click of a
    // double-click, wherever it lands, copies that row. Armed only for the
    // double-click time and nothing happens unless that click comes.
    struct SecondClick
    {
        int row = -1;
        QPoint globalPos;
        QElapsedTimer since;
        bool copied = false;
    } m_secondClick;
    int m_highlight = -1;
    int m_focusRow = -1;
};

} // namespace tidemark
