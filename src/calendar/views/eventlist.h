// The event list PIC_NEWS: the week's rows drawn in a dark scroll area with
// its scroll bar; only the rows in view are painted.
#pragma once

#include <QTimer>
#include <QWidget>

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
    // The row that last took the focus, -1 once the list lost it.
    int focusedRow() const { return m_focusRow; }

    // Row i as assistive technology reads it: country, title, time, impact
    // and whether the event is past, in the order a sighted user scans them.
    QString accessibleRowText(int row) const;
    // The drawn area that takes the keyboard focus (PIC_SCROLL); assistive
    // technology sees it as a list with one item per row.
    QWidget *rowsView() const;

Q_SIGNALS:
    // The user chose row i (a single click, or Enter / Space on the highlight).
    void rowChosen(int row);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    friend class EventRowsView;
    friend class EventRowAccessible;
    friend class EventListAccessible;
    void layoutChildren();
    void rebuild();
    void refresh();
    void updateScrollRange();
    void pressRow(int row);
    void doubleClickRow(int row);
    void chooseRow(int row);
    void moveHighlight(int row);
    void ensureVisible(int row);
    void lostFocus();
    void announceCurrentRow();

    CalendarModel *m_model = nullptr;
    EventRowsView *m_rows = nullptr;
    QScrollBar *m_scrollBar = nullptr;
    QTimer m_clickTimer;
    int m_pendingClickRow = -1;
    int m_highlight = -1;
    int m_focusRow = -1;
};

} // namespace tidemark
