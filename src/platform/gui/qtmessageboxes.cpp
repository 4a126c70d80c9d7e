/*
 * Backs MessageBoxes with one modal QMessageBox per request. It keeps a stack of the boxes whose
 * exec loops are running, so endOpenMessageBoxes can reject them from the innermost outward.
 */
#include "platform/gui/qtmessageboxes.h"

#include "platform/messageboxes.h"

#include <QList>
#include <QMessageBox>
#include <QPointer>

namespace tidemark {

namespace {
// The boxes whose own event loops run now, innermost last.
QList<QPointer<QMessageBox>> &openBoxes()
{
    // A QPointer entry becomes null if its box is destroyed while listed, and endOpenMessageBoxes
    // skips those entries.
    static QList<QPointer<QMessageBox>> boxes;
    return boxes;
}
} // namespace

void installQtMessageBoxes()
{
    MessageBoxes::setHandler([](const MessageRequest &r) {
        QMessageBox box(r.parent);
        box.setWindowTitle(r.title);
        // Texts may carry feed or file-system text: never interpret them as markup.
        box.setTextFormat(Qt::PlainText);
        box.setText(r.text);
        switch (r.icon) {
        case MessageIcon::None:
            box.setIcon(QMessageBox::NoIcon);
            break;
        case MessageIcon::Information:
            box.setIcon(QMessageBox::Information);
            break;
        case MessageIcon::Warning:
            box.setIcon(QMessageBox::Warning);
            break;
        case MessageIcon::Critical:
            box.setIcon(QMessageBox::Critical);
            break;
        case MessageIcon::Question:
            box.setIcon(QMessageBox::Question);
            break;
        }
        if (r.buttons == MessageButtons::YesNo) {
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            // Yes is preselected, so pressing Enter answers Yes.
            box.setDefaultButton(QMessageBox::Yes);
        } else {
            box.setStandardButtons(QMessageBox::Ok);
        }
        // The box lives on this lambda's stack, so it is listed only while its exec runs. A box
        // opened from inside another box's loop sits above it.
        openBoxes().append(&box);
        const int result = box.exec();
        openBoxes().removeAll(&box);
        switch (result) {
        case QMessageBox::Yes:
            return MessageAnswer::Yes;
        case QMessageBox::No:
            return MessageAnswer::No;
        case QMessageBox::Ok:
            return MessageAnswer::Ok;
        default:
            // Any result other than the three buttons maps to No for a Yes/No box and to Ok
            // otherwise.
            return r.buttons == MessageButtons::YesNo ? MessageAnswer::No : MessageAnswer::Ok;
        }
    });
}

void endOpenMessageBoxes()
{
    // Innermost first; each box then returns as if closed without an answer.
    const QList<QPointer<QMessageBox>> boxes = openBoxes();
    for (auto it = boxes.crbegin(); it != boxes.crend(); ++it) {
        if (*it)
            (*it)->reject();
    }
}

} // namespace tidemark
