/*
 * Builds and drives the About window: a title strip, two panels that share one rectangle, and a
 * button bar. The constructor places the fixed-size window first, builds each part, fills the
 * terms box and shows the information panel. Last, it positions the title strip, whose layout
 * reads sizes that exist only by then. The Terms and About Info buttons switch the visible panel
 * through showPanel. Mouse events on the picture, the account icon, Close, Latest Updater and the
 * link labels pass through one eventFilter, which either consumes an event to replace a button's
 * own behaviour or lets it continue.
 */
#include "about/aboutwindow.h"

#include "about/creditswindow.h"
#include "about/links.h"
#include "about/windowplacement.h"
#include "platform/admincheck.h"
#include "platform/desktop.h"
#include "platform/messageboxes.h"
#include "ui/fonts.h"
#include "ui/resources.h"
#include "ui/singlewindow.h"
#include "ui/twips.h"
#include "ui/widgetkit.h"
#include "ui/windowicons.h"
#include "updater/updatefiles.h"
#include "updater/updaterservers.h"

#include <QCursor>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

namespace tidemark {

namespace {

// Layout sizes, in the same units as every other coordinate passed to tw and twRect. Both panels
// use the kPanelWidth by kPanelHeight area below the strip.
constexpr double kWidth = 8985;
constexpr double kHeight = 6165;
constexpr double kStripHeight = 795;
constexpr double kPanelWidth = 10005;
constexpr double kPanelHeight = 4680;
constexpr double kBarHeight = 735;

// Style sheets for the heading labels: orange for the panel titles, peach for the field headings,
// lilac for the link headings.
const QString kOrange = QStringLiteral("background:#FF8000;color:#FFFFFF;font-weight:bold;");
const QString kPeach = QStringLiteral("background:#FFC080;color:#404040;font-weight:bold;");
const QString kLilac = QStringLiteral("background:#8080FF;color:#FFFFFF;font-weight:bold;");

QString productCaption(const QString &product)
{
    return QStringLiteral("About ") + product;
}

// Caption set when the left button is released on the picture. The next press on the picture
// restores the product caption.
const QString kPictureHint = QStringLiteral("Right click again on me , and see the hidden dialog.");

} // namespace

AboutWindow::AboutWindow(const AboutInfo &info, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("SDK_ABOUT"));
    m_productName = info.productName;
    setFont(arialFont());
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    // Must come before buildButtonBar and arrangeTitleStrip, because both read width() or height()
    // to place their widgets.
    placeFixedWindow(this, kWidth, kHeight);

    setWindowIcons(this, QStringLiteral("ZMYCRVN"), true);
    setWindowTitle(productCaption(info.productName));

    // All widgets must exist before fillTermsText and showPanel touch m_termsText, m_terms and
    // m_info.
    buildTitleStrip(info);
    buildInformationPanel(info);
    buildTermsPanel();
    buildButtonBar();
    fillTermsText();
    // The two panels cover the same rectangle, so only one is made visible. The window opens on
    // the information panel.
    showPanel(false);
    // Runs last because it reads the window width and the sizes that adjustSize left on the title
    // and description labels.
    arrangeTitleStrip();
}

void AboutWindow::buildTitleStrip(const AboutInfo &info)
{
    m_titleStrip = new QWidget(this);
    m_titleStrip->setObjectName(QStringLiteral("PIC_TITLE"));
    m_titleStrip->setGeometry(twRect(0, 0, kWidth, kStripHeight));

    m_picture = new QLabel(m_titleStrip);
    m_picture->setObjectName(QStringLiteral("ICO_RES"));
    m_picture->setFixedSize(tw(615), tw(615));
    m_picture->setAlignment(Qt::AlignCenter);
    m_picture->setPixmap(resourcePicture(QStringLiteral(":/pictures/bitmap100.png")));
    // The filter lets eventFilter react to presses and releases on the picture: the caption hint
    // and the credits window.
    m_picture->installEventFilter(this);

    m_title = new QLabel(m_titleStrip);
    m_title->setObjectName(QStringLiteral("APPTITLE"));
    m_title->setTextFormat(Qt::PlainText);
    m_title->setFont(arialFont(14.25));
    m_title->setText(QLatin1Char(' ') + info.productName + QLatin1Char(' ') + info.version);
    m_title->adjustSize();

    m_description = new QLabel(m_titleStrip);
    m_description->setObjectName(QStringLiteral("APPDESP"));
    m_description->setTextFormat(Qt::PlainText);
    m_description->setText(QStringLiteral("  ") + shownAmpersands(info.fileDescription));
    m_description->adjustSize();

    m_account = new QLabel(m_titleStrip);
    m_account->setObjectName(QStringLiteral("IMG_ACCOUNT"));
    m_account->setFixedSize(tw(480), tw(480));
    m_account->setAlignment(Qt::AlignCenter);
    m_account->setPixmap(resourcePicture(QStringLiteral(":/pictures/account.png")));
    // Mouse tracking delivers move events without a pressed button, so hovering refreshes the
    // administrator tooltip.
    m_account->setMouseTracking(true);
    m_account->installEventFilter(this);
}

