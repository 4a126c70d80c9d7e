/*
 * Builds the donation window by hand at fixed positions: a title strip with a picture, a title and
 * a subtitle, then a body with an orange heading band, the read-only appeal text and three
 * buttons. The window is a top-level frame with a fixed size and a white background. The PayPal
 * and coffee buttons each pass their link to openLink, and the "later" button, which is also the
 * default button, closes the window. keyPressEvent offers each key to that default button first.
 * showDonationWindow keeps the window in a guarded static pointer and leaves reuse or creation to
 * showSingleWindow.
 */
#include "about/donationwindow.h"

#include "about/abouttexts.h"
#include "about/links.h"
#include "about/windowplacement.h"
#include "ui/fonts.h"
#include "ui/resources.h"
#include "ui/singlewindow.h"
#include "ui/twips.h"
#include "ui/widgetkit.h"
#include "ui/windowicons.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

namespace tidemark {

// The flags ask for a title, a system menu, a minimize button and a close button, and no maximize
// button, which suits the fixed size.
DonationWindow::DonationWindow(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("FRM_DONATION"));
    setWindowTitle(QStringLiteral("Donation"));
    setFont(arialFont());
    // Without auto-fill, the white Window colour set in the palette below would not be painted
    // behind the children.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    // The inner area is 5715 by 5130. This matches the strip (795 high) stacked on the body (4335
    // high): 795 + 4335 = 5130.
    placeFixedWindow(this, 5715, 5130);
    setWindowIcons(this, QStringLiteral("ZDONATE"), true);

    auto *strip = new QWidget(this);
    strip->setObjectName(QStringLiteral("PIC_TITLE"));
    strip->setGeometry(twRect(0, 0, 5715, 795));
    auto *picture = new QLabel(strip);
    picture->setObjectName(QStringLiteral("ICO_RES"));
    picture->setGeometry(twRect(120, 120, 615, 615));
    picture->setAlignment(Qt::AlignCenter);
    picture->setPixmap(resourcePicture(QStringLiteral(":/pictures/donation-title.png")));
    auto *title = new QLabel(QStringLiteral("Support us"), strip);
    title->setObjectName(QStringLiteral("APPTITLE"));
    title->setFont(arialFont(14.25));
    // The label has no geometry of its own, so it is sized to its text before it is moved into
    // place.
    title->adjustSize();
    title->move(tw(840), tw(120));
    auto *subtitle = new QLabel(QStringLiteral("Thank you,for your support."), strip);
    subtitle->setObjectName(QStringLiteral("APPDESP"));
    subtitle->adjustSize();
    subtitle->move(tw(840), tw(480));

    auto *body = new QWidget(this);
    body->setObjectName(QStringLiteral("PIC_TERMS"));
    body->setGeometry(twRect(0, 795, 5715, 4335));
    body->setFont(arialFont(8.25, true));
    auto *heading = new QLabel(QStringLiteral(" Thank you,for your support."), body);
    heading->setStyleSheet(QStringLiteral("background:#FF8000;color:#FFFFFF;font-weight:bold;"));
    // The width of 10000 is larger than the body's 5715, and Qt clips a child to its parent, so
    // the band spans the whole body width.
    heading->setGeometry(twRect(0, 0, 10000, 255));

    auto *text = new QPlainTextEdit(body);
    text->setObjectName(QStringLiteral("TXT_DONATION"));
    text->setReadOnly(true);
    text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    text->setFont(tahomaFont(8.25));
    text->setGeometry(twRect(120, 360, 5415, 2655));
    // Inserting at the end of the empty document fills it with the appeal text. The cursor move
    // afterwards scrolls the view back to the first line.
    QTextCursor end(text->document());
    end.movePosition(QTextCursor::End);
    end.insertText(donationText());
    text->moveCursor(QTextCursor::Start);

    auto *paypal = new QPushButton(QStringLiteral("Paypal Donation Webpage"), body);
    paypal->setObjectName(QStringLiteral("CMDPAYPAL"));
    paypal->setGeometry(twRect(120, 3120, 2700, 500));
    auto *coffee = new QPushButton(QStringLiteral("Buy Me a Coffee"), body);
    coffee->setObjectName(QStringLiteral("CMDCOFFE"));
    coffee->setGeometry(twRect(2880, 3120, 2700, 500));
    // Kept as a member because keyPressEvent hands it to pressDefaultButton.
    m_later = new QPushButton(QStringLiteral("Thank you i will donate later"), body);
    m_later->setObjectName(QStringLiteral("CMDLATER"));
    m_later->setGeometry(twRect(120, 3720, 5480, 500));
    m_later->setDefault(true);
    m_later->setFocus();

    connect(paypal, &QPushButton::clicked, this, [] { openLink(Link::DonatePaypal); });
    connect(coffee, &QPushButton::clicked, this, [] { openLink(Link::DonateCoffee); });
    connect(m_later, &QPushButton::clicked, this, &QWidget::close);
}

void DonationWindow::keyPressEvent(QKeyEvent *event)
{
    // pressDefaultButton is given the default button and reports whether it took the key; any key
    // it leaves is handled by the base class.
    if (!pressDefaultButton(event, m_later))
        QWidget::keyPressEvent(event);
}

DonationWindow *showDonationWindow()
{
    // Once the window is destroyed, the QPointer reads null, so a deleted window is never handed
    // back.
    static QPointer<DonationWindow> window;
    // The window is created without a parent, so it is a top-level window of its own.
    return showSingleWindow(window, [] { return new DonationWindow; });
}

} // namespace tidemark
