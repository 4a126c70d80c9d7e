/*
 * Builds the pie panel, which starts hidden: a white area with a title, a bordered legend and a
 * PiePicture, above an indicator strip of five impact counts. PiePicture keeps the drawn pie in an
 * image sized to the widget's device pixels, made only when first needed, and paints that image
 * back. loadWholeWeekPie creates the legend rows, and it must run before calc4Pie can write counts
 * into them. calc4Pie writes the counts and redraws the pie. resizePanel and resizeLayout re-fit
 * the children to the panel's size, and resizeLayout clears the picture.
 */
#include "calendar/views/piepanel.h"

#include "calendar/views/piechart.h"
#include "ui/fonts.h"
#include "ui/twips.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPaintEvent>

namespace tidemark {

namespace {

const QColor kPanelGrey(0xE0, 0xE0, 0xE0);
const QColor kOrange(0xFF, 0x80, 0x00);
const QColor kCountGreen(0x00, 0x80, 0x00);

// Setting the Window colour alone shows nothing until automatic background filling is on.
void fill(QWidget *widget, const QColor &colour)
{
    QPalette pal = widget->palette();
    pal.setColor(QPalette::Window, colour);
    widget->setPalette(pal);
    widget->setAutoFillBackground(true);
}

QWidget *makeBox(QWidget *parent, const QString &name, const QRect &geometry, const QColor &colour)
{
    auto *box = new QWidget(parent);
    box->setObjectName(name);
    box->setGeometry(geometry);
    fill(box, colour);
    return box;
}

// Labels show our own captions and numbers, but none of them is ever markup.
QLabel *makeLabel(QWidget *parent, const QString &name, const QString &text, const QRect &geometry, bool bold,
                  const QColor &textColour, Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    // Plain text, so captions and numbers never go through markup parsing.
    label->setTextFormat(Qt::PlainText);
    label->setFont(arialFont(8.25, bold));
    label->setAlignment(align);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, textColour);
    label->setPalette(pal);
    label->setText(text);
    label->setGeometry(geometry);
    return label;
}

// A header strip: white bold text on orange.
QLabel *makeHeader(QWidget *parent, const char *name, const QString &text, const QRect &geometry)
{
    QLabel *label = makeLabel(parent, QLatin1String(name), text, geometry, true, Qt::white);
    fill(label, kOrange);
    return label;
}

} // namespace

PiePicture::PiePicture(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PIE_PIC"));
}

void PiePicture::clear()
{
    // A blank picture is white without a kept image: the panel starts hidden
    // and may never be drawn on, so its image is made when first drawn on.
    m_image = QImage();
    update();
}

QImage PiePicture::image() const
{
    // Can allocate or resize the image, so the returned copy always matches the widget's current
    // size.
    fitImage();
    return m_image;
}

void PiePicture::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    // Limits painting to the region that needs it.
    painter.setClipRegion(event->region());
    if (m_image.isNull()) {
        painter.fillRect(rect(), Qt::white);
        return;
    }
    fitImage();
    painter.drawImage(QPointF(0, 0), m_image);
}

void PiePicture::fitImage() const
{
    const qreal ratio = devicePixelRatioF();
    // For example, a 100 by 50 widget at a ratio of 1.5 needs a 150 by 75 pixel image.
    const QSize pixels = size() * ratio;
    // A matching size and ratio return early, so repeated paints reuse the same image.
    if (!m_image.isNull() && m_image.size() == pixels && m_image.devicePixelRatio() == ratio)
        return;
    // Keeps what was drawn where the picture still reaches, white elsewhere.
    QImage grown(pixels, QImage::Format_RGB32);
    grown.setDevicePixelRatio(ratio);
    grown.fill(Qt::white);
    // The old image is drawn at the origin: a shrink crops it, and a grow leaves the new parts
    // white.
    if (!m_image.isNull()) {
        QPainter painter(&grown);
        painter.drawImage(QPointF(0, 0), m_image);
    }
    m_image = grown;
}

