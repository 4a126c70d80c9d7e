#include "calendar/time/zonetable.h"

#include <QHash>
#include <QList>
#include <QLocale>
#include <algorithm>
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
    {"(GMT -6) Central Time (US,Canada),Mexico City", "(GMT -6) Central Time (US and Canada),Mexico City", 2,
     -360},
    {"(GMT -5) Eastern Time (US,Canada),Bogota,Lima", "(GMT -5) Eastern Time (US and Canada),Bogota,Lima", 3,
     -300},
    {"(GMT -4:30) Caracas", "(GMT -4) Caracas", 4, -240},
    {"(GMT -4) Atlantic Time (Canada),La Paz,Santiago", "(GMT -4) Atlantic Time (Canada),La Paz,Santiago", 4,
     -240},
    {"(GMT -3:30) Newfoundland", "(GMT -3:30) Newfoundland", 5.3, -210},
    {"(GMT -3) Brazil,Buenos Aires,Georgetown", "(GMT -3) Brazil,Buenos Aires,Georgetown", 5, -180},
    {"(GMT -2) Mid-Atlantic", "(GMT -2) Mid-Atlantic", 6, -120},
    {"(GMT -1) Azores,Cape Verde Islands", "(GMT -1 hour) Azores,Cape Verde Islands", 7, -60},
    {"(GMT 0) Western Europe Time,London,Lisbon,Casablanca",
     "(GMT 0) Western Europe Time,London,Lisbon,Casablanca", 8, 0},
    {"(GMT +1) Brussels,Copenhagen,Madrid,Paris", "(GMT +1) Brussels,Copenhagen,Madrid,Paris", 9, 60},
    {"(GMT +2) South Africa,Jerusalem", "(GMT +2) South Africa,Jerusalem", 10, 120},
    {"(GMT +3) Kaliningrad,Baghdad,Riyadh", "(GMT +3) Kaliningrad,Baghdad,Riyadh", 11, 180},
    {"(GMT +3:30) Tehran", "(GMT +3:30) Tehran", 11.3, 210},
    {"(GMT +4) Abu Dhabi,Muscat,Baku,Tbilisi,Moscow", "(GMT +4) Abu Dhabi,Muscat,Baku,Tbilisi,Moscow", 12,
     240},
    {"(GMT +4:30) Kabul", "(GMT +4:30) Kabul", 12.3, 270},
    {"(GMT +5) Islamabad,Karachi,Tashkent", "(GMT +5) Islamabad,Karachi,Tashkent", 13, 300},
    {"(GMT +5:30) Mumbai,Kolkata,Colombo,New Delhi", "(GMT +5:30) Mumbai,Kolkata,Colombo,New Delhi", 13.3,
     330},
    {"(GMT +6) Almaty,Dhaka,Yekaterinburg", "(GMT +6) Almaty,Dhaka,Yekaterinburg", 14, 360},
    {"(GMT +6:30) Yangon,Cocos Islands", "(GMT +6:30) Yangon,Cocos Islands", 14.3, 390},
    {"(GMT +7) Bangkok,Hanoi,Jakarta", "(GMT +7) Bangkok,Hanoi,Jakarta", 15, 420},
    {"(GMT +8) Beijing,Perth,Singapore,Hong Kong,Kuala Lumpur",
     "(GMT +8) Beijing,Perth,Singapore,Hong Kong,Kuala Lumpur", 16, 480},
    {"(GMT +9) Tokyo,Seoul,Osaka,Sapporo,Yakutsk", "(GMT +9) Tokyo,Seoul,Osaka,Sapporo,Yakutsk", 17, 540},
    {"(GMT +9:30) Adelaide,Darwin", "(GMT +9:30) Adelaide,Darwin", 17.3, 570},
    {"(GMT +10) Eastern Australia,Guam", "(GMT +10) Eastern Australia,Guam", 18, 600},
    {"(GMT +11) Solomon Islands,Vladivostok", "(GMT +11) Solomon Islands,Vladivostok", 19, 660},
    {"(GMT +12) Auckland,Wellington,Fiji,Kamchatka", "(GMT +12) Auckland,Wellington,Fiji,Kamchatka", 20, 720},
};

// Applies edit to every run of one pattern letter outside quoted literals.
template <typename Edit> QString editRuns(const QString &format, QChar letter, Edit edit)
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

// A format cut into fields (runs of one ASCII letter), quoted literals and
// other literal text, so that fields can be dropped or replaced.
struct FormatToken
{
    enum Kind { Field, Quoted, Literal } kind;
    QString text;
};

