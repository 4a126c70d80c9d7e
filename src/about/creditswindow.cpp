/*
 * Builds the credits window and switches its texts between English and Malay. The constructor lays
 * out the labels, rules, team picture, flag buttons, Author and exit buttons and a hidden link
 * menu. It then calls showEnglishCredit, so the text labels are filled only after they exist. Each
 * flag calls showCredit, which rereads creditTexts and the current date, so switching language
 * also refreshes the years line. The Author button and the picture both open the hidden menu
 * through eventFilter, and keyPressEvent passes keys to the exit button as the default.
 */
#include "about/creditswindow.h"

#include "about/links.h"
#include "about/windowplacement.h"
#include "platform/clock.h"
#include "ui/fonts.h"
#include "ui/resources.h"
#include "ui/singlewindow.h"
#include "ui/twips.h"
#include "ui/widgetkit.h"
#include "ui/windowicons.h"

#include <QCursor>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

namespace tidemark {

namespace {

// Each label made here shows plain white text on the blue window, so credit text with symbols is
// never read as markup.
QLabel *whiteLabel(QWidget *parent, const char *name, const QRect &geometry, Qt::Alignment align)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(QStringLiteral("color:#FFFFFF;"));
    label->setAlignment(align);
    label->setGeometry(geometry);
    return label;
}

void addRule(QWidget *parent, double top)
{
    auto *rule = new QWidget(parent);
    // A plain QWidget paints its style-sheet background only with this attribute; without it, the
    // rule would not be drawn.
    rule->setAttribute(Qt::WA_StyledBackground);
    rule->setStyleSheet(QStringLiteral("background:#FFFFFF;border:1px solid #0000FF;"));
    // Spans the window's width at a height of 45 units. It is used once under the header and once
    // under the years line.
    rule->setGeometry(twRect(0, top, 7455, 45));
}

QToolButton *flagButton(QWidget *parent, const char *name, const QString &picture, double x, double y)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    // Loads the flag directly and sizes the icon to it, so the picture appears at its own size
    // with no border or padding.
    const QPixmap pixmap(picture);
    button->setIcon(pixmap);
    button->setIconSize(pixmap.size());
    button->setStyleSheet(QStringLiteral("QToolButton{border:none;padding:0;}"));
    button->setGeometry(twRect(x, y, 690, 450));
    return button;
}

} // namespace

