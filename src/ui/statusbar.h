// The calendar's one-line status bar: a text on a coloured strip under a dotted rule.
#pragma once

#include <QColor>
#include <QWidget>

class QLabel;

namespace tidemark {

class StatusBar : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString SubCaption READ subCaption WRITE setSubCaption NOTIFY subCaptionChanged)
    Q_PROPERTY(QColor BackColor READ backColor WRITE setBackColor NOTIFY backColorChanged)

public:
    // A bar without stored properties: " Waiting for task.." on the button face.
    explicit StatusBar(QWidget *parent = nullptr);
    // A bar created from stored properties: the caption is shown exactly as
    // stored (no added space) on the stored colour.
    StatusBar(const QString &storedCaption, const QColor &storedBackColor, QWidget *parent = nullptr);

    // The calendar's bar: "Please wait..initializing" on the menu colour,
    // as wide as its parent whenever the parent's width changes.
    static StatusBar *createForCalendar(QWidget *parent);

    // Shows one space followed by caption. A text wider than the bar is
    // drawn shortened with "…" at its end; the tooltip, the copy, the
    // accessible name and subCaption keep it whole.
    void setSubCaption(const QString &caption);
    // One space followed by the text set, so a set text comes back with two.
    QString subCaption() const;

    void setBackColor(const QColor &colour);
    QColor backColor() const;

    // Centres the text vertically, stretches the rule over the width and
    // shortens the text to the width.
    void arrangeStatusBar();

Q_SIGNALS:
    void subCaptionChanged();
    void backColorChanged();

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void copyShownText();
    void showText();

    QLabel *m_label = nullptr;
    QWidget *m_rule = nullptr;
    QString m_text;               // the whole text, as set
    bool m_arranged = false;      // laid out once: the width is known
    bool m_followsParent = false; // resized with the parent's width
    bool m_copied = false;        // the tooltip says the text was copied
};

} // namespace tidemark