QList<FormatToken> tokenize(const QString &format)
{
    QList<FormatToken> tokens;
    qsizetype i = 0;
    while (i < format.size()) {
        const QChar c = format.at(i);
        qsizetype end = i + 1;
        FormatToken::Kind kind = FormatToken::Literal;
        if (c == QLatin1Char('\'')) {
            kind = FormatToken::Quoted;
            while (end < format.size() && format.at(end) != QLatin1Char('\''))
                ++end;
            end = std::min(end + 1, format.size());
        } else if (c.isLetter() && c.unicode() < 128) {
            kind = FormatToken::Field;
            while (end < format.size() && format.at(end) == c)
                ++end;
        } else {
            while (end < format.size() && format.at(end) != QLatin1Char('\'') &&
                   !(format.at(end).isLetter() && format.at(end).unicode() < 128))
                ++end;
        }
        tokens.append({kind, format.sliced(i, end - i)});
        i = end;
    }
    return tokens;
}

bool isFieldOf(const FormatToken &token, QLatin1Char letter)
{
    return token.kind == FormatToken::Field && token.text.at(0) == letter;
}

// The blanks, brackets and commas that only frame a zone name: "(t)", "[t]", ", t".
bool framesZone(QChar c)
{
    static const QString frames = QStringLiteral("()[]{},\uFF08\uFF09\u3010\u3011");
    return c.isSpace() || frames.contains(c);
}

// Drops every zone field with the blanks, brackets and commas around it; a
// blank stays where fields would otherwise run together.
void dropZoneFields(QList<FormatToken> &tokens)
{
    for (qsizetype i = 0; i < tokens.size();) {
        if (!isFieldOf(tokens.at(i), QLatin1Char('t'))) {
            ++i;
            continue;
        }
        bool hadBlank = false;
        if (i > 0 && tokens.at(i - 1).kind == FormatToken::Literal) {
            QString &before = tokens[i - 1].text;
            while (!before.isEmpty() && framesZone(before.back())) {
                hadBlank = hadBlank || before.back().isSpace();
                before.chop(1);
            }
        }
        if (i + 1 < tokens.size() && tokens.at(i + 1).kind == FormatToken::Literal) {
            QString &after = tokens[i + 1].text;
            qsizetype n = 0;
            while (n < after.size() && framesZone(after.at(n))) {
                hadBlank = hadBlank || after.at(n).isSpace();
                ++n;
            }
            after.remove(0, n);
        }
        tokens.removeAt(i);
        const auto nonEmpty = [](const FormatToken &t) { return !t.text.isEmpty(); };
        const bool textBefore = std::any_of(tokens.cbegin(), tokens.cbegin() + i, nonEmpty);
        const bool textAfter = std::any_of(tokens.cbegin() + i, tokens.cend(), nonEmpty);
        if (hadBlank && textBefore && textAfter)
            tokens.insert(i, {FormatToken::Literal, QStringLiteral(" ")});
    }
}

// CLDR's day periods ("B": 上午, 中午, 下午 ...; "b": noon, midnight) are
// letters Qt does not know and would print as they are. Where the format has
// no AM/PM field of its own they become one, so a 12-hour clock keeps its
// half of the day; otherwise they go.
void replaceDayPeriods(QList<FormatToken> &tokens)
{
    const bool hasAmPm = std::any_of(tokens.cbegin(), tokens.cend(), [](const FormatToken &t) {
        return isFieldOf(t, QLatin1Char('a')) || isFieldOf(t, QLatin1Char('A'));
    });
    bool replaced = hasAmPm;
    for (FormatToken &token : tokens) {
        if (!isFieldOf(token, QLatin1Char('B')) && !isFieldOf(token, QLatin1Char('b')))
            continue;
        token.text = replaced ? QString() : QStringLiteral("AP");
        replaced = true;
    }
}

QString joined(const QList<FormatToken> &tokens)
{
    QString out;
    for (const FormatToken &token : tokens)
        out += token.text;
    return out.trimmed();
}

} // namespace

const TimeZoneRow *timeZoneRow(int row)
{
    if (row < 0 || row >= kTimeZoneRows)
        return nullptr;
    return &kRows[row];
}

QString convertedDateFormat(const QLocale &locale)
{
    const QString format = locale.dateFormat(QLocale::ShortFormat);
    // Qt's short formats often carry a two-digit year, which no one can read
    // back unambiguously.
    return editRuns(format, QLatin1Char('y'),
                    [](qsizetype run) { return QString(run == 2 ? 4 : run, QLatin1Char('y')); });
}

