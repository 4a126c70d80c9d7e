/*
 * Shows one line of status text on a coloured strip under a dotted one-pixel rule. The whole text
 * lives in m_text; showText derives the label's shown text from it, shortened to the label's width
 * only after arrangeStatusBar has run, along with the tooltip and accessible name. Show and resize
 * events re-run arrangeStatusBar, and the calendar's bar also follows its parent's width through
 * an event filter. A double-click copies the whole text and turns the tooltip into a copy notice.
 */
#include "ui/statusbar.h"

#include "platform/gui/clipboard.h"
#include "ui/fonts.h"
#include "ui/twips.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace tidemark {

namespace {

class DottedRule : public QWidget
{
public:
    explicit DottedRule(QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("BORDER_L1"));
        // Mouse events pass through the rule, so a double-click on the top line still reaches the
        // bar.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // Width 0 draws a cosmetic one-pixel line in the text colour, whatever the painter's
        // scale.
        p.setPen(QPen(palette().color(QPalette::WindowText), 0, Qt::DotLine));
        p.drawLine(0, 0, width(), 0);
    }
};

// Spaces only, as the copy has always trimmed; tabs inside a caption stay.
QString trimSpaces(const QString &text)
{
    // Example: "  Done  " gives "Done"; an empty or all-space text gives an empty one.
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first) == QLatin1Char(' '))
        ++first;
    while (last > first && text.at(last - 1) == QLatin1Char(' '))
        --last;
    return text.mid(first, last - first);
}

} // namespace

StatusBar::StatusBar(QWidget *parent)
    : StatusBar(QStringLiteral(" Waiting for task.."), QApplication::palette().color(QPalette::Button),
                parent)
{
}

StatusBar::StatusBar(const QString &storedCaption, const QColor &storedBackColor, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CTLSTATUSBAR"));
    setAutoFillBackground(true);

    m_rule = new DottedRule(this);
    // This is the width before any layout; arrangeStatusBar stretches the rule again on each show
    // and resize.
    m_rule->setGeometry(0, 0, width(), 1);

    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("LBLSTATUSBAR"));
    // Status texts can carry a zone caption or a download error: never markup.
    m_label->setTextFormat(Qt::PlainText);
    m_label->setAutoFillBackground(false);
    m_label->setFont(tahomaFont());
    QPalette labelPalette = m_label->palette();
    labelPalette.setColor(QPalette::WindowText, Qt::black);
    m_label->setPalette(labelPalette);
    m_text = storedCaption;
    m_label->setText(storedCaption);
    m_label->adjustSize();
    // tw(120) is 8 pixels; arrangeStatusBar later moves the label to 7 pixels from the left,
    // centred vertically.
    m_label->move(tw(120), tw(120));
    m_label->installEventFilter(this);
    showText();

    setBackColor(storedBackColor);
}

StatusBar *StatusBar::createForCalendar(QWidget *parent)
{
    auto *bar = new StatusBar(QStringLiteral("Please wait..initializing"),
                              QApplication::palette("QMenu").color(QPalette::Window), parent);
    if (parent) {
        // The window that holds the calendar may grow: the bar spans it.
        bar->m_followsParent = true;
        // Only this bar filters the parent's events, and eventFilter acts on them only while
        // m_followsParent is set; with no parent the bar keeps its own width.
        parent->installEventFilter(bar);
    }
    return bar;
}

void StatusBar::setSubCaption(const QString &caption)
{
    m_text = QLatin1Char(' ') + caption;
    m_copied = false;
    // Before layout the label is sized to the whole text; after it, the label keeps the width
    // arrangeStatusBar gave it and showText shortens the text instead.
    if (!m_arranged) {
        m_label->setText(m_text);
        m_label->adjustSize();
    }
    showText();
    Q_EMIT subCaptionChanged();
}

QString StatusBar::subCaption() const
{
    return QLatin1Char(' ') + m_text;
}

void StatusBar::showText()
{
    // Until the bar is laid out its width means nothing: the text stays whole.
    if (m_arranged) {
        const QString shown = m_label->fontMetrics().elidedText(m_text, Qt::ElideRight, m_label->width());
        if (m_label->text() != shown)
            m_label->setText(shown);
    }
    const QString whole = trimSpaces(m_text);
    m_label->setAccessibleName(whole);
    const QString tip = m_copied ? QStringLiteral("Copied to clipboard") : whole;
    m_label->setToolTip(tip);
    setToolTip(tip);
}

void StatusBar::setBackColor(const QColor &colour)
{
    QPalette pal = palette();
    pal.setColor(QPalette::Window, colour);
    setPalette(pal);
    Q_EMIT backColorChanged();
}

QColor StatusBar::backColor() const
{
    return palette().color(QPalette::Window);
}

void StatusBar::arrangeStatusBar()
{
    // Example: a bar 25 pixels high with a label 15 high puts the label at y = 12 - 7 = 5, and
    // tw(300) makes it 20 pixels narrower than the bar.
    m_label->move(tw(100), height() / 2 - m_label->height() / 2);
    m_label->resize(width() - tw(300), m_label->height());
    m_rule->setGeometry(0, 0, width(), 1);
    m_arranged = true;
    showText();
}

void StatusBar::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    arrangeStatusBar();
}

void StatusBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    arrangeStatusBar();
}

void StatusBar::mouseDoubleClickEvent(QMouseEvent *event)
{
    copyShownText();
    event->accept();
}

bool StatusBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_label && event->type() == QEvent::MouseButtonDblClick) {
        copyShownText();
        return true;
    }
    // Only the width follows the parent; the bar keeps its own height.
    if (m_followsParent && watched == parentWidget() && event->type() == QEvent::Resize &&
        width() != parentWidget()->width())
        resize(parentWidget()->width(), height());
    return QWidget::eventFilter(watched, event);
}

void StatusBar::copyShownText()
{
    copyTextToClipboard(trimSpaces(m_text));
    // The tooltip keeps saying "Copied to clipboard" until setSubCaption is called again, even
    // across later arrangements.
    m_copied = true;
    showText();
}

} // namespace tidemark
