#include "chrome/preferencesdialog.h"

#include "identity/identity.h"
#include "platform/messageboxes.h"

#include <QDialogButtonBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tidemark {

PreferencesDialog::PreferencesDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("PREFERENCES"));
    setWindowTitle(QStringLiteral("Preferences"));
    m_tabs = new QTabWidget(this);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &PreferencesDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &PreferencesDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addWidget(buttons);
}

void PreferencesDialog::addPage(PreferencesPage *page)
{
    m_pages.append(page);
    m_tabs->addTab(page, page->title());
}

void PreferencesDialog::accept()
{
    QStringList failures;
    for (PreferencesPage *page : std::as_const(m_pages)) {
        QString error;
        if (!page->apply(&error))
            failures.append(page->title() + QStringLiteral(": ") + error);
    }
    if (!failures.isEmpty()) {
        MessageRequest request;
        request.title = identity::applicationTitle();
        request.text =
            QStringLiteral("Some preferences were not saved.\n\n") + failures.join(QLatin1Char('\n'));
        request.icon = MessageIcon::Warning;
        request.parent = this;
        MessageBoxes::show(request);
        return;
    }
    QDialog::accept();
}

} // namespace tidemark