QString convertedTimeFormat(const QLocale &locale)
{
    QList<FormatToken> tokens = tokenize(locale.timeFormat(QLocale::LongFormat));
    dropZoneFields(tokens);
    replaceDayPeriods(tokens);
    return joined(tokens);
}

QString convertedDateTimeFormat(const QLocale &locale)
{
    return convertedDateFormat(locale) + QLatin1Char(' ') + convertedTimeFormat(locale);
}

namespace {

// A locale and its formats, looked up once per table rather than once per
// event, and the texts already written: a week has a handful of days and
// clock times, and the locale's formatting costs far more than a lookup.
struct ConvertedFormats
{
    explicit ConvertedFormats(const QLocale &l)
        : locale(l), date(convertedDateFormat(l)), time(convertedTimeFormat(l))
    {
    }
    QLocale locale;
    QString date;
    QString time;

    QString dateText(QDate d) const
    {
        auto it = dates.constFind(d.toJulianDay());
        if (it == dates.cend())
            it = dates.insert(d.toJulianDay(), locale.toString(d, date));
        return *it;
    }
    QString timeText(QTime t) const
    {
        auto it = times.constFind(t.msecsSinceStartOfDay());
        if (it == times.cend())
            it = times.insert(t.msecsSinceStartOfDay(), locale.toString(t, time));
        return *it;
    }

private:
    mutable QHash<qint64, QString> dates;
    mutable QHash<int, QString> times;
};

// The feed's text, marked as not moved to any zone.
QString notConverted(const QString &feedDateTime)
{
    const QString trimmed = feedDateTime.trimmed();
    return trimmed.isEmpty() ? QString() : trimmed + kNotConvertedMark;
}

// Words in place of a clock time ("All Day", "Tentative") name a day; a
// digit says a clock time was meant but cannot be read.
bool looksLikeClockTime(QStringView words)
{
    return std::any_of(words.cbegin(), words.cend(), [](QChar c) { return c.isDigit(); });
}

ConvertedTime convert(const QString &feedDateTime, const ZoneOffsets &zone, const ConvertedFormats &formats)
{
    ConvertedTime result;
    const QStringView text = QStringView(feedDateTime).trimmed();
    qsizetype gap = 0;
    while (gap < text.size() && !text[gap].isSpace())
        ++gap;
    const QDate date = parseFeedDate(text.first(gap));
    if (!date.isValid()) {
        result.text = notConverted(feedDateTime);
        return result;
    }
    const QStringView words = text.sliced(gap).trimmed();
    const QTime time = parseFeedTime(words);
    if (!time.isValid()) {
        // "All Day", "Tentative" or nothing: a day without a clock time is
        // not moved, or it could land on another date.
        result.instant.utc = QDateTime(date, QTime(0, 0), Qt::UTC);
        result.instant.timeKnown = false;
        if (looksLikeClockTime(words)) {
            result.text = notConverted(feedDateTime);
            return result;
        }
        result.text = formats.dateText(date);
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
    // Midnight keeps its clock time like any other: a date alone would read
    // as an event without a time.
    result.text = formats.dateText(shifted.date()) + QLatin1Char(' ') + formats.timeText(shifted.time());
    return result;
}

} // namespace

ConvertedTime convertToZone(const QString &feedDateTime, const ZoneOffsets &zone, const QLocale &locale)
{
    return convert(feedDateTime, zone, ConvertedFormats(locale));
}

void convertEventTimes(EventTable &table, const ZoneOffsets &zone, const QLocale &locale)
{
    const ConvertedFormats formats(locale);
    table.converted.clear();
    table.instants.clear();
    table.offsets.clear();
    table.converted.reserve(table.feedDateTimes.size());
    table.instants.reserve(table.feedDateTimes.size());
    table.offsets.reserve(table.feedDateTimes.size());
    // Many events of a week share their date and time, and the zone is the
    // same for all, so each distinct feed text is converted once.
    QHash<QString, ConvertedTime> done;
    for (const QString &feed : std::as_const(table.feedDateTimes)) {
        auto it = done.constFind(feed);
        if (it == done.cend())
            it = done.insert(feed, convert(feed, zone, formats));
        table.converted.append(it->text);
        table.instants.append(it->instant);
        table.offsets.append(it->offsetMinutes);
    }
}

bool dateToStamp(const QDateTime &d, qint32 &stamp)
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
