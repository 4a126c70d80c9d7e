/*
 * Builds the strip under the banner from plain widgets: a grey canvas, a title strip, a clock
 * label, and two picture labels that act as buttons, plus a popup menu. Clicks on the three labels
 * reach the bar through its event filter. Menu items are wired in the constructor to the shortcut
 * switches, the export and preferences signals, the updater and the About window. A one-second
 * timer drives tick(), and arrangeMenuBar() runs again on every resize, on a flip and at the first
 * showing.
 */
#include "menubar/appmenubar.h"

#include "about/aboutwindow.h"
#include "identity/identity.h"
#include "menubar/programshortcuts.h"
#include "menubar/uptime.h"
#include "platform/clock.h"
#include "platform/messageboxes.h"
#include "text/clockformat.h"
#include "ui/fonts.h"
#include "ui/resources.h"
#include "ui/twips.h"
#include "ui/widgetkit.h"
#include "updater/updatefiles.h"
#include "updater/updateflow.h"

#include <QAction>
#include <QCursor>
#include <QLabel>
#include <QMenu>
#include <QTimer>
#include <functional>

namespace tidemark {

namespace {

// Layout sizes here are twips: tw() turns them into pixels, and kTwipsPerPixel turns pixel sizes
// back, so the arithmetic in arrangeMenuBar() stays in twips.
constexpr double kWidth = 9810;
constexpr double kHeight = 720;
constexpr double kCanvasHeight = 735;
constexpr double kStripHeight = 255;
constexpr double kButtonSize = 480;
constexpr double kButtonTop = 240;

// The clock's tooltip and the box that a click on the clock opens both use this, so they always
// show the same text.
QString uptimeReport()
{
    return QStringLiteral("This computer been online for : ") + getUptimeText();
}

// A QLabel has no click signal, so a click does nothing until the caller installs the bar as the
// label's event filter.
QLabel *pictureButton(QWidget *parent, const char *name, const QString &picture, const QString &toolTip)
{
    auto *button = new QLabel(parent);
    button->setObjectName(QLatin1String(name));
    button->setFixedSize(tw(kButtonSize), tw(kButtonSize));
    button->setAlignment(Qt::AlignCenter);
    button->setPixmap(resourcePicture(picture));
    button->setToolTip(toolTip);
    return button;
}

} // namespace

AppMenuBar::AppMenuBar(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CTL_SHORTCUTURL"));
    resize(tw(kWidth), tw(kHeight));

    m_canvas = new QWidget(this);
    m_canvas->setObjectName(QStringLiteral("PIC_CANVAS"));
    m_canvas->setAutoFillBackground(true);
    QPalette canvasPalette = m_canvas->palette();
    canvasPalette.setColor(QPalette::Window, QColor(0xE0, 0xE0, 0xE0));
    m_canvas->setPalette(canvasPalette);

    m_strip = new QLabel(m_canvas);
    m_strip->setObjectName(QStringLiteral("CTL_LBL"));
    m_strip->setTextFormat(Qt::PlainText);
    m_strip->setFont(arialFont(8.25, true));
    m_strip->setAutoFillBackground(true);
    QPalette stripPalette = m_strip->palette();
    stripPalette.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
    stripPalette.setColor(QPalette::WindowText, Qt::white);
    m_strip->setPalette(stripPalette);
    m_strip->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    m_clock = new QLabel(m_canvas);
    m_clock->setObjectName(QStringLiteral("LBL_TITLE"));
    m_clock->setTextFormat(Qt::PlainText);
    m_clock->setFont(arialFont());
    // The filter turns a left click on the clock into the uptime box.
    m_clock->installEventFilter(this);

    m_flipButton = pictureButton(m_canvas, "IMG_ETC", QStringLiteral(":/pictures/flip.png"),
                                 QStringLiteral("Left click to flip menu."));
    m_menuButton = pictureButton(m_canvas, "CMD_UPDATEW", QStringLiteral(":/pictures/menu.png"),
                                 QStringLiteral("Apps Menu"));
    // Pictures alone say nothing to a screen reader.
    m_flipButton->setAccessibleName(QStringLiteral("Flip menu"));
    m_menuButton->setAccessibleName(QStringLiteral("Apps Menu"));
    m_flipButton->installEventFilter(this);
    m_menuButton->installEventFilter(this);

    const QString product = identity::productName();
    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("MNU1"));
    // Every check item starts unchecked; refreshMenu() sets the real marks from disk before the
    // menu first shows.
    const auto checkItem = [this](const char *name, const QString &caption) {
        QAction *item = m_menu->addAction(caption);
        item->setObjectName(QLatin1String(name));
        item->setCheckable(true);
        return item;
    };
    m_startMenu = checkItem("CHK_SHOWMENU", QStringLiteral("On Start Menu"));
    m_productMenu = checkItem("CHK_SHOWMENUF", QStringLiteral("On Start Menu (By Product)"));
    m_desktop = checkItem("CHK_SHOWDSK", QStringLiteral("On Desktop"));
    m_menu->addSeparator();
    QAction *exportCalendar = m_menu->addAction(QStringLiteral("Export to calendar (.ics)\u2026"));
    exportCalendar->setObjectName(QStringLiteral("CMD_EXPORTICS"));
    connect(exportCalendar, &QAction::triggered, this, &AppMenuBar::calendarExportRequested);
    QAction *exportReminders =
        m_menu->addAction(QStringLiteral("Export to calendar with reminders (.ics)\u2026"));
    exportReminders->setObjectName(QStringLiteral("CMD_EXPORTICSREMINDERS"));
    connect(exportReminders, &QAction::triggered, this, &AppMenuBar::calendarExportWithRemindersRequested);
    m_menu->addSeparator();
    m_update = m_menu->addAction(menuCaption(QStringLiteral("Get Update : ") + product));
    m_update->setObjectName(QStringLiteral("CMD_UPDATE"));
    QAction *manual = m_menu->addAction(menuCaption(QStringLiteral("Download : ") + product));
    manual->setObjectName(QStringLiteral("CMD_MANUALU"));
    m_menu->addSeparator();
    m_preferences = m_menu->addAction(QStringLiteral("Preferences\u2026"));
    m_preferences->setObjectName(QStringLiteral("CMD_PREFERENCES"));
    m_preferences->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));
    m_preferences->setShortcutContext(Qt::WindowShortcut);
    // The action is also added to the bar itself, so Ctrl+, still fires while the menu is closed.
    addAction(m_preferences);
    connect(m_preferences, &QAction::triggered, this, &AppMenuBar::preferencesRequested);
    QAction *about = m_menu->addAction(menuCaption(QStringLiteral("About ") + product));
    about->setObjectName(QStringLiteral("CMD_ABOUT"));

    // The mark always shows what the disk holds after the click, whether or
    // not the change went through.
    // A launcher that could not be written says why, as an export does.
    const auto toggled = [](QAction *mark, const std::function<bool(QString *)> &toggle) {
        // The switches hand error only to the launcher write, so removing a shortcut never opens
        // the warning box.
        QString error;
        mark->setChecked(toggle(&error));
        if (!error.isEmpty())
            MessageBoxes::show({identity::applicationTitle(),
                                QStringLiteral("The launcher could not be saved.\n\nReason: ") + error,
                                MessageIcon::Warning, MessageButtons::Ok});
    };
    connect(m_startMenu, &QAction::triggered, this, [this, toggled] {
        toggled(m_startMenu,
                [](QString *error) { return toggleShortcut(getSpecialFolderPath(CSIDL_STARTMENU), error); });
    });
    connect(m_desktop, &QAction::triggered, this, [this, toggled] {
        toggled(m_desktop, [](QString *error) {
            return toggleShortcut(getSpecialFolderPath(CSIDL_DESKTOPDIRECTORY), error);
        });
    });
    // toggleProductShortcut() works out its own folder. When the Programs folder is unknown it
    // returns false and sets no error, which clears the mark without a message.
    connect(m_productMenu, &QAction::triggered, this,
            [this, toggled] { toggled(m_productMenu, &toggleProductShortcut); });
    // The update item and the download item start the same update flow. refreshMenu() hides only
    // the first when no updater is present, so downloading stays reachable.
    connect(m_update, &QAction::triggered, this, [] { startUpdate(); });
    connect(manual, &QAction::triggered, this, [] { startUpdate(); });
    connect(about, &QAction::triggered, this, [] { showAboutWindow(); });
    // The marks are read again on each opening, so a shortcut added or deleted outside the program
    // shows correctly the next time.
    connect(m_menu, &QMenu::aboutToShow, this, &AppMenuBar::refreshMenu);

    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("TMR_TIME"));
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, &AppMenuBar::tick);
    m_timer->start();

    m_strip->setText(QStringLiteral(" [Menu] - ") + product);
    arrangeMenuBar();
    // Ticking here gives the clock its text and size before the timer first fires, a second later.
    tick();
}

