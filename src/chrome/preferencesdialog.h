// One dialog for every setting of ours beyond the original layout: each
// concern adds a page, and OK applies them all.
#pragma once

#include <QDialog>
#include <QList>
#include <QString>
#include <QWidget>

class QTabWidget;

namespace tidemark {

class PreferencesPage : public QWidget
{
public:
    using QWidget::QWidget;
    virtual QString title() const = 0;
    // Saves what the page shows; on failure error says why and nothing the
    // user typed is lost.
    virtual bool apply(QString *error) = 0;
};

class PreferencesDialog : public QDialog
{
    Q_OBJECT
public:
    explicit PreferencesDialog(QWidget *parent = nullptr);

    // The dialog takes the page and shows it under its title.
    void addPage(PreferencesPage *page);
    QList<PreferencesPage *> pages() const { return m_pages; }

    // OK: applies every page; when one fails, says so and stays open.
    void accept() override;

private:
    QTabWidget *m_tabs = nullptr;
    QList<PreferencesPage *> m_pages;
};

} // namespace tidemark
