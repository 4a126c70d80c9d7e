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

    // The calendar's bar: "Please wait..initializing" on the menu colour.
    static StatusBar *createForCalendar(QWidget *parent);

    // Shows one space followed by caption.
    void setSubCaption(const QString &caption);
    // One space followed by the shown text, so a set text comes back with two.
    QString subCaption() const;

    void setBackColor(const QColor &colour);
    QColor backColor() const;

    // Centres the text vertically and stretches the rule over the width.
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

    QLabel *m_label = nullptr;
    QWidget *m_rule = nullptr;
};

} // namespace tidemark