CreditsWindow::CreditsWindow(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("FRM_OLDCREDIT"));
    setFont(arialFont());
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0x27, 0x73, 0xD8));
    setPalette(pal);
    placeFixedWindow(this, 7440, 4275);

    m_header = whiteLabel(this, "LBL_HEADER", twRect(1020, 0, 5295, 240), Qt::AlignCenter);
    m_header->setFont(arialFont(9.75, true));
    addRule(this, 360);
    m_memory = whiteLabel(this, "LBL_MEMORY", twRect(120, 495, 7095, 255), Qt::AlignCenter);
    m_memory->setFont(arialFont(8.25, true));
    addRule(this, 840);

    m_portrait = new QLabel(this);
    m_portrait->setObjectName(QStringLiteral("PIC_PORTRAIT"));
    m_portrait->setGeometry(twRect(240, 960, 1350, 1350));
    m_portrait->setAlignment(Qt::AlignCenter);
    m_portrait->setPixmap(resourcePicture(QStringLiteral(":/pictures/team.png")));
    m_portrait->setToolTip(teamPictureToolTip());
    m_portrait->installEventFilter(this);

    m_credit = whiteLabel(this, "LBL_CREDIT", twRect(1800, 960, 5280, 2490), Qt::AlignLeft | Qt::AlignTop);
    m_credit->setFont(arialFont(8.25, true));
    // Word wrap lets the three credit paragraphs flow within 5280 units while keeping the line
    // breaks from creditTexts.
    m_credit->setWordWrap(true);

    m_author = new QPushButton(QStringLiteral("Author"), this);
    m_author->setObjectName(QStringLiteral("CMD_AUTHOR"));
    m_author->setGeometry(twRect(240, 2400, 1380, 375));
    // The filter takes over every press and release on Author, so the button only opens the hidden
    // menu.
    m_author->installEventFilter(this);

    QToolButton *malay = flagButton(this, "CMD_MY", QStringLiteral(":/pictures/flag-my.png"), 240, 2880);
    QToolButton *english = flagButton(this, "CMD_EN", QStringLiteral(":/pictures/flag-gb.png"), 960, 3000);
    // The flags are pictures only: their names say which language they show.
    malay->setAccessibleName(QStringLiteral("Malay"));
    english->setAccessibleName(QStringLiteral("English"));
    connect(malay, &QToolButton::clicked, this, &CreditsWindow::showMalayCredit);
    connect(english, &QToolButton::clicked, this, &CreditsWindow::showEnglishCredit);

    m_exit = new QPushButton(this);
    m_exit->setObjectName(QStringLiteral("CMD_EXIT"));
    m_exit->setGeometry(twRect(240, 3600, 6915, 495));
    m_exit->setDefault(true);
    // Default and focused, so Enter closes the window from the start.
    m_exit->setFocus();
    connect(m_exit, &QPushButton::clicked, this, &QWidget::close);
    for (QPushButton *b : {m_author, m_exit})
        b->setStyleSheet(
            QStringLiteral("QPushButton{background:#E0E0E0;border:1px solid #808080;padding:2px;}"
                           "QPushButton:pressed{background:#C8C8C8;}"));

    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("C1"));
    const struct
    {
        const char *name;
        const char *caption;
        Link link;
    } items[] = {{"CMD_WEB", "My Personal Blogger", Link::TeamBlog},
                 {"CMD_FB", "My Personal Facebook", Link::TeamSocial},
                 {"CMD_YT", "My Personal Youtube Channel", Link::TeamVideo},
                 {"CMD_BLOG", "> More info about me", Link::TeamAbout}};
    for (const auto &item : items) {
        QAction *action = m_menu->addAction(QLatin1String(item.caption));
        action->setObjectName(QLatin1String(item.name));
        // Copied into a local so that each lambda captures its own Link value.
        const Link link = item.link;
        connect(action, &QAction::triggered, this, [link] { openLink(link); });
    }

    setWindowIcons(this, QStringLiteral("ZAUTHOR"), true);
    setWindowTitle(QStringLiteral("Hi, I'm developer who made this software."));
    // Must run after m_memory, m_exit, m_header and m_credit exist, because showCredit writes to
    // all four. It also replaces the caption set just above with the credit's window caption.
    showEnglishCredit();
}

void CreditsWindow::showEnglishCredit()
{
    showCredit(CreditLanguage::English);
}
void CreditsWindow::showMalayCredit()
{
    showCredit(CreditLanguage::Malay);
}

void CreditsWindow::showCredit(CreditLanguage language)
{
    const CreditTexts texts = creditTexts(language);
    // Reads the clock and the default locale on each call, so a later language switch shows the
    // current date.
    m_memory->setText(memoryLine(language, Clock::localNow().date()));
    m_exit->setText(texts.exitCaption);
    m_header->setText(texts.header);
    setWindowTitle(texts.windowCaption);
    m_credit->setText(texts.credit);
}

void CreditsWindow::popUpHiddenMenu()
{
    // Skips the popup while the menu is already open, so the press and release of one click on
    // Author open it only once.
    if (!m_menu->isVisible())
        m_menu->popup(QCursor::pos());
}

bool CreditsWindow::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (watched == m_author && (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease)) {
        // "Author" is no command: any press or release shows the menu.
        popUpHiddenMenu();
        // Consumed so that the button never emits clicked; the menu appears on the press.
        return true;
    }
    // A release on the picture opens the menu, but the event is not consumed and still goes on to
    // the base class.
    if (watched == m_portrait && type == QEvent::MouseButtonRelease)
        popUpHiddenMenu();
    return QWidget::eventFilter(watched, event);
}

void CreditsWindow::keyPressEvent(QKeyEvent *event)
{
    // pressDefaultButton decides whether the key belongs to m_exit. Any key it does not take goes
    // through normal handling.
    if (!pressDefaultButton(event, m_exit))
        QWidget::keyPressEvent(event);
}

CreditsWindow *showCreditsWindow()
{
    // Becomes null once the window is destroyed, so the next call creates a new credits window.
    static QPointer<CreditsWindow> window;
    return showSingleWindow(window, [] { return new CreditsWindow; });
}

} // namespace tidemark
