/*
 * Builds a framed panel that edits the four feed addresses and lets the user drag it around inside
 * its parent. It starts hidden and creates its child widgets only the first time showPanel() runs.
 * changeServer() writes all four boxes to the settings in one write, then on success hides the
 * panel and signals addressesSaved. The drag handle's mouse events reach the panel's eventFilter,
 * which moves the whole frame.
 */
#include "chrome/serverpanel.h"

#include "calendar/views/calendarstyle.h"
#include "identity/identity.h"
#include "platform/messageboxes.h"
#include "settings/settingsfile.h"
#include "ui/fonts.h"
#include "ui/twips.h"

#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

namespace tidemark {

namespace {

// Plain text format makes a caption show literally, even if it looks like rich text.
QLabel *plainLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// In news-type order, the order of the settings keys.
constexpr const char *kBoxNames[kNewsTypes] = {"TXT_FFURL", "TXT_EEURL", "TXT_MMURL", "TXT_CCURL"};

} // namespace

ServerPanel::ServerPanel(Settings &settings, QWidget *parent) : QFrame(parent), m_settings(settings)
{
    setObjectName(QStringLiteral("PIC_ADDMANUAL"));
    setFrameShape(QFrame::Box);
    setFrameShadow(QFrame::Plain);
    setLineWidth(1);
    // Position and size are given in twips; twRect turns them into the pixel rectangle inside the
    // parent.
    setGeometry(twRect(2880, 3600, 5415, 3975));
    fillWidget(this, palette().color(QPalette::Base), Qt::black);
    hide();
}

void ServerPanel::showPanel()
{
    // Its boxes are filled from the settings the first time it opens, and
    // keep what the user typed from then on.
    if (!m_dragHandle)
        buildContents();
    show();
    raise();
}

void ServerPanel::buildContents()
{
    // Positions inside the panel count from inside its border.
    auto *inside = new QWidget(this);
    const int border = frameWidth();
    // The inner widget is inset by the frame width on each side, so the children never paint over
    // the one-pixel border.
    inside->setGeometry(rect().adjusted(border, border, -border, -border));

    m_dragHandle = plainLabel(QStringLiteral("Click Drag and Move"), inside);
    m_dragHandle->setObjectName(QStringLiteral("LBL_MOVEME6"));
    m_dragHandle->setAlignment(Qt::AlignCenter);
    m_dragHandle->setGeometry(twRect(0, 0, 5415, 255));
    m_dragHandle->setCursor(Qt::SizeAllCursor);
    fillWidget(m_dragHandle, QColor::fromRgb(0x0000FF), Qt::white);
    m_dragHandle->installEventFilter(this);

    auto *title = plainLabel(QStringLiteral(" Set Server XML ForexFactory"), inside);
    title->setObjectName(QStringLiteral("LBL_SERVERTITLE"));
    title->setFont(arialFont(8.25, true));
    title->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    title->setGeometry(twRect(0, 240, 5490, 210));
    fillWidget(title, QColor::fromRgb(0xFF8000), Qt::white);

    // The boxes show what is saved, so that "Change Server" never writes the
    // defaults over a user's own addresses unasked.
    const double rows[kNewsTypes] = {600, 1080, 1560, 2040};
    for (int i = 0; i < kNewsTypes; ++i) {
        auto *caption = plainLabel(QLatin1String(kNewsTypeCaptions[i]), inside);
        caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        caption->setGeometry(twRect(120, rows[i], 1000, 210));

        QString saved = m_settings.feedAddress(i);
        // An address that is empty in the settings shows the default of its news type, and "Change
        // Server" then saves that default.
        if (saved.isEmpty())
            saved = defaultFeedAddress(i);
        m_addresses[i] = new QLineEdit(saved, inside);
        m_addresses[i]->setObjectName(QLatin1String(kBoxNames[i]));
        m_addresses[i]->setGeometry(twRect(1200, rows[i], 4000, 315));
        // Cursor at 0 keeps the start of a long address in view rather than its end.
        m_addresses[i]->setCursorPosition(0);
    }

    auto *save = new QPushButton(QStringLiteral("Change Server"), inside);
    save->setObjectName(QStringLiteral("CMD_ADDLSYMBOL"));
    save->setGeometry(twRect(360, 2520, 4695, 495));
    connect(save, &QPushButton::clicked, this, &ServerPanel::changeServer);

    auto *close = new QPushButton(QStringLiteral("Close"), inside);
    close->setObjectName(QStringLiteral("CMD_OKADD"));
    close->setGeometry(twRect(360, 3120, 4695, 495));
    // Close only hides the panel, so the widgets and any unsaved text stay for the next
    // showPanel().
    connect(close, &QPushButton::clicked, this, &QWidget::hide);
}

void ServerPanel::changeServer()
{
    // The four addresses in one replacement of the file.
    QList<QPair<Settings::Key, QString>> values;
    for (int i = 0; i < kNewsTypes; ++i)
        values.append({Settings::addressKey(i), m_addresses[i]->text()});
    // All four keys go into one set() call, so either every address is written or, on failure, the
    // file stays unchanged.
    const FileWriteResult saved = m_settings.set(values);
    if (!saved) {
        // The panel stays open with the user's text, ready for another try.
        MessageRequest request;
        request.title = identity::applicationTitle();
        request.text = QStringLiteral("The feed addresses were not saved in the settings file\n") +
                       m_settings.file() + QStringLiteral("\n\nReason: ") + saved.reason +
                       QStringLiteral("\n\nThe file was left as it was.");
        request.icon = MessageIcon::Warning;
        // The message box takes the top-level window as its parent, not the panel about to be
        // hidden.
        request.parent = window();
        MessageBoxes::show(request);
        return;
    }
    // The information box comes first; the panel hides and addressesSaved is sent only after that
    // box is dismissed.
    MessageBoxes::information(QStringLiteral("XML URL success saved"), window());
    hide();
    Q_EMIT addressesSaved();
}

void ServerPanel::moveComponentSection(QWidget *control, double xOffset, double yOffset)
{
    if (!control)
        return;
    // The vertical and horizontal moves are done one after the other, each adding an offset that
    // tw turns from twips into pixels; a null control is ignored.
    control->move(control->x(), control->y() + tw(yOffset));
    control->move(control->x() + tw(xOffset), control->y());
}

bool ServerPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_dragHandle) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            // A press of any mouse button on the handle starts a drag, and any release ends it.
            m_dragging = true;
            break;
        case QEvent::MouseButtonRelease:
            m_dragging = false;
            break;
        case QEvent::MouseMove:
            if (m_dragging) {
                // The handle's top-left corner follows the pointer; nothing
                // bounds the panel.
                const QPointF at = static_cast<QMouseEvent *>(event)->position();
                // The pointer position is relative to the handle, so a pointer at (30, 5) in
                // pixels becomes twips here and is turned back by tw, which moves the panel about
                // 30 px right and 5 px down.
                moveComponentSection(this, at.x() * kTwipsPerPixel, at.y() * kTwipsPerPixel);
            }
            break;
        default:
            break;
        }
    }
    // The event is always passed on to the base filter, which leaves the handle's own handling of
    // it to Qt.
    return QFrame::eventFilter(watched, event);
}

} // namespace tidemark