void AboutWindow::arrangeTitleStrip()
{
    // Pixel sizes are multiplied by kTwipsPerPixel so that all the arithmetic below stays in the
    // units of the layout constants.
    const double stripHeight = m_titleStrip->height() * kTwipsPerPixel;
    const double pictureHeight = m_picture->height() * kTwipsPerPixel;
    // Centres the picture vertically. With a strip height of 795 and a picture of 615, the top is
    // 795/2 - 615/2 = 90, and the picture sits 200 units in from the left.
    m_picture->move(tw(200), tw(stripHeight / 2 - pictureHeight / 2));
    // Aligns the account icon to the right with a 300-unit margin: its left edge is the window
    // width minus the icon width minus 300. It is centred vertically like the picture.
    m_account->move(tw(width() * kTwipsPerPixel - (m_account->width() * kTwipsPerPixel + 300)),
                    tw(stripHeight / 2 - m_account->height() * kTwipsPerPixel / 2));
    // The title starts 100 units right of the picture, about 200 + 615 + 100 = 915. Its top is a
    // quarter of the strip height minus a quarter of the title height, which keeps it in the upper
    // part of the strip.
    const double titleLeft = 200 + m_picture->width() * kTwipsPerPixel + 100;
    const double titleTop = stripHeight / 4 - m_title->height() * kTwipsPerPixel / 4;
    m_title->move(tw(titleLeft), tw(titleTop));
    // The description sits directly under the title, at the same left edge.
    m_description->move(tw(titleLeft), tw(titleTop + m_title->height() * kTwipsPerPixel));
}

QLabel *AboutWindow::addHeading(QWidget *panel, const QString &text, double x, double y, double w, double h,
                                const QString &style, Qt::Alignment align)
{
    auto *heading = new QLabel(text, panel);
    heading->setTextFormat(Qt::PlainText);
    heading->setStyleSheet(style);
    heading->setAlignment(align);
    // Headings get a fixed box. The alignment places the text inside that box, left and vertically
    // centred by default.
    heading->setGeometry(twRect(x, y, w, h));
    return heading;
}

QLabel *AboutWindow::addValue(QWidget *panel, const char *name, const QString &text, double x, double y,
                              const QString &style)
{
    // Values size themselves to their text through adjustSize and are only moved afterwards. The
    // style sheet is applied before sizing, so bold text is measured as bold.
    auto *value = new QLabel(panel);
    value->setObjectName(QLatin1String(name));
    // Shown as it stands: an ampersand in a company name is part of the name.
    value->setTextFormat(Qt::PlainText);
    value->setText(text);
    if (!style.isEmpty())
        value->setStyleSheet(style);
    value->adjustSize();
    value->move(tw(x), tw(y));
    return value;
}

