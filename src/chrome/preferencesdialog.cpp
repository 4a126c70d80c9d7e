/*
 * Shows one tab per added page and, on OK, applies the pages one after another. accept() stops at
 * the first page whose apply() fails: it brings that tab to the front, warns with the page's
 * reason and keeps the dialog open. Pages before it have already saved; pages after it are not
 * tried.
 */
#include "chrome/preferencesdialog.h"

#include "identity/identity.h"
#include "platform/messageboxes.h"

#include <QDialogButtonBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tidemark {

PreferencesDialog::PreferencesDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DLG_PREFERENCES"));
    setWindowTitle(QStringLiteral("Preferences"));
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("TAB_PAGES"));
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &PreferencesDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &PreferencesDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addWidget(m_buttons);
}

void PreferencesDialog::addPage(PreferencesPage *page)
{
    // A null page or one added before is ignored, so a page never gets a second tab or a second
    // apply on OK.
    if (!page || m_pages.contains(page))
        return;
    m_pages.append(page);
    m_tabs->addTab(page, page->title());
}

void PreferencesDialog::accept()
{
    for (PreferencesPage *page : std::as_const(m_pages)) {
        QString error;
        if (page->apply(&error))
            continue;
        // The failing tab is brought to the front before the warning opens, so the box comes up
        // over the page it is about.
        m_tabs->setCurrentWidget(page);
        MessageRequest request;
        request.title = identity::applicationTitle();
        request.text = QStringLiteral("The preferences of \"") + page->title() +
                       QStringLiteral("\" were not saved.\n\nReason: ") +
                       (error.isEmpty() ? QStringLiteral("unknown") : error);
        request.icon = MessageIcon::Warning;
        request.parent = this;
        MessageBoxes::show(request);
        return;
    }
    // QDialog::accept() is reached only when every page has applied.
    QDialog::accept();
}

} // namespace tidemark
