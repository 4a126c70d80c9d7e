// The texts of the About, donation and credits windows, and the program
// identity the About window shows.
#pragma once

#include <QDate>
#include <QLocale>
#include <QString>

namespace tidemark {

// The terms of use: "License", "Disclaimer" and "Feedback", each under a
// 61-character rule, paragraphs apart by an empty line, no final line break.
QString termsText();

// The donation appeal: five paragraphs, each followed by an empty line, and
// the closing line without a line break.
QString donationText();

enum class CreditLanguage { English, Malay };

struct CreditTexts
{
    QString windowCaption; // the window's caption
    QString header;        // LBL_HEADER, the greeting
    QString credit;        // LBL_CREDIT, three paragraphs
    QString exitCaption;   // CMD_EXIT
};
CreditTexts creditTexts(CreditLanguage language);

// The years line: today's date as dd/MM/yyyy with the locale's separator and
// the years since 2003.
QString memoryLine(CreditLanguage language, const QDate &today, const QLocale &locale = QLocale());

// The tooltip of the team picture in the credits window.
QString teamPictureToolTip();

// What the About window shows about the program.
struct AboutInfo
{
    QString productName;
    QString fileDescription; // each "&" stored doubled
    QString comments;        // each "&" stored doubled
    QString companyName;
    QString legalCopyright;
    QString legalTrademarks;
    QString version;        // "1.0.634"
    QString executablePath; // the running program's full path
};
AboutInfo aboutInfoOfThisProgram();

// A stored text with each "&&" shown as one "&".
QString shownAmpersands(const QString &stored);

// The build date in the locale's long date format, then " (24/06/2026)".
QString buildDateText(const QLocale &locale = QLocale());

// The text up to and including its last "/"; empty when there is none.
QString parentFolderOf(const QString &path);

// "This user is an administrator" or "This user is not an administrator".
QString administratorText(bool isAdmin);

// The credit line for the picture sets, as resources/README.md gives it.
QString attributionText();

} // namespace tidemark