QSize AppMenuBar::sizeHint() const
{
    return QSize(tw(kWidth), tw(kHeight));
}

void AppMenuBar::arrangeMenuBar()
{
    // Example with 480-twip buttons and the default 9810-twip width. Unflipped, the flip button
    // sits at 150, the clock at 150 + 480 + 50 = 680, and the menu button at 9810 − (480 + 200) =
    // 9130. The clock's top is about (240 + 480) / 2 = 360. Flipping mirrors the buttons and puts
    // the clock after the menu button instead.
    const double width = this->width() * kTwipsPerPixel;
    m_canvas->setGeometry(0, 0, this->width(), tw(kCanvasHeight));
    m_strip->setGeometry(0, 0, this->width(), tw(kStripHeight));

    const double menuWidth = m_menuButton->width() * kTwipsPerPixel;
    const double flipWidth = m_flipButton->width() * kTwipsPerPixel;
    const double clockTop = (kButtonTop + m_menuButton->height() * kTwipsPerPixel) / 2;
    double menuLeft;
    double flipLeft;
    double clockLeft;
    if (m_flipped) {
        menuLeft = 150;
        flipLeft = width - (flipWidth + 200);
        clockLeft = menuLeft + menuWidth + 50;
    } else {
        menuLeft = width - (menuWidth + 200);
        flipLeft = 150;
        clockLeft = flipLeft + flipWidth + 50;
    }
    m_menuButton->move(tw(menuLeft), tw(kButtonTop));
    m_flipButton->move(tw(flipLeft), tw(kButtonTop));
    m_clock->move(tw(clockLeft), tw(clockTop));
}