void AboutWindow::buildInformationPanel(const AboutInfo &info)
{
    m_info = new QWidget(this);
    m_info->setObjectName(QStringLiteral("PIC_APPSINFO"));
    m_info->setGeometry(twRect(0, kStripHeight, kPanelWidth, kPanelHeight));

    addHeading(m_info, QStringLiteral(" Our Product Info"), 0, 0, kPanelWidth, 255, kOrange);
    const struct
    {
        const char *heading;
        double y;
    } rows[] = {{" Product Name", 240},      {" Build Date", 720},        {" Company", 1200},
                {" Comments", 1680},         {" Development Code", 2160}, {" Copyrights & Trademark", 2640},
                {" Application Path", 3120}, {" Attribution", 3600}};
    // Each field heading sits 480 units below the one before, and each value 240 below its
    // heading. For example, Build Date is at 720 and its value at 960.
    for (const auto &row : rows)
        addHeading(m_info, QLatin1String(row.heading), 0, row.y, kPanelWidth, 210, kPeach);
    // Shares the first row with Product Name, right-aligned in a box from 4200 to 8805.
    addHeading(m_info, QStringLiteral("Product Version"), 4200, 240, 4605, 210, kPeach,
               Qt::AlignRight | Qt::AlignVCenter);

    addValue(m_info, "APPPRODUCT", info.productName, 120, 480);
    QLabel *version = addValue(m_info, "APPVERSION", QStringLiteral("Version ") + info.version, 4680, 480);
    // Right-aligned under its heading, which ends at 8805.
    version->setAlignment(Qt::AlignRight | Qt::AlignTop);
    // Widens the value to run from 4680 to the heading's end at 8805 so that the two right edges
    // line up. The height set by adjustSize is kept.
    version->setGeometry(tw(4680), tw(480), tw(8805 - 4680), version->height());
    addValue(m_info, "LBL_COMDATE", buildDateText(), 120, 960);
    addValue(m_info, "APPCOMPANY", info.companyName, 120, 1440);
    addValue(m_info, "APPCOMMENTS", shownAmpersands(info.comments), 120, 1920);
    // Shows legalTrademarks under the Development Code heading. The same value appears again after
    // " @ " on the next row.
    addValue(m_info, "APPDEV", info.legalTrademarks, 120, 2400);
    addValue(m_info, "APPCOPYTRADE", info.legalCopyright + QStringLiteral(" @ ") + info.legalTrademarks, 120,
             2880);
    // Kept in a member so that eventFilter can read its text and open the folder it names.
    m_path =
        addValue(m_info, "LBL_PATHRUN", info.executablePath, 120, 3360, QStringLiteral("color:#0000FF;"));
    addValue(m_info, "LBL_ATTRIBUTION", attributionText(), 120, 3840);

    addHeading(m_info, QStringLiteral(" Our Website"), 0, 4080, 2745, 210, kLilac);
    addHeading(m_info, QStringLiteral("Our BlogSite"), 2640, 4080, 7380, 210, kLilac);
    m_website = addValue(m_info, "LBL_WEBCORVANE", linkText(Link::Website), 75, 4365,
                         QStringLiteral("color:#0000FF;font-weight:bold;"));
    m_blog = addValue(m_info, "LBL_BLOGCORVANE", linkText(Link::Blog), 2640, 4365,
                      QStringLiteral("color:#FF0000;font-weight:bold;"));
    m_malaysia = addValue(m_info, "LBL_DEVMALAYSIA", QStringLiteral("Developed in Malaysia"), 6600, 4365,
                          QStringLiteral("color:#0000FF;font-weight:bold;"));
    // These four labels act as links. Each gets the what's-this cursor, and eventFilter handles
    // their left clicks.
    for (QLabel *link : {m_path, m_website, m_blog, m_malaysia}) {
        link->setCursor(Qt::WhatsThisCursor);
        link->installEventFilter(this);
    }

    auto *flag = new QLabel(m_info);
    flag->setObjectName(QStringLiteral("IMG_MALAYSIA"));
    flag->setGeometry(twRect(8520, 4365, 330, 210));
    flag->setScaledContents(true);
    flag->setPixmap(resourcePicture(QStringLiteral(":/pictures/flag-my-small.png")));
    flag->setToolTip(QStringLiteral("Keranamu Malaysia."));
}

void AboutWindow::buildTermsPanel()
{
    m_terms = new QWidget(this);
    m_terms->setObjectName(QStringLiteral("PIC_TERMS"));
    m_terms->setGeometry(twRect(0, kStripHeight, kPanelWidth, kPanelHeight));
    addHeading(m_terms, QStringLiteral(" Our Terms :"), 0, 0, 10000, 255, kOrange);

    m_termsText = new QPlainTextEdit(m_terms);
    m_termsText->setObjectName(QStringLiteral("TXT_TERM"));
    m_termsText->setReadOnly(true);
    m_termsText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_termsText->setFont(tahomaFont(9.75));
    m_termsText->setGeometry(twRect(120, 360, 8775, 4095));
}

