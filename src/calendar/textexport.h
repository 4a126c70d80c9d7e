// Export of the shown event list to a dated, tab-separated text file.
#pragma once

#include <QDate>
#include <QList>
#include <QString>

class QWidget;

namespace tidemark {

// One row of the list as shown, with its texts as the event table holds them
// ("&" doubled); the export writes them with single ampersands.
struct ExportRow
{
    QString time;    // the row's converted date and time
    QString country; // the row's country text
    QString impact;  // the impact of the row's event
    QString title;   // the row's title
};

struct ExportOutcome
{
    bool ok = false;
    QString path;   // the file written, or the one that could not be
    QString reason; // why not, when !ok
};

// "DD-MM-YYYY-<selectedCountry>.txt"; separators in the selection become "_"
// so the name always stays inside the export folder.
QString exportFileName(const QDate &today, const QString &selectedCountry);

// The file's text: four header lines, then one line per row, each ending in
// CR LF.
QString formatTextEvents(const QList<ExportRow> &rows, const QString &newsTypeCaption);

// Writes the rows to <writable folder>/Calendar/<exportFileName(today)>,
// today being the local date of Clock. The file is replaced whole or left as
// it was (written aside, then renamed), in the system code page.
ExportOutcome writeTextEvents(const QList<ExportRow> &rows, const QString &selectedCountry,
                              const QString &newsTypeCaption);

// writeTextEvents, then opens the file with the desktop; when it could not be
// written, one warning box names the path and the reason and nothing is opened.
bool exportTextEvents(const QList<ExportRow> &rows, const QString &selectedCountry,
                      const QString &newsTypeCaption, QWidget *dialogParent = nullptr);

// True when something of that name exists: with folderTest folders and
// ordinary files alike, without it ordinary files only (not folders, not
// hidden files). A name with wildcards (* ? [) is true when anything matches.
bool pathExists(const QString &path, bool folderTest);

// Asks the desktop to open a document, folder or web address; the target is
// handed over whole, never pasted into a command line.
bool openWithShell(const QString &target);

} // namespace tidemark