void AppMenuBar::flip()
{
    m_flipped = !m_flipped;
    arrangeMenuBar();
}

void AppMenuBar::refreshMenu()
{
    // A mark is set when any of the program's shortcut names is in that folder, including one
    // under the product name or the application title.
    m_update->setVisible(updaterIsPresent());
    m_desktop->setChecked(shortcutExists(getSpecialFolderPath(CSIDL_DESKTOPDIRECTORY)));
    m_startMenu->setChecked(shortcutExists(getSpecialFolderPath(CSIDL_STARTMENU)));
    m_productMenu->setChecked(shortcutExists(productMenuFolder()));
}

void AppMenuBar::tick()
{
    m_clock->setText(QStringLiteral("Today is : ") + clockText(Clock::localNow()));
    // The label is moved but never given a width, so it is resized to each new text; a longer
    // reading would be cut off otherwise.
    m_clock->adjustSize();
    m_clock->setToolTip(uptimeReport());
}

void AppMenuBar::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Only the first showing does this work. It lays out at the real size, drops any flip made
    // before the bar appeared, reads the marks and ticks once. Later showings keep the user's
    // flip.
    if (!m_shownOnce) {
        m_shownOnce = true;
        m_flipped = false;
        arrangeMenuBar();
        refreshMenu();
        tick();
    }
}

void AppMenuBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    arrangeMenuBar();
}

bool AppMenuBar::eventFilter(QObject *watched, QEvent *event)
{
    // The event is then passed to the base filter, which lets the click go on to the label.
    if (isLeftClick(watched, event)) {
        if (watched == m_flipButton)
            flip();
        else if (watched == m_menuButton)
            m_menu->popup(QCursor::pos());
        else if (watched == m_clock)
            MessageBoxes::information(uptimeReport(), this);
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace tidemark