void AboutWindow::buildButtonBar()
{
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("PIC_BMENU"));
    // Pinned to the bottom of the already placed window and spanning its full width. This is why
    // placeFixedWindow runs first in the constructor.
    bar->setGeometry(0, height() - tw(kBarHeight), width(), tw(kBarHeight));

    // All four buttons share the same size and top; only their left position differs.
    const auto button = [bar](const char *name, const QString &caption, double left) {
        auto *b = new QPushButton(caption, bar);
        b->setObjectName(QLatin1String(name));
        b->setGeometry(twRect(left, 120, 1600, 495));
        return b;
    };
    QPushButton *terms = button("CMD_TERM", QStringLiteral("Terms"), 120);
    QPushButton *about = button("CMD_ABOUT", QStringLiteral("About Info"), 1920);
    m_updater = button("CMD_UPDATEDEL", QStringLiteral("Latest Updater"), 5400);
    m_close = button("CMD_CLOSE", QStringLiteral("Close"), 7200);
    connect(terms, &QPushButton::clicked, this, [this] { showPanel(true); });
    connect(about, &QPushButton::clicked, this, [this] { showPanel(false); });

    // A mouse press opens the server menu instead of pressing the button, so
    // "Latest Updater" itself runs from the keyboard.
    m_serverMenu = new QMenu(this);
    m_serverMenu->setObjectName(QStringLiteral("MNU_SERVER"));
    const QList<UpdaterServer> &servers = updaterServers();
    // Each action captures its own index by value, so the third item calls chooseUpdaterServer(2).
    // An empty server list leaves the menu with no items.
    for (int i = 0; i < servers.size(); ++i) {
        QAction *item = m_serverMenu->addAction(menuCaption(servers.at(i).caption));
        item->setObjectName(QStringLiteral("CMD_CRVNSERVER"));
        connect(item, &QAction::triggered, this, [i] { chooseUpdaterServer(i); });
    }
    // Reached only by keyboard activation, because eventFilter consumes every mouse press on this
    // button.
    connect(m_updater, &QPushButton::clicked, this, [] { latestUpdater(); });
    m_updater->installEventFilter(this);

    // The left press closes at once and a right click opens the credits;
    // the keyboard's click closes too.
    connect(m_close, &QPushButton::clicked, this, &QWidget::close);
    m_close->installEventFilter(this);
}

void AboutWindow::fillTermsText()
{
    // Inserts at the document's end, so each call adds another copy of the terms. The constructor
    // calls it once, on the empty box.
    QTextCursor end(m_termsText->document());
    end.movePosition(QTextCursor::End);
    end.insertText(termsText());
}

void AboutWindow::showPanel(bool terms)
{
    m_terms->setVisible(terms);
    m_info->setVisible(!terms);
}

bool AboutWindow::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    const bool press = type == QEvent::MouseButtonPress;
    const bool release = type == QEvent::MouseButtonRelease;
    // Only press and release events are cast to QMouseEvent. For any other event type, button
    // stays NoButton and the button checks below all fail.
    const Qt::MouseButton button =
        press || release ? static_cast<QMouseEvent *>(event)->button() : Qt::NoButton;

    // On a left click, the press restores the product caption and the release then shows the hint.
    // A right press restores the caption and opens the credits window.
    if (watched == m_picture) {
        if (press) {
            setWindowTitle(productCaption(m_productName));
            if (button == Qt::RightButton)
                showCreditsWindow();
        } else if (release && button == Qt::LeftButton) {
            setWindowTitle(kPictureHint);
        }
    } else if (watched == m_account) {
        // Hovering refreshes the tooltip with a new administrator check, and a left click shows
        // the same text in a message box.
        if (type == QEvent::MouseMove)
            m_account->setToolTip(administratorText(isUserAnAdmin()));
        else if (isLeftClick(watched, event))
            MessageBoxes::information(administratorText(isUserAnAdmin()), this);
    } else if (watched == m_close) {
        // Closing on the press and returning true stops the button's own click, so the window
        // closes before the release. A right click opens the credits on release instead.
        if (press && button == Qt::LeftButton) {
            close();
            return true;
        }
        if (release && button == Qt::RightButton)
            showCreditsWindow();
    } else if (watched == m_updater) {
        // A press with any mouse button pops the server menu at the cursor and is consumed, so the
        // mouse never clicks this button.
        if (press) {
            m_serverMenu->popup(QCursor::pos());
            return true;
        }
    } else if (isLeftClick(watched, event)) {
        if (watched == m_path) {
            // The folder travels to the file manager as one address, so a
            // folder with blanks opens and nothing reaches a command line.
            const QString folder = parentFolderOf(m_path->text());
            // An executable path without '/' gives an empty folder, and then nothing is opened.
            if (!folder.isEmpty())
                Desktop::openPath(folder);
        } else if (watched == m_website) {
            openLink(Link::Website);
        } else if (watched == m_blog) {
            openLink(Link::Blog);
        } else if (watched == m_malaysia) {
            openLink(Link::Encyclopedia);
        }
    }
    // Events not consumed above go on to the base class, so the labels and buttons still receive
    // them.
    return QWidget::eventFilter(watched, event);
}

AboutWindow *showAboutWindow()
{
    // QPointer becomes null once the window is destroyed, so the next call creates a new window
    // instead of using a dangling pointer.
    static QPointer<AboutWindow> window;
    return showSingleWindow(window, [] { return new AboutWindow; });
}

} // namespace tidemark
