// One dialog for the program's own settings: each area of the program adds a
// page, and OK applies them all.
#pragma once

#include <QDialog>
#include <QList>
#include <QString>
#include <QWidget>

class QDialogButtonBox;
class QTabWidget;

namespace tidemark {

class PreferencesPage : public QWidget
{
public:
    using QWidget::QWidget;
    virtual QString title() const = 0;
    // Saves what the page shows; false with the reason when it cannot.
    virtual bool apply(QString *error) = 0;
};

class PreferencesDialog : public QDialog
{
    Q_OBJECT
public:
    explicit PreferencesDialog(QWidget *parent = nullptr);

    // The dialog takes the page over; pages show in the order they are added.
    void addPage(PreferencesPage *page);
    QList<PreferencesPage *> pages() const { return m_pages; }

    // OK: applies every page in order. A page that fails is shown, the
    // reason is told, and the dialog stays open.
    void accept() override;

private:
    QTabWidget *m_tabs = nullptr;
    QDialogButtonBox *m_buttons = nullptr;
    QList<PreferencesPage *> m_pages;
};

} // namespace tidemark
