/*
 * Builds the fixed texts and identity values that the About and credits windows show. Each
 * function assembles a new QString from string literals, the link texts and the identity
 * functions, and none keeps state between calls. termsText and the English credit share the mails
 * helper for the two mail addresses, while the Malay credit joins the same two links with its own
 * conjunction. aboutInfoOfThisProgram gathers the identity into one AboutInfo, and shownAmpersands
 * and parentFolderOf turn stored values into what the window displays or opens.
 */
#include "about/abouttexts.h"

#include "about/links.h"
#include "identity/identity.h"
#include "platform/programpaths.h"
#include "text/clockformat.h"

namespace tidemark {

namespace {

// Fixed build date. buildDateText formats it in the locale's long form and then appends the same
// literal bracket text, so the two parts agree only while both are edited together.
const QDate kBuildDate(2026, 6, 24);

// Underline for every section heading of termsText: 61 '=' characters, one shared width for all
// three headings.
QString rule()
{
    return QString(61, QLatin1Char('='));
}

// Joins the primary and secondary mail links with " or ". termsText and the English credit use it;
// the Malay credit builds its own join with " atau ".
QString mails()
{
    return linkText(Link::MailPrimary) + QStringLiteral(" or ") + linkText(Link::MailSecondary);
}

} // namespace

QString termsText()
{
    const QString nl = QStringLiteral("\n");
    QString t;
    // Each section is a heading, a rule, then its paragraphs with an empty line between sections.
    // Every piece except the last ends with nl, so the text has no trailing line break.
    t += QStringLiteral("License") + nl + rule() + nl;
    t += QStringLiteral(
             "Tidemark Events is free to use, at home and at work. You may copy it and pass it on to "
             "others, unchanged and without charge.") +
         nl;
    t += nl;
    t += QStringLiteral(
             "The calendar it shows is downloaded from the feed addresses in its settings file. The "
             "events and figures belong to their publishers; Tidemark Events neither sells them nor "
             "claims them as its own.") +
         nl;
    t += nl;
    t += QStringLiteral("Disclaimer") + nl + rule() + nl;
    t += QStringLiteral(
             "Tidemark Events is provided as it is, without any warranty. Event times, forecasts and "
             "figures can be late, changed or wrong: check them at their source before you act on "
             "them. The Tidemark Events developers are not liable for any loss that comes from using "
             "this program.") +
         nl;
    t += nl;
    t += QStringLiteral("Feedback") + nl + rule() + nl;
    t += QStringLiteral(
             "If you find a problem or a fault in this software, or have a suggestion or a comment, "
             "please send an e-mail to ") +
         mails() + QLatin1Char('.');
    return t;
}

QString donationText()
{
    const QString gap = QStringLiteral("\n\n");
    return QStringLiteral(
               "We are always committed to providing our support by developing some great software "
               "for users out there.") +
           gap +
           QStringLiteral("To develop an app with new ideas, ongoing costs and efforts.It may not be able to "
                          "accommodate this free software continuation for the future.") +
           gap +
           QStringLiteral(
               "Therefore we open a donation program to cover our costs and efforts to build this great "
               "freeware software. However it is still free to use, it does not require a license or "
               "buy our software for a few hundred dollars.") +
           gap +
           QStringLiteral(
               "It's free and we need it your support to provide donations according to your ability as "
               "an effort to help us build more useful software for you and community in the future.At "
               "last we decided to open a donation platform using Paypal.") +
           gap +
           QStringLiteral(
               "As a user, you can donate as much as you want, and we will take it as a tribute to our "
               "efforts to make our free software product better and useful in the future.") +
           gap + QStringLiteral("With our thanks, the ") + identity::companyName() + QLatin1Char('.');
}

CreditTexts creditTexts(CreditLanguage language)
{
    const QString blank = QStringLiteral("\n\n");
    // Every language other than Malay falls through to the English texts, so a new enumerator
    // shows English until it gets its own branch.
    if (language == CreditLanguage::Malay) {
        // The values are in CreditTexts field order: window caption, header, credit body, exit
        // caption. The body's three paragraphs are separated by blank.
        return {
            QStringLiteral("Hai.Ini adalah sebuah kredit lama mengenai..."),
            QStringLiteral("Salam dari pembangun Tidemark Events!"),
            QStringLiteral("Kami dedikasikan program ini kepada rakan-rakan, kenalan dan keluarga kami.") +
                blank +
                QStringLiteral("Terima kasih kepada semua yang membantu kami dengan idea, nasihat dan "
                               "ujian; Tidemark Events menjadi lebih baik kerana anda.") +
                blank + QStringLiteral("Jika anda menemui masalah, sila e-mel kepada kami di ") +
                linkText(Link::MailPrimary) + QStringLiteral(" atau ") + linkText(Link::MailSecondary) +
                QStringLiteral(". Maklum balas dan kritikan anda amat dialu-alukan."),
            QStringLiteral("Tutup")};
    }
    return {QStringLiteral("Hi.This is old credit about who is..."),
            QStringLiteral("Hello from the Tidemark Events developers!"),
            QStringLiteral("We dedicate this program to our friends, our acquaintances and our families.") +
                blank +
                QStringLiteral("Thank you to everyone who helped us with ideas, advice and testing; Tidemark "
                               "Events is better for each of you.") +
                blank + QStringLiteral("If you find a problem, please e-mail us at ") + mails() +
                QStringLiteral(". We welcome your feedback and your criticism."),
            QStringLiteral("Close")};
}

QString memoryLine(CreditLanguage language, const QDate &today, const QLocale &locale)
{
    const QString date = dayMonthYearText(today, locale);
    // Plain subtraction from today's year, so a year before 2003 gives a negative count, and the
    // sentence is not adjusted for it.
    const QString years = QString::number(today.year() - 2003);
    if (language == CreditLanguage::Malay) {
        return QStringLiteral("Masa lepas dan kini. Kenangan 2003-2010 , Hari ini : ") + date +
               QStringLiteral(" ,telah ") + years + QStringLiteral(" tahun berlalu.");
    }
    return QStringLiteral("From past to future. Nostalgia 2003-2010 , Today is : ") + date +
           QStringLiteral(" ,past ") + years + QStringLiteral(" years ago.");
}

QString teamPictureToolTip()
{
    return QStringLiteral("The Tidemark Events developers (a drawing of the team, not a photo)");
}

AboutInfo aboutInfoOfThisProgram()
{
    // Fills a new AboutInfo from the identity functions and ProgramPaths at call time. The doubled
    // ampersands in fileDescription and comments are stored as they are; shownAmpersands undoes
    // them for display.
    AboutInfo info;
    info.productName = identity::productName();
    info.fileDescription = identity::fileDescription();
    info.comments = identity::comments();
    info.companyName = identity::companyName();
    info.legalCopyright = identity::legalCopyright();
    info.legalTrademarks = identity::trademarkCode();
    info.version = identity::versionText();
    info.executablePath = ProgramPaths::executablePath();
    return info;
}

QString shownAmpersands(const QString &stored)
{
    // Works on a copy, because replace changes its string in place. Pairs are replaced left to
    // right without overlap, so "A && B" becomes "A & B" and "&&&" becomes "&&".
    return QString(stored).replace(QLatin1String("&&"), QLatin1String("&"));
}

QString buildDateText(const QLocale &locale)
{
    return locale.toString(kBuildDate, QLocale::LongFormat) + QStringLiteral(" (24/06/2026)");
}

QString parentFolderOf(const QString &path)
{
    // Only '/' counts as a separator. "/opt/tm/app" gives "/opt/tm/" with the slash kept, while a
    // path that has only backslashes gives an empty string.
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : path.left(slash + 1);
}

QString administratorText(bool isAdmin)
{
    return isAdmin ? QStringLiteral("This user is an administrator")
                   : QStringLiteral("This user is not an administrator");
}

QString attributionText()
{
    return QStringLiteral("Icons: Tango Icon Library; flags: Linux Mint flags (both public domain).");
}

} // namespace tidemark
