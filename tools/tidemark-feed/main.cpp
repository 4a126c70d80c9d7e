// tidemark-feed: prints the converted event table of one weekly feed, read
// from a file or an http, https or file address, for scripts and bug reports.
#include "calendar/feed/feeddownloader.h"
#include "calendar/feed/feedparser.h"
#include "calendar/time/namedzones.h"
#include "calendar/time/zonetable.h"
#include "feedlisting.h"
#include "identity/identity.h"
#include "platform/clock.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QRegularExpression>
#include <algorithm>
#include <cstdio>

using namespace tidemark;

namespace {

// Each message is one line on standard error, in UTF-8, prefixed with the program's name.
void printErr(const QString &line)
{
    const QByteArray bytes = (QStringLiteral("tidemark-feed: ") + line + QLatin1Char('\n')).toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
}

// Prints the message and then the usage line. The returned 2 marks a command-line error, apart
// from the 1 for a feed that cannot be read or parsed.
int usageError(const QString &message)
{
    printErr(message);
    printErr(QStringLiteral("usage: tidemark-feed [--zone ROW|NAME|local] [--currency CODE] [--impact LIST] "
                            "[--now ISO-8601] [--format tsv|json|ics] [--timeout SECONDS] FILE"));
    return 2;
}

// Runs the application's event loop until the finished signal stores the result and quits the
// loop. A timeout of 0 leaves the downloader's own timeout in place. bytes and reason are filled
// even when the download fails.
bool download(const QString &address, int timeoutMsecs, QByteArray *bytes, QString *reason)
{
    FeedDownloader downloader;
    if (timeoutMsecs > 0)
        downloader.setTotalTimeout(timeoutMsecs);
    FeedDownloadResult result;
    // Using downloader as the context object ties the connection's life to the downloader.
    QObject::connect(&downloader, &FeedDownloader::finished, &downloader, [&](const FeedDownloadResult &r) {
        result = r;
        QCoreApplication::quit();
    });
    downloader.request(address);
    QCoreApplication::exec();
    *bytes = result.bytes;
    *reason = result.reason;
    return result.ok;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tidemark-feed"));
    QCoreApplication::setApplicationVersion(identity::versionText());

    QCommandLineParser parser;
    // In this mode a single dash acts like two, so "-zone 5" is the same as "--zone 5".
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption zoneOption(
        QStringLiteral("zone"),
        QStringLiteral("zone row 0 to 31 (default 26), an IANA zone name such as "
                       "America/New_York, or local for the computer's zone"),
        QStringLiteral("ZONE"));
    const QCommandLineOption currencyOption(
        QStringLiteral("currency"), QStringLiteral("only this currency's events"), QStringLiteral("CODE"));
    const QCommandLineOption nowOption(QStringLiteral("now"),
                                       QStringLiteral("the present (ISO 8601; UTC without an offset)"),
                                       QStringLiteral("ISO-8601"));
    const QCommandLineOption formatOption(
        QStringLiteral("format"), QStringLiteral("tsv (default), json or ics"), QStringLiteral("FORMAT"));
    const QCommandLineOption impactOption(
        QStringLiteral("impact"),
        QStringLiteral("only these impacts, a comma list of High, Medium, Low, Holiday, Unknown"),
        QStringLiteral("LIST"));
    const QCommandLineOption timeoutOption(
        QStringLiteral("timeout"),
        QStringLiteral("give up a download that has not completed after this many "
                       "seconds (default 120)"),
        QStringLiteral("SECONDS"));
    parser.addOptions({zoneOption, currencyOption, impactOption, nowOption, formatOption, timeoutOption});
    const QCommandLineOption helpOption = parser.addHelpOption();
    const QCommandLineOption versionOption = parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("FILE"),
                                 QStringLiteral("a feed file, or an http, https or file address"));
    if (!parser.parse(QCoreApplication::arguments()))
        return usageError(parser.errorText());
    // The help text is written to stdout here and main returns 0. "help-all" is the longer help
    // that Qt adds along with the help option.
    if (parser.isSet(helpOption) || parser.isSet(QStringLiteral("help-all"))) {
        const QByteArray help = parser.helpText().toUtf8();
        std::fwrite(help.constData(), 1, size_t(help.size()), stdout);
        return 0;
    }
    if (parser.isSet(versionOption)) {
        const QByteArray version =
            (QStringLiteral("tidemark-feed ") + identity::versionText() + QLatin1Char('\n')).toUtf8();
        std::fwrite(version.constData(), 1, size_t(version.size()), stdout);
        return 0;
    }
    if (parser.positionalArguments().size() != 1)
        return usageError(QStringLiteral("give exactly one feed file or address"));
    const QString source = parser.positionalArguments().constFirst();