PiePanel::PiePanel(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("BOX_BIGPIE"));
    resize(tw(kWidth), tw(kHeight));
    fill(this, kPanelGrey);

    // Button colours are read from the application palette once, at construction.
    const QPalette system = QApplication::palette();
    const QColor buttonFace = system.color(QPalette::Button);
    const QColor buttonText = system.color(QPalette::ButtonText);

    m_pieArea = makeBox(this, QStringLiteral("BOX_PIE"), twRect(0, 0, 8055, 7560), Qt::white);
    m_title = makeHeader(m_pieArea, "LBL_TITLE", QStringLiteral(" Pie Chart - Events Cluster"),
                         twRect(0, 0, 8055, 255));

    m_picture = new PiePicture(m_pieArea);
    m_picture->setGeometry(twRect(2345, 360, 5610, 7560));

    m_legend = new QFrame(m_pieArea);
    m_legend->setObjectName(QStringLiteral("PIC_LEGENDPIE"));
    m_legend->setFrameStyle(QFrame::Box | QFrame::Plain);
    m_legend->setLineWidth(1);
    m_legend->setGeometry(twRect(100, 2520, 2145, 2745));
    fill(m_legend, Qt::white);
    // The rows sit inside the border, as on a bordered picture box.
    m_legendClient = new QWidget(m_legend);
    // A child sized to the frame's contentsRect keeps the rows inside the one-pixel border.
    m_legendClient->setGeometry(m_legend->contentsRect());
    makeHeader(m_legendClient, "LBL_LEGENDPIE", QStringLiteral(" Chart  - by Events"),
               twRect(0, 0, 2175, 255));

    m_indicator = makeBox(this, QStringLiteral("PIC_INDICATOR"), twRect(0, 7560, 8055, 735), kPanelGrey);
    m_impactCountry = makeHeader(m_indicator, "LBL_IMPACTCOUNTRY",
                                 QStringLiteral(" Total impact for this week"), twRect(0, 0, 8055, 210));

    struct ImpactBox
    {
        const char *name;
        double x, width;
        QColor fill, text;
        const char *caption;
        double captionX;
    };
    // Box order is high, medium, low, holiday, unknown, the same order setImpactCounts writes them
    // in.
    const std::array<ImpactBox, 5> boxes = {{
        {"LBL_HIGH_IM", 135, 350, QColor(0xF5, 0x21, 0x26), Qt::white, "HIGH", 600},
        {"LBL_MEDIUM_IM", 1095, 345, kOrange, QColor(0x40, 0x40, 0x40), "MEDIUM", 1560},
        {"LBL_LOW_IM", 2295, 345, QColor(0xC0, 0xFF, 0xFF), buttonText, "LOW", 2760},
        {"LBL_BANK_IM", 5040, 345, buttonFace, buttonText, "Bank Holiday", 5520},
        {"LBL_UNKNOWN_IM", 6600, 345, buttonFace, buttonText, "Unknown", 7080},
    }};
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const ImpactBox &b = boxes[i];
        QLabel *count = makeLabel(m_indicator, QLatin1String(b.name), QStringLiteral("0"),
                                  twRect(b.x, 360, b.width, 210), true, b.text, Qt::AlignCenter);
        fill(count, b.fill);
        m_impactBoxes[i] = count;
        QLabel *caption =
            makeLabel(m_indicator, QLatin1String(b.name) + QStringLiteral("_CAPTION"),
                      QLatin1String(b.caption), twRect(b.captionX, 360, 0, 210), false, buttonText);
        caption->adjustSize();
        caption->resize(caption->width(), tw(210));
    }

    resizeLayout();
    // Stays hidden until showPieOrNot(true).
    hide();
}

