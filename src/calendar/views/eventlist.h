// The event list PIC_NEWS: the week's rows drawn in a dark scroll area with
// its scroll bar; only the rows in view are painted.
#pragma once

#include <QElapsedTimer>
#include <QPoint>
#include <QWidget>

class QMenu;
class QScrollBar;

namespace tidemark {

class CalendarModel;
class EventRowsView;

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
    // Height of the dark scroll area for the rows now shown.
    int contentHeightTwips() const;
    // How far the scroll area is moved up at the scroll bar's value.
    int scrollOffsetTwips() const;
    // Top of row i inside the panel at the present scroll position.
    int rowTopTwips(int row) const;
    // The row under a point of the panel, -1 for none.
    int rowAt(const QPoint &panelPoint) const;

    // The keyboard highlight, -1 for none.
    int highlightedRow() const { return m_highlight; }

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
    // The row menu asked to save row i's event as a calendar file.
    void addToCalendarRequested(int row);

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class EventRowsView;
    friend class EventRowAccessible;
    friend class EventListAccessible;
    void layoutChildren();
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
    void moveHighlight(int row);
    void ensureVisible(int row);
    void lostFocus();
    void announceCurrentRow();

    CalendarModel *m_model = nullptr;
    EventRowsView *m_rows = nullptr;
    QScrollBar *m_scrollBar = nullptr;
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
