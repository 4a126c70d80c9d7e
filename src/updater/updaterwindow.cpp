/*
 * Builds the fixed-size updater window and runs Load from the constructor, so creating the window
 * is what starts the updater or its download. All three DownloadControl signals end in showStatus.
 * That method keeps the full text in m_status and shows a copy cut to the window's width, with the
 * whole text in a tooltip when anything was cut.
 */
#include "updater/updaterwindow.h"

#include "identity/identity.h"
#include "platform/desktop.h"
#include "platform/programexit.h"
#include "ui/resources.h"
#include "ui/screenplacement.h"
#include "ui/twips.h"
#include "ui/windowicons.h"
#include "updater/downloadcontrol.h"
#include "updater/updatefiles.h"
#include "updater/updaterservers.h"

#include <QDir>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QScreen>

namespace tidemark {

UpdaterWindow::UpdaterWindow(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
{
    initResources();
    setObjectName(QStringLiteral("DL_UPDATER"));
    setFixedSize(tw(7635), tw(765));

    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Picture1"));
    panel->setGeometry(twRect(0, 0, 7635, 735));
    panel->setAutoFillBackground(true);
    // The panel fills its own background white; the label on it is translucent so the white shows
    // through.
    QPalette white = panel->palette();
    white.setColor(QPalette::Window, QColor(0xFF, 0xFF, 0xFF));
    panel->setPalette(white);

    auto *picture = new QLabel(panel);
    picture->setObjectName(QStringLiteral("Image2"));
    picture->setGeometry(twRect(240, 120, 480, 480));
    picture->setPixmap(resourcePicture(QStringLiteral(":/pictures/updater.png")));

    m_label = new QLabel(panel);
    m_label->setObjectName(QStringLiteral("LBL_UPDATE"));
    // Error texts carry server answers and paths: never markup.
    m_label->setTextFormat(Qt::PlainText);
    m_label->setAttribute(Qt::WA_TranslucentBackground);
    m_label->move(tw(840), tw(240));
    // The status is set before DownloadControl exists, so the label has text and a size from the
    // start.
    showStatus(QStringLiteral(" Waiting server response..."));

    m_download = new DownloadControl(this);
    m_download->setObjectName(QStringLiteral("CTL_DOWNUPDATE1"));
    connect(m_download, &DownloadControl::downloadProgress, this, &UpdaterWindow::showStatus);
    connect(m_download, &DownloadControl::downloadError, this,
            [this](const QString &, const QString &reason) {
                showStatus(QStringLiteral("Sorry server returned error..\n") + reason);
            });
    connect(m_download, &DownloadControl::downloadComplete, this,
            [this](qint32, const QString &) { showStatus(QStringLiteral("Completed..")); });

    placeOnScreen(this);
    // Load runs last, once the label and the signal connections are in place, because it may begin
    // a download at once.
    Load();
}

void UpdaterWindow::Load()
{
    setWindowIcons(this, QStringLiteral("SETICO"), true);
    setWindowTitle(identity::applicationTitle() + QStringLiteral(" ~ Update"));

    // Taken before the presence check: a trusted match under any case, else the plain download
    // target.
    const QString updater = updaterPath();
    if (updaterIsPresent()) {
        // The user's own updater: started as it is, no signature asked for.
        if (Desktop::start(StartRequest{updater, {}, {}, true})) {
            ProgramExit::now();
            return;
        }
        // A failed start leaves the window open with the reason, and no download follows.
        showStatus(
            QStringLiteral("The updater %1 could not be started.").arg(QDir::toNativeSeparators(updater)));
        return;
    }
    // A server chosen from the menu holds for the rest of the process; only an empty choice gets
    // the fallback.
    if (updaterServerUrl().isEmpty())
        setUpdaterServerUrl(fallbackUpdaterUrl());
    // The folder may not exist yet; the result of mkpath is not checked.
    QDir().mkpath(updaterFolder());
    // One that may not be started would otherwise keep the name.
    removeUntrustedUpdaters();
    m_download->beginDownload(updaterServerUrl(), updater);
}

void UpdaterWindow::showStatus(const QString &text)
{
    // Two lines fit the window; a long reason (a server's answer, a path) is
    // cut to the width shown and given whole in the tooltip.
    const int room = width() - m_label->x() - tw(120);
    const QFontMetrics metrics(m_label->font());
    QStringList lines = text.split(QLatin1Char('\n'));
    bool cut = false;
    // Each line is cut in its middle on its own, so a long path keeps both its start and its file
    // name.
    for (QString &line : lines) {
        const QString shown = metrics.elidedText(line, Qt::ElideMiddle, room);
        cut = cut || shown != line;
        line = shown;
    }
    // m_status keeps the uncut text for statusText().
    m_status = text;
    m_label->setText(lines.join(QLatin1Char('\n')));
    QString tip;
    if (cut) // markup in a tooltip is only ever ours: the text itself is escaped
        tip = QStringLiteral("<qt>") +
              text.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>")) +
              QStringLiteral("</qt>");
    // An empty tooltip, used when nothing was cut, clears the one a longer earlier status left.
    m_label->setToolTip(tip);
    // The label sits in no layout, so it has to be resized to fit each new text.
    m_label->adjustSize();
}

} // namespace tidemark
