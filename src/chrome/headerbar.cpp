/*
 * Builds the white banner from two picture boxes and two labels placed in twips, and lays them out
 * again on every show and resize. An event filter on the picture and title raises aboutRequested.
 * The donate picture raises donateRequested only when a left press and the following left release
 * both fall on it.
 */
#include "chrome/headerbar.h"

#include "identity/identity.h"
#include "ui/fonts.h"
#include "ui/resources.h"
#include "ui/twips.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>

namespace tidemark {

namespace {

constexpr double kPictureSide = 615;
constexpr double kDonateSide = 495;

QLabel *makePictureBox(QWidget *parent, const char *name, double side, const QString &picture)
{
    auto *box = new QLabel(parent);
    box->setObjectName(QLatin1String(name));
    box->setAutoFillBackground(true);
    QPalette palette = box->palette();
    palette.setColor(QPalette::Window, Qt::white);
    box->setPalette(palette);
    box->setAlignment(Qt::AlignLeft | Qt::AlignTop); // a picture box clips at its right and bottom
    box->setPixmap(resourcePicture(picture));
    // A square box, side twips wide and high.
    box->resize(tw(side), tw(side));
    return box;
}

QLabel *makeTextLabel(QWidget *parent, const char *name, double x, double y)
{
    auto *label = new QLabel(QLatin1String(name), parent);
    label->setObjectName(QLatin1String(name));
    label->setTextFormat(Qt::PlainText);
    label->move(tw(x), tw(y));
    label->adjustSize();
    return label;
}

} // namespace

HeaderBar::HeaderBar(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("HEADERBAR"));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::WindowText, Qt::black);
    setPalette(palette);
    setFont(arialFont());

    // Starts empty; arrangeHeaderBar sets the program picture.
    m_picture = makePictureBox(this, "ICO_RES", kPictureSide, QString());
    m_title = makeTextLabel(this, "APPTITLE", 960, 120);
    m_title->setFont(arialFont(14.25));
    // Sized again because the larger font changes the text's extent.
    m_title->adjustSize();
    m_description = makeTextLabel(this, "APPDESP", 960, 480);
    m_donate = makePictureBox(this, "IMG_DONATE", kDonateSide, QStringLiteral(":/pictures/donate.png"));
    m_donate->move(tw(4680), tw(120));

    // The description is not filtered, so clicks on it do nothing.
    for (QLabel *label : {m_picture, m_title, m_donate})
        label->installEventFilter(this);

    // A starting size only; arrangeHeaderBar works from the size the widget actually has.
    resize(tw(9810), tw(735));
}

QString HeaderBar::shownText(const QString &stored)
{
    QString shown = stored;
    // Example: "Tides && Times" is shown as "Tides & Times".
    return shown.replace(QStringLiteral("&&"), QStringLiteral("&"));
}

void HeaderBar::arrangeHeaderBar()
{
    // Twips throughout, as the layout is measured; converted once per value.
    const double width = this->width() * kTwipsPerPixel;
    const double height = this->height() * kTwipsPerPixel;
    const auto inTwips = [](int pixels) { return pixels * kTwipsPerPixel; };

    const QPixmap picture = resourcePicture(QStringLiteral(":/pictures/bitmap100.png"));
    // A picture that fails to load leaves the box as it was.
    if (!picture.isNull())
        m_picture->setPixmap(picture);

    const double pictureLeft = 200;
    // Centred vertically: with a 735-twip banner and a 615-twip picture the top is 367.5 minus
    // 307.5, which is 60.
    m_picture->move(tw(pictureLeft), tw(height / 2 - inTwips(m_picture->height()) / 2));

    // Right-aligned, 200 twips in from the banner's right edge.
    m_donate->move(tw(width - (inTwips(m_donate->width()) + 200)),
                   tw(height / 2 - inTwips(m_donate->height()) / 2));

    const double titleLeft = pictureLeft + inTwips(m_picture->width()) + 100;
    // The title's top sits at a quarter of the banner's height, less a quarter of its own height.
    const double titleTop = height / 4 - inTwips(m_title->height()) / 4;
    m_title->move(tw(titleLeft), tw(titleTop));
    // The description starts directly under the title.
    m_description->move(tw(titleLeft), tw(titleTop + inTwips(m_title->height())));

    // The label is placed before its text is set; adjustSize then grows it rightwards from that
    // point.
    m_title->setText(QLatin1Char(' ') + identity::productName() + QLatin1Char(' ') + identity::versionText());
    m_title->adjustSize();
    m_description->setText(QStringLiteral("  ") + shownText(identity::fileDescription()));
    m_description->adjustSize();
}

void HeaderBar::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    arrangeHeaderBar();
}

void HeaderBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    arrangeHeaderBar();
}

bool HeaderBar::eventFilter(QObject *watched, QEvent *event)
{
    const bool press = event->type() == QEvent::MouseButtonPress;
    const bool release = event->type() == QEvent::MouseButtonRelease;
    if (!press && !release)
        return QWidget::eventFilter(watched, event);
    const auto *mouse = static_cast<QMouseEvent *>(event);

    if (watched == m_picture || watched == m_title) {
        // The left button opens at once; the right one only on release, so a
        // context gesture does not fire on the way down.
        if ((press && mouse->button() == Qt::LeftButton) || (release && mouse->button() == Qt::RightButton))
            Q_EMIT aboutRequested();
    } else if (watched == m_donate && mouse->button() == Qt::LeftButton) {
        if (press) {
            m_donatePressed = true;
        } else {
            // The release position is in the donate box's own coordinates; a release outside it
            // cancels the click.
            const bool inside = m_donate->rect().contains(mouse->position().toPoint());
            const bool clicked = m_donatePressed && inside;
            m_donatePressed = false;
            if (clicked)
                Q_EMIT donateRequested();
        }
    }
    // The events are passed on, not consumed, so the labels still receive them.
    return QWidget::eventFilter(watched, event);
}

} // namespace tidemark
