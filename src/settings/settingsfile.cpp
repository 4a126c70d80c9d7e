#include "settings/settingsfile.h"

#include "platform/inifile.h"

#include <array>
#include <cmath>

namespace tidemark {

QString defaultFeedAddress(int newsType)
{
    if (newsType < 0 || newsType >= kNewsTypes)
        return {};
    return QString::fromUtf8(build::feedUrls[newsType]);
}

bool isRetiredDefaultAddress(int newsType, const QString &address)
{
    static const char *const queries[kNewsTypes] = {"forex", "energy", "metals", "crypto"};
    if (newsType < 0 || newsType >= kNewsTypes)
        return false;
    const QString retired = QStringLiteral("https://feeds.tidemark.invalid/quarry/tallybook/index.php?t=") +
                            QLatin1String(queries[newsType]);
    return address == retired && address != defaultFeedAddress(newsType);
}

int zoneRowFromSetting(const QString &gmt, bool *ok)
{
    if (ok)
        *ok = true;
    if (gmt.isEmpty())
        return 0;
    auto refuse = [ok] {
        if (ok)
            *ok = false;
        return kDefaultZoneRow;
    };
    qsizetype at = 0;
    while (at < gmt.size() && (gmt.at(at) == QLatin1Char(' ') || gmt.at(at) == QLatin1Char('\t')))
        ++at;
    QString number;
    if (at < gmt.size() && (gmt.at(at) == QLatin1Char('-') || gmt.at(at) == QLatin1Char('+')))
        number += gmt.at(at++);
    qsizetype digits = 0;
    auto takeDigits = [&] {
        while (at < gmt.size() && gmt.at(at) >= QLatin1Char('0') && gmt.at(at) <= QLatin1Char('9')) {
            number += gmt.at(at++);
            ++digits;
        }
    };
    takeDigits();
    if (at < gmt.size() && gmt.at(at) == QLatin1Char('.')) {
        number += gmt.at(at++);
        takeDigits();
    }
    if (digits == 0)
        return refuse();
    const double value = std::nearbyint(number.toDouble());
    if (!(value >= 0 && value <= 31))
        return refuse();
    return int(value);
}

QString Settings::sectionOf(Key key)
{
    return QLatin1String(info(key).section);
}

QString Settings::nameOf(Key key)
{
    return QLatin1String(info(key).name);
}

QString Settings::defaultOf(Key key)
{
    return QString::fromUtf8(info(key).defaultValue);
}

bool Settings::keyNamed(const QString &section, const QString &name, Key *key)
{
    for (int i = 0; i < kKeyCount; ++i) {
        if (section.trimmed().compare(QLatin1String(kTable[i].section), Qt::CaseInsensitive) == 0 &&
            name.trimmed().compare(QLatin1String(kTable[i].name), Qt::CaseInsensitive) == 0) {
            *key = Key(i);
            return true;
        }
    }
    return false;
}

Settings::Settings(QString file, QObject *parent) : QObject(parent), m_file(std::move(file))
{
    if (!inifile::readContent(m_file, &m_content, &m_problem))
        m_content.clear();
}

void Settings::completeAtStart()
{
    // A file that is there but could not be read is left alone for the
    // whole run, which goes on with the defaults.
    if (!m_problem.isEmpty())
        return;
    // A file that holds no zone yet, as at a first start, shows the
    // computer's own clock; "GMT" still gets its default for older builds.
    const bool zoneChosen = contains(Key::Gmt) || contains(Key::Zone);
    QList<QPair<Key, QString>> defaults;
    for (int i = 0; i <= int(Key::Gmt); ++i) {
        const Key key = Key(i);
        const QString value = stored(key);
        if (value.isEmpty() || (i < kNewsTypes && isRetiredDefaultAddress(i, value)))
            defaults.append({key, defaultOf(key)});
    }
    // Whatever fails here leaves the file, and so the value, as it was.
    set(defaults);
    if (!zoneChosen)
        set(Key::Zone, QLatin1String(kZoneLocal));
}

QString Settings::stored(Key key) const
{
    return inifile::valueIn(m_content, sectionOf(key), nameOf(key));
}

QString Settings::text(Key key) const
{
    const QString value = stored(key);
    return value.isEmpty() ? defaultOf(key) : value;
}

int Settings::number(Key key, int min, int max) const
{
    bool ok = false;
    const int value = text(key).trimmed().toInt(&ok);
    if (ok && value >= min && value <= max)
        return value;
    return defaultOf(key).toInt();
}

int Settings::parseFlag(const QString &text)
{
    const QString t = text.trimmed().toLower();
    if (t == u"1" || t == u"true" || t == u"yes" || t == u"on")
        return 1;
    if (t == u"0" || t == u"false" || t == u"no" || t == u"off")
        return 0;
    return -1;
}

QStringList Settings::parseList(const QString &text)
{
    // An empty list is stored as an empty value, which reads as the default;
    // a list whose default is not empty stores "-" for "none chosen".
    if (text.trimmed() == u"-")
        return {};
    QStringList out;
    for (const QString &part : text.split(QLatin1Char(','))) {
        const QString entry = part.trimmed();
        if (!entry.isEmpty())
            out.append(entry);
    }
    return out;
}

bool Settings::flag(Key key) const
{
    const int value = parseFlag(text(key));
    return value >= 0 ? value == 1 : parseFlag(defaultOf(key)) == 1;
}

QStringList Settings::list(Key key) const
{
    return parseList(text(key));
}

QString Settings::asFileHadIt(Key key) const
{
    // The [QEV] keys are what the file yields after the start wrote their
    // defaults, never the default itself: a file that could not keep one
    // leaves it empty, as the program always did.
    return m_problem.isEmpty() ? stored(key) : defaultOf(key);
}

QString Settings::feedAddress(int newsType) const
{
    if (newsType < 0 || newsType >= kNewsTypes)
        return {};
    return asFileHadIt(addressKey(newsType));
}

QString Settings::nextWeekFeedAddress(int newsType) const
{
    if (newsType < 0 || newsType >= kNewsTypes)
        return {};
    const QString address = text(nextWeekKey(newsType)).trimmed();
    return address == u"-" ? QString() : address;
}

int Settings::refreshMinutes() const
{
    return usableRefreshMinutes(number(Key::RefreshMinutes, 0, kLongestRefreshMinutes));
}

QString Settings::gmt() const
{
    return asFileHadIt(Key::Gmt);
}

FileWriteResult Settings::set(Key key, const QString &value)
{
    return set(QList<QPair<Key, QString>>{{key, value}});
}

FileWriteResult Settings::set(const QList<QPair<Key, QString>> &values)
{
    // One replacement of the file for each run of keys of one section, so
    // the bytes are those the profile writer gives for these writes in turn.
    qsizetype from = 0;
    while (from < values.size()) {
        const QString section = sectionOf(values[from].first);
        inifile::Values run;
        qsizetype to = from;
        for (; to < values.size() && sectionOf(values[to].first) == section; ++to)
            run.append({nameOf(values[to].first), values[to].second});
        FileWriteResult result;
        result.ok = inifile::writeValues(m_file, section, run, &result.reason);
        if (!result)
            return result;
        reread();
        from = to;
    }
    return {true, {}};
}

FileWriteResult Settings::setNumber(Key key, int value)
{
    return set(key, QString::number(value));
}

QString Settings::flagText(bool value)
{
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

QString Settings::listText(Key key, const QStringList &values)
{
    QStringList entries;
    for (const QString &v : values) {
        if (!v.trimmed().isEmpty())
            entries.append(v.trimmed());
    }
    if (entries.isEmpty() && !defaultOf(key).isEmpty())
        return QStringLiteral("-");
    return entries.join(QLatin1Char(','));
}

FileWriteResult Settings::setFlag(Key key, bool value)
{
    return set(key, flagText(value));
}

FileWriteResult Settings::setList(Key key, const QStringList &values)
{
    return set(key, listText(key, values));
}

FileWriteResult Settings::remove(Key key)
{
    FileWriteResult result;
    result.ok = inifile::removeValues(m_file, sectionOf(key), {nameOf(key)}, &result.reason);
    if (result)
        reread();
    return result;
}

void Settings::reread()
{
    std::array<QString, kKeyCount> before;
    for (int i = 0; i < kKeyCount; ++i)
        before[i] = stored(Key(i));
    QByteArray content;
    if (!inifile::readContent(m_file, &content))
        return; // written but not readable back: what was read stays
    m_content = content;
    for (int i = 0; i < kKeyCount; ++i) {
        if (stored(Key(i)) != before[i])
            Q_EMIT changed(Key(i));
    }
}

} // namespace tidemark