    // A whole number is taken as a table row and anything else as a zone name, "local" included.
    // So "--zone 40" fails with the row message, and an unknown name fails with the name message.
    ZoneChoice zone = ZoneChoice::row(kDefaultTimeZoneRow);
    if (parser.isSet(zoneOption)) {
        const QString text = parser.value(zoneOption).trimmed();
        bool isRow = false;
        const int row = text.toInt(&isRow);
        zone = isRow ? ZoneChoice::row(row) : ZoneChoice::named(text);
        if (!zone.isValid() && isRow)
            return usageError(QStringLiteral("--zone takes a row from 0 to 31, not \"") + text +
                              QLatin1Char('"'));
        if (!zone.isValid())
            return usageError(
                QStringLiteral("--zone: \"") + text +
                QStringLiteral("\" is not a time zone this computer knows; give a row from 0 to 31, "
                               "an IANA name such as America/New_York, or local"));
    }
    tools::ListingOptions options;
    options.currency = parser.value(currencyOption).trimmed();
    // An option that is given but blank after trimming is refused rather than read as no filter.
    if (parser.isSet(currencyOption) && options.currency.isEmpty())
        return usageError(QStringLiteral("--currency takes a currency code such as USD"));
    if (parser.isSet(nowOption)) {
        // A time without an offset is taken as UTC. Clock is fixed so every reader of Clock sees
        // the same present, and options.now comes from Clock whether or not the option is set.
        QDateTime now = QDateTime::fromString(parser.value(nowOption).trimmed(), Qt::ISODateWithMs);
        if (!now.isValid())
            return usageError(QStringLiteral("--now takes an ISO 8601 date and time, not \"") +
                              parser.value(nowOption) + QLatin1Char('"'));
        if (now.timeSpec() == Qt::LocalTime)
            now = QDateTime(now.date(), now.time(), Qt::UTC);
        Clock::setFixed(now);
    }
    options.now = Clock::now();
    // Case does not matter, and leaving out the option means TSV.
    const QString format = parser.value(formatOption).toLower();
    if (format == QLatin1String("json"))
        options.format = tools::ListingFormat::Json;
    else if (format == QLatin1String("ics"))
        options.format = tools::ListingFormat::Ics;
    else if (!format.isEmpty() && format != QLatin1String("tsv"))
        return usageError(QStringLiteral("--format takes tsv, json or ics, not \"") +
                          parser.value(formatOption) + QLatin1Char('"'));
    if (parser.isSet(impactOption)) {
        // Each item is trimmed and its bit ORed in, so "High, Low" keeps those two impacts; one
        // unknown name stops the program.
        for (const QString &name : parser.value(impactOption).split(QLatin1Char(','))) {
            ImpactClass impact;
            if (!impactClassFromName(name.trimmed(), &impact))
                return usageError(
                    QStringLiteral(
                        "--impact takes a comma list of High, Medium, Low, Holiday and Unknown, not \"") +
                    name.trimmed() + QLatin1Char('"'));
            options.impacts |= impactBit(impact);
        }
    }

    int timeoutMsecs = 0;
    if (parser.isSet(timeoutOption)) {
        bool ok = false;
        // The check !(seconds > 0) also refuses a result that is not a number.
        const double seconds = parser.value(timeoutOption).trimmed().toDouble(&ok);
        // Up to a day; fractions of a second are kept.
        if (!ok || !(seconds > 0) || seconds > 86400)
            return usageError(QStringLiteral("--timeout takes a number of seconds above 0, not \"") +
                              parser.value(timeoutOption) + QLatin1Char('"'));
        // Seconds become milliseconds, never below 1: 1.5 gives 1500, and 0.0004 gives 1 rather
        // than 0, which would leave the downloader's timeout untouched. A full day, 86400000,
        // still fits in an int.
        timeoutMsecs = std::max(1, int(seconds * 1000));
    }

    QByteArray bytes;
    QString reason;
    static const QRegularExpression addressPattern(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*://"));
    // A plain path gets the checks of a file address: never a device or a
    // pipe, never more than the downloader's limit.
    const bool ok = addressPattern.match(source).hasMatch()
                        ? download(source, timeoutMsecs, &bytes, &reason)
                        : readFeedFile(source, FeedDownloader::kDefaultMaxBytes, &bytes, &reason);
    if (!ok) {
        printErr(source + QStringLiteral(": ") + reason);
        return 1;
    }

    EventTable table;
    {
        // The bytes and their text go as soon as they are read, so a large
        // week never holds them beside the table and the listing.
        QString text = bytesToText(bytes);
        // The raw bytes are dropped as soon as they are text, and the text goes at the end of this
        // block.
        bytes = QByteArray();
        if (!parseFeed(text, table)) {
            printErr(source + QStringLiteral(": not a weekly calendar"));
            return 1;
        }
    }
    // Times are converted with the chosen zone's offsets before listing; valuesOf reads the
    // results.
    convertEventTimes(table, zone.offsets());
    int rows = 0;
    int leftOut = 0;
    int outOfRange = 0;
    // Each piece goes straight to stdout as it is written.
    tools::writeListing(
        table, options,
        [](QByteArrayView bytes) { std::fwrite(bytes.data(), 1, size_t(bytes.size()), stdout); }, &rows,
        &leftOut, &outOfRange);
    // Warnings follow the listing on stderr and keep the exit status 0. An empty feed and a feed
    // emptied by the filters get different messages.
    if (table.isEmpty())
        printErr(QStringLiteral("warning: no events found in ") + source);
    else if (rows == 0)
        printErr(QStringLiteral("warning: no ") +
                 (options.currency.isEmpty() ? QString() : options.currency.toUpper() + QLatin1Char(' ')) +
                 QStringLiteral("events left by the filters in ") + source);
    // Only a calendar listing sets these two counts.
    if (leftOut > 0)
        printErr(QStringLiteral("%1 event(s) left out of the calendar: no time given").arg(leftOut));
    if (outOfRange > 0)
        printErr(QStringLiteral("%1 event(s) left out of the calendar: a date a calendar file cannot hold")
                     .arg(outOfRange));
    return 0;
}
