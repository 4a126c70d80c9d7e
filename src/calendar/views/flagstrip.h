// The flag strip of the calendar's top band: one flag per currency and ALL,
// each under its caption. A plain click chooses one currency; Ctrl+click or
// Space adds or removes one. The strip is one stop of the Tab order and the
// arrow keys move along it.
#pragma once

#include <QLabel>
#include <QList>

namespace tidemark {

struct CurrencyEntry;

class CurrencyFlag : public QLabel
{
    Q_OBJECT

public:
    // On parent, at the entry's place, under a caption of its own.
    CurrencyFlag(const CurrencyEntry &entry, QWidget *parent);

    QString code() const { return m_code; }
    bool isAllFlag() const;
    // A chosen flag wears a dark double frame and its caption the header's colours.
    void setChosen(bool chosen);
    bool isChosen() const { return m_chosen; }

Q_SIGNALS:
    // A plain click or Enter: this currency alone (ALL: every event).
    void chosenAlone(const QString &code);
    // Ctrl+click or Space: this currency in or out of the set (ALL: every event).
    void toggled(const QString &code);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    // The flags of the strip from left to right.
    QList<CurrencyFlag *> strip() const;
    void moveFocusTo(CurrencyFlag *flag);

    QString m_code;
    QLabel *m_caption = nullptr;
    bool m_chosen = false;
};

// The nine flags in CurrencyTable order, then ALL; the leftmost takes the Tab stop.
QList<CurrencyFlag *> buildFlagStrip(QWidget *parent);

} // namespace tidemark
