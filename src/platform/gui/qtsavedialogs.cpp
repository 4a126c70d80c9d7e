/*
 * Backs SaveDialogs with a modal QFileDialog in save mode. It returns the chosen path, or empty
 * text when the user cancels or picks nothing.
 */
#include "platform/gui/qtsavedialogs.h"

#include "platform/savedialogs.h"

#include <QFileDialog>

namespace tidemark {

void installQtSaveDialogs()
{
    SaveDialogs::setHandler([](const SaveRequest &r) {
        QFileDialog dialog(r.parent, r.title, r.suggestedPath, r.filter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        // The suffix is added only when the typed name has none.
        dialog.setDefaultSuffix(r.defaultSuffix);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return QString();
        return dialog.selectedFiles().constFirst();
    });
}

} // namespace tidemark