void PiePanel::loadWholeWeekPie()
{
    const auto &codes = pieCurrencyOrder();
    for (int k = 0; k < kPieCurrencies; ++k) {
        LegendRow &row = m_rows[static_cast<std::size_t>(k)];
        const QString index = QString::number(k);
        // Rows are created on the first call only; later calls just reposition, recolour and
        // relabel them.
        if (!row.box) {
            row.box = makeBox(m_legendClient, QStringLiteral("BOX_LGND") + index, twRect(0, 0, 2655, 255),
                              Qt::white);
            row.dot = new QFrame(row.box);
            row.dot->setObjectName(QStringLiteral("DOT_CLS") + index);
            row.dot->setFrameStyle(QFrame::Box | QFrame::Plain);
            row.dot->setLineWidth(1);
            row.dot->setGeometry(twRect(120, 0, 210, 210));
            row.code = makeLabel(row.box, QStringLiteral("CUUR_NAME") + index, QString(),
                                 twRect(360, 0, 495, 255), false, Qt::black);
            row.count = makeLabel(row.box, QStringLiteral("F_INDEX") + index, QStringLiteral("XXX"),
                                  twRect(855, 0, 1800, 255), false, kCountGreen);
        }
        // Row k sits k row heights below a tw(300) offset; for example, row 2 starts at tw(300)
        // plus twice the row height.
        row.box->move(0, tw(300) + row.box->height() * k);
        row.code->move(row.code->x(), 0);
        row.count->move(row.count->x(), 0);
        row.dot->move(row.dot->x(), tw(20));
        QPalette dotPalette = row.dot->palette();
        // The dot takes sector k's colour, tying legend row k to its sector.
        dotPalette.setColor(QPalette::Window, pieColour(k));
        dotPalette.setColor(QPalette::WindowText, Qt::black);
        row.dot->setPalette(dotPalette);
        row.dot->setAutoFillBackground(true);
        row.code->setText(codes[static_cast<std::size_t>(k)]);
        row.box->show();
    }
}

void PiePanel::calc4Pie(const CurrencyCounts &countsInPieOrder)
{
    // Both steps index counts in pie order, the order of pieCurrencyOrder.
    showCurrencyCounts(countsInPieOrder);
    drawCurrencyPie(countsInPieOrder);
}

void PiePanel::showCurrencyCounts(const CurrencyCounts &counts)
{
    for (std::size_t k = 0; k < counts.size(); ++k) {
        // Rows appear with loadWholeWeekPie; before that there is nothing to write.
        if (m_rows[k].count)
            m_rows[k].count->setText(QString::number(counts[k]));
    }
}

void PiePanel::drawCurrencyPie(const CurrencyCounts &counts)
{
    std::array<float, 9> values{};
    for (std::size_t k = 0; k < counts.size(); ++k)
        values[k] = pieValue(counts[k]);
    const double w = m_picture->width();
    const double h = m_picture->height();
    // The pie is centred in the picture with radius h / 3, so its diameter is two-thirds of the
    // picture's height.
    m_picture->draw([&](QPainter &painter) { drawPie(painter, values, w / 2, h / 2, h / 3, Qt::black); });
}

void PiePanel::showPieOrNot(bool show)
{
    setVisible(show);
    // Over the event views it is laid on.
    if (show && parentWidget())
        raise();
}

void PiePanel::setImpactCounts(int high, int medium, int low, int holiday, int unknown)
{
    const std::array<int, 5> counts = {high, medium, low, holiday, unknown};
    for (std::size_t i = 0; i < counts.size(); ++i)
        m_impactBoxes[i]->setText(QString::number(counts[i]));
}

void PiePanel::setImpactCountryCaption(const QString &caption)
{
    m_impactCountry->setText(caption);
}

void PiePanel::resizePanel(const QSize &size)
{
    resize(size);
    // The indicator keeps its height and stays at the bottom; the pie area takes the rest of the
    // height.
    const int indicatorHeight = m_indicator->height();
    m_pieArea->resize(width(), height() - indicatorHeight);
    m_title->resize(width(), m_title->height());
    m_indicator->setGeometry(0, height() - indicatorHeight, width(), indicatorHeight);
    m_impactCountry->resize(width(), m_impactCountry->height());
}

void PiePanel::resizeLayout()
{
    m_title->resize(width(), m_title->height());
    // This move and the one below together place the panel at its parent's origin: the first sets
    // y to 0, and the second then sets x to 0 with that 0.
    move(x(), 0);
    m_pieArea->resize(width(), height() - m_indicator->height());
    move(0, y());
    // The legend sits tw(100) from the left, and the picture starts tw(200) past the legend's
    // width. The picture's width leaves a further tw(100) on the right, as the total of tw(300)
    // accounts for.
    m_legend->move(tw(100), m_picture->y());
    m_picture->move(m_legend->width() + tw(200), m_picture->y());
    m_picture->resize(m_pieArea->width() - (m_legend->width() + tw(300)), m_picture->height());
    m_picture->resize(m_picture->width(), m_pieArea->contentsRect().height());
    // Clearing drops the drawn pie, so it shows white until calc4Pie draws it again.
    m_picture->clear();
    // The legend is moved down to a third of the picture's height.
    m_legend->move(m_legend->x(), m_picture->height() / 3);
}

} // namespace tidemark
