// tidemark-feed: prints the converted event table of one weekly feed, read
// from a file or an http, https or file address, for scripts and bug reports.
#include "feedlisting.h"

#include "calendar/feed/feeddownloader.h"
#include "calendar/feed/feedparser.h"
#include "calendar/time/zonetable.h"
#include "platform/clock.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cstdio>

using namespace tidemark;

namespace {

void printErr(const QString &line)
{
    const QByteArray bytes = (QStringLiteral("tidemark-feed: ") + line + QLatin1Char('\n')).toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
}

int usageError(const QString &message)
{
    printErr(message);
    printErr(QStringLiteral("usage: tidemark-feed [--zone ROW] [--currency CODE] [--impact LIST] [--now ISO-8601] [--format tsv|json|ics] FILE"));
    return 2;
}

bool readLocalFile(const QString &path, QByteArray *bytes, QString *reason)
{
    const QFileInfo info(path);
    if (!info.exists()) {
        *reason = QStringLiteral("file not found");
        return false;
    }
    if (info.isDir()) {
        *reason = QStringLiteral("is a folder, not a file");
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *reason = QStringLiteral("cannot be read (") + file.errorString() + QLatin1Char(')');
        return false;
    }
    *bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        *reason = QStringLiteral("cannot be read (") + file.errorString() + QLatin1Char(')');
        return false;
    }
    return true;
}

bool download(const QString &address, QByteArray *bytes, QString *reason)
{
    FeedDownloader downloader;
    FeedDownloadResult result;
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

    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption zoneOption(QStringLiteral("zone"), QStringLiteral("zone row 0 to 31 (default 26)"),
                                        QStringLiteral("ROW"));
    const QCommandLineOption currencyOption(QStringLiteral("currency"), QStringLiteral("only this currency's events"),
                                            QStringLiteral("CODE"));
    const QCommandLineOption nowOption(QStringLiteral("now"), QStringLiteral("the present (ISO 8601; UTC without an offset)"),
                                       QStringLiteral("ISO-8601"));
    const QCommandLineOption formatOption(QStringLiteral("format"), QStringLiteral("tsv (default), json or ics"),
                                          QStringLiteral("FORMAT"));
    const QCommandLineOption impactOption(QStringLiteral("impact"),
                                          QStringLiteral("only these impacts, a comma list of High, Medium, Low, Holiday, Unknown"),
                                          QStringLiteral("LIST"));
    parser.addOptions({zoneOption, currencyOption, nowOption, formatOption, impactOption});
    const QCommandLineOption helpOption = parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("a feed file, or an http, https or file address"));
    if (!parser.parse(QCoreApplication::arguments()))
        return usageError(parser.errorText());
    if (parser.isSet(helpOption)) {
        const QByteArray help = parser.helpText().toUtf8();
        std::fwrite(help.constData(), 1, size_t(help.size()), stdout);
        return 0;
    }
    if (parser.positionalArguments().size() != 1)
        return usageError(QStringLiteral("give exactly one feed file or address"));
    const QString source = parser.positionalArguments().constFirst();

    int row = kDefaultTimeZoneRow;
    if (parser.isSet(zoneOption)) {
        bool ok = false;
        row = parser.value(zoneOption).toInt(&ok);
        if (!ok || !timeZoneRow(row))
            return usageError(QStringLiteral("--zone takes a row from 0 to 31, not \"") + parser.value(zoneOption) + QLatin1Char('"'));
    }
    tools::ListingOptions options;
    options.offsetMinutes = timeZoneRow(row)->offsetMinutes;
    options.currency = parser.value(currencyOption).trimmed();
    if (parser.isSet(currencyOption) && options.currency.isEmpty())
        return usageError(QStringLiteral("--currency takes a currency code such as USD"));
    if (parser.isSet(nowOption)) {
        QDateTime now = QDateTime::fromString(parser.value(nowOption).trimmed(), Qt::ISODateWithMs);
        if (!now.isValid())
            return usageError(QStringLiteral("--now takes an ISO 8601 date and time, not \"") + parser.value(nowOption) + QLatin1Char('"'));
        if (now.timeSpec() == Qt::LocalTime)
            now = QDateTime(now.date(), now.time(), Qt::UTC);
        Clock::setFixed(now);
    }
    options.now = Clock::now();
    const QString format = parser.value(formatOption).toLower();
    if (format == QLatin1String("json"))
        options.format = tools::ListingFormat::Json;
    else if (format == QLatin1String("ics"))
        options.format = tools::ListingFormat::Ics;
    else if (!format.isEmpty() && format != QLatin1String("tsv"))
        return usageError(QStringLiteral("--format takes tsv, json or ics, not \"") + parser.value(formatOption) + QLatin1Char('"'));
    if (parser.isSet(impactOption)) {
        for (const QString &name : parser.value(impactOption).split(QLatin1Char(','))) {
            ImpactClass impact;
            if (!impactClassFromName(name.trimmed(), &impact))
                return usageError(QStringLiteral("--impact takes a comma list of High, Medium, Low, Holiday and Unknown, not \"") +
                                  name.trimmed() + QLatin1Char('"'));
            options.impacts |= impactBit(impact);
        }
    }

    QByteArray bytes;
    QString reason;
    static const QRegularExpression addressPattern(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*://"));
    const bool ok = addressPattern.match(source).hasMatch() ? download(source, &bytes, &reason)
                                                           : readLocalFile(source, &bytes, &reason);
    if (!ok) {
        printErr(source + QStringLiteral(": ") + reason);
        return 1;
    }

    QString text = BytesToText(bytes);
    EventTable table;
    ParseFeed(text, table);
    ConvertEventTimes(table, options.offsetMinutes);
    int rows = 0;
    int leftOut = 0;
    const QByteArray out = tools::feedListing(table, options, &rows, &leftOut).toUtf8();
    std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
    if (table.isEmpty())
        printErr(QStringLiteral("warning: no events found in ") + source);
    else if (rows == 0)
        printErr(QStringLiteral("warning: no ") +
                 (options.currency.isEmpty() ? QString() : options.currency.toUpper() + QLatin1Char(' ')) +
                 QStringLiteral("events left by the filters in ") + source);
    if (leftOut > 0)
        printErr(QStringLiteral("%1 event(s) left out of the calendar: no time given").arg(leftOut));
    return 0;
}
