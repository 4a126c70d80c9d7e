#include "calendar/time/zonetable.h"

#include <QLocale>

#include <limits>

namespace tidemark {

namespace {

// The shift column is the original program's arithmetic, kept so the table
// reads like the one users know; conversions use offsetMinutes, the offset
// each caption names. Caracas lists "-4:30" but its header and shift say -4,
// its offset since 2016.
constexpr TimeZoneRow kRows[kTimeZoneRows] = {
    {"(GMT -12) Eniwetok,Kwajalein", "(GMT -12) Eniwetok,Kwajalein", -4, -720},
    {"(GMT -11) Midway Island", "(GMT -11) Midway Island", -3, -660},
    {"(GMT -10) Hawaii", "(GMT -10) Hawaii", -2, -600},
    {"(GMT -9) Alaska", "(GMT -9) Alaska", -1, -540},
    {"(GMT -8) Pacific Time (US,Canada)", "(GMT -8) Pacific Time (US and Canada)", 0, -480},
    {"(GMT -7) Mountain Time (US,Canada)", "(GMT -7) Mountain Time (US and Canada)", 1, -420},
    {"(GMT -6) Central Time (US,Canada),Mexico City", "(GMT -6) Central Time (US and Canada),Mexico City", 2, -360},
    {"(GMT -5) Eastern Time (US,Canada),Bogota,Lima", "(GMT -5) Eastern Time (US and Canada),Bogota,Lima", 3, -300},
    {"(GMT -4:30) Caracas", "(GMT -4) Caracas", 4, -240},
    {"(GMT -4) Atlantic Time (Canada),La Paz,Santiago", "(GMT -4) Atlantic Time (Canada),La Paz,Santiago", 4, -240},
    {"(GMT -3:30) Newfoundland", "(GMT -3:30) Newfoundland", 5.3, -210},
    {"(GMT -3) Brazil,Buenos Aires,Georgetown", "(GMT -3) Brazil,Buenos Aires,Georgetown", 5, -180},
    {"(GMT -2) Mid-Atlantic", "(GMT -2) Mid-Atlantic", 6, -120},
    {"(GMT -1) Azores,Cape Verde Islands", "(GMT -1 hour) Azores,Cape Verde Islands", 7, -60},
    {"(GMT 0) Western Europe Time,London,Lisbon,Casablanca", "(GMT 0) Western Europe Time,London,Lisbon,Casablanca", 8, 0},
    {"(GMT +1) Brussels,Copenhagen,Madrid,Paris", "(GMT +1) Brussels,Copenhagen,Madrid,Paris", 9, 60},
    {"(GMT +2) South Africa,Jerusalem", "(GMT +2) South Africa,Jerusalem", 10, 120},
    {"(GMT +3) Kaliningrad,Baghdad,Riyadh", "(GMT +3) Kaliningrad,Baghdad,Riyadh", 11, 180},
    {"(GMT +3:30) Tehran", "(GMT +3:30) Tehran", 11.3, 210},
    {"(GMT +4) Abu Dhabi,Muscat,Baku,Tbilisi,Moscow", "(GMT +4) Abu Dhabi,Muscat,Baku,Tbilisi,Moscow", 12, 240},
    {"(GMT +4:30) Kabul", "(GMT +4:30) Kabul", 12.3, 270},
    {"(GMT +5) Islamabad,Karachi,Tashkent", "(GMT +5) Islamabad,Karachi,Tashkent", 13, 300},
    {"(GMT +5:30) Mumbai,Kolkata,Colombo,New Delhi", "(GMT +5:30) Mumbai,Kolkata,Colombo,New Delhi", 13.3, 330},
    {"(GMT +6) Almaty,Dhaka,Yekaterinburg", "(GMT +6) Almaty,Dhaka,Yekaterinburg", 14, 360},
    {"(GMT +6:30) Yangon,Cocos Islands", "(GMT +6:30) Yangon,Cocos Islands", 14.3, 390},
    {"(GMT +7) Bangkok,Hanoi,Jakarta", "(GMT +7) Bangkok,Hanoi,Jakarta", 15, 420},
    {"(GMT +8) Beijing,Perth,Singapore,Hong Kong,Kuala Lumpur", "(GMT +8) Beijing,Perth,Singapore,Hong Kong,Kuala Lumpur", 16, 480},
    {"(GMT +9) Tokyo,Seoul,Osaka,Sapporo,Yakutsk", "(GMT +9) Tokyo,Seoul,Osaka,Sapporo,Yakutsk", 17, 540},
    {"(GMT +9:30) Adelaide,Darwin", "(GMT +9:30) Adelaide,Darwin", 17.3, 570},
    {"(GMT +10) Eastern Australia,Guam", "(GMT +10) Eastern Australia,Guam", 18, 600},
    {"(GMT +11) Solomon Islands,Vladivostok", "(GMT +11) Solomon Islands,Vladivostok", 19, 660},
    {"(GMT +12) Auckland,Wellington,Fiji,Kamchatka", "(GMT +12) Auckland,Wellington,Fiji,Kamchatka", 20, 720},
};

// Applies edit to every run of one pattern letter outside quoted literals.
template <typename Edit>
QString editRuns(const QString &format, QChar letter, Edit edit)
{
    QString out;
    bool quoted = false;
    qsizetype i = 0;
    while (i < format.size()) {
        const QChar c = format.at(i);
        if (c == QLatin1Char('\'')) {
            quoted = !quoted;
            out.append(c);
            ++i;
            continue;
        }
        if (!quoted && c == letter) {
            qsizetype run = 0;
            while (i + run < format.size() && format.at(i + run) == letter)
                ++run;
            out.append(edit(run));
            i += run;
            continue;
        }
        out.append(c);
        ++i;
    }
    return out;
}

// Reads up to maxDigits decimal digits at text[at]; -1 without any.
int readNumber(QStringView text, qsizetype &at, int maxDigits)
{
    int value = 0;
    int digits = 0;
    while (at < text.size() && digits < maxDigits && text[at].isDigit() && text[at].unicode() < 128) {
        value = value * 10 + (text[at].unicode() - u'0');
        ++at;
        ++digits;
    }
    return digits ? value : -1;
}

// The feed's "MM-DD-YYYY".
QDate parseFeedDate(QStringView text)
{
    qsizetype at = 0;
    const int month = readNumber(text, at, 2);
    if (month < 0 || at >= text.size() || text[at++] != u'-')
        return {};
    const int day = readNumber(text, at, 2);
    if (day < 0 || at >= text.size() || text[at++] != u'-')
        return {};
    const qsizetype yearStart = at;
    const int year = readNumber(text, at, 4);
    if (year < 0 || at - yearStart != 4 || at != text.size())
        return {};
    return QDate(year, month, day);
}

// The feed's 12-hour clock, "8:30am" (capitals and a blank before the suffix
// accepted too).
QTime parseFeedTime(QStringView text)
{
    qsizetype at = 0;
    int hour = readNumber(text, at, 2);
    if (hour < 0 || hour > 12 || at >= text.size() || text[at++] != u':')
        return {};
    const qsizetype minuteStart = at;
    const int minute = readNumber(text, at, 2);
    if (minute < 0 || minute > 59 || at - minuteStart != 2)
        return {};
    if (at < text.size() && text[at] == u' ')
        ++at;
    const QStringView suffix = text.sliced(at);
    if (suffix.size() != 2 || (suffix[1] != u'm' && suffix[1] != u'M'))
        return {};
    const char16_t half = suffix[0].toLower().unicode();
    if (half != u'a' && half != u'p')
        return {};
    if (hour == 12)
        hour = 0;
    if (half == u'p')
        hour += 12;
    return QTime(hour, minute);
}

QString timeFormat()
{
    const QString format = QLocale::system().timeFormat(QLocale::LongFormat);
    // The zone name would be the computer's, not the chosen row's.
    return editRuns(format, QLatin1Char('t'), [](qsizetype) { return QString(); }).simplified();
}

} // namespace

const TimeZoneRow *timeZoneRow(int row)
{
    if (row < 0 || row >= kTimeZoneRows)
        return nullptr;
    return &kRows[row];
}

QString convertedDateFormat()
{
    const QString format = QLocale::system().dateFormat(QLocale::ShortFormat);
    // Qt's short formats often carry a two-digit year, which no one can read
    // back unambiguously.
    return editRuns(format, QLatin1Char('y'), [](qsizetype run) {
        return QString(run == 2 ? 4 : run, QLatin1Char('y'));
    });
}

QString convertedDateTimeFormat() { return convertedDateFormat() + QLatin1Char(' ') + timeFormat(); }

namespace {

// The system locale and its formats, looked up once per table rather than
// once per event.
struct ConvertedFormats
{
    QLocale locale = QLocale::system();
    QString date = convertedDateFormat();
    QString time = timeFormat();
};

ConvertedTime convert(const QString &feedDateTime, const ZoneOffsets &zone, const ConvertedFormats &formats)
{
    ConvertedTime result;
    const QStringView text = QStringView(feedDateTime).trimmed();
    qsizetype gap = 0;
    while (gap < text.size() && !text[gap].isSpace())
        ++gap;
    const QDate date = parseFeedDate(text.first(gap));
    if (!date.isValid()) {
        result.text = feedDateTime;
        return result;
    }
    const QStringView words = text.sliced(gap).trimmed();
    const QTime time = parseFeedTime(words);
    if (!time.isValid()) {
        // "All Day", "Tentative" or nothing: a day without a clock time is
        // not moved, or it could land on another date.
        result.instant.utc = QDateTime(date, QTime(0, 0), Qt::UTC);
        result.instant.timeKnown = false;
        result.text = formats.locale.toString(date, formats.date);
        if (!words.isEmpty())
            result.text += QLatin1Char(' ') + words;
        return result;
    }
    result.instant.utc = QDateTime(date, time, Qt::UTC);
    result.instant.timeKnown = true;
    // The offset in force at the event's own instant, so a week across a
    // change of the clocks shows both sides right.
    result.offsetMinutes = zone.minutesAt(result.instant.utc);
    const QDateTime shifted = result.instant.utc.addSecs(qint64(result.offsetMinutes) * 60);
    result.text = formats.locale.toString(shifted.date(), formats.date);
    if (shifted.time() != QTime(0, 0))
        result.text += QLatin1Char(' ') + formats.locale.toString(shifted.time(), formats.time);
    return result;
}

} // namespace

ConvertedTime ConvertToZone(const QString &feedDateTime, const ZoneOffsets &zone)
{
    return convert(feedDateTime, zone, ConvertedFormats());
}

void ConvertEventTimes(EventTable &table, const ZoneOffsets &zone)
{
    const ConvertedFormats formats;
    table.converted.clear();
    table.instants.clear();
    table.offsets.clear();
    table.converted.reserve(table.feedDateTimes.size());
    table.instants.reserve(table.feedDateTimes.size());
    table.offsets.reserve(table.feedDateTimes.size());
    for (const QString &feed : std::as_const(table.feedDateTimes)) {
        ConvertedTime c = convert(feed, zone, formats);
        table.converted.append(std::move(c.text));
        table.instants.append(c.instant);
        table.offsets.append(c.offsetMinutes);
    }
}

bool DateToStamp(const QDateTime &d, qint32 &stamp)
{
    if (!d.isValid())
        return false;
    static const qint64 origin = QDateTime(QDate(2022, 1, 1), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch();
    const qint64 msecs = d.toMSecsSinceEpoch() - origin;
    const qint64 secs = msecs >= 0 ? (msecs + 500) / 1000 : -((-msecs + 500) / 1000);
    const qint64 value = secs - (qint64(1) << 31);
    if (value < std::numeric_limits<qint32>::min() || value > std::numeric_limits<qint32>::max())
        return false;
    stamp = qint32(value);
    return true;
}

} // namespace tidemark
