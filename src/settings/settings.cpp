#include "settings/settings.h"

#include "identity/buildconfig.h"
#include "platform/inifile.h"
#include "platform/programpaths.h"
#include "settings/oursettings.h"

#include <cmath>
#include <iterator>

namespace tidemark {

namespace {

struct KeyInfo
{
    const char *name;
    QString AppSettings::*field;
    const char *query; // of the retired default feed address; nullptr for GMT
};

// In the order loadAppSettings reads them and a new file lists them.
const KeyInfo kKeys[] = {
    {"FFXML", &AppSettings::FFXML, "forex"},  {"EEXML", &AppSettings::EEXML, "energy"},
    {"MMXML", &AppSettings::MMXML, "metals"}, {"CCXML", &AppSettings::CCXML, "crypto"},
    {"GMT", &AppSettings::GMT, nullptr},
};
constexpr int kFeedKeys = 4;
constexpr int kDefaultZoneRow = 26;

} // namespace

AppSettings &appSettings()
{
    static AppSettings settings;
    return settings;
}

QString readIniValue(const QString &section, const QString &key, const QString &file)
{
    return inifile::readValue(file, section, key);
}

bool writeIniValue(const QString &section, const QString &key, const QString &value, const QString &file,
                   QString *error)
{
    return inifile::writeValues(file, section, {{key, value}}, error);
}

bool writeIniValues(const QString &section, const QList<QPair<QString, QString>> &values, const QString &file,
                    QString *error)
{
    return inifile::writeValues(file, section, values, error);
}

QString settingsFilePath()
{
    return ProgramPaths::settingsPath();
}

QString settingsFileProblem()
{
    return inifile::readProblem(settingsFilePath());
}

QList<QString> settingsKeys()
{
    QList<QString> keys;
    for (const KeyInfo &k : kKeys)
        keys.append(QLatin1String(k.name));
    return keys;
}

QString defaultFeedAddress(int newsType)
{
    if (newsType < 0 || newsType >= kFeedKeys)
        return {};
    return QString::fromUtf8(build::feedUrls[newsType]);
}

void setFeedAddressFor(AppSettings &settings, int newsType, const QString &address)
{
    if (newsType >= 0 && newsType < kFeedKeys)
        settings.*(kKeys[newsType].field) = address;
}

bool isRetiredDefaultAddress(int newsType, const QString &address)
{
    if (newsType < 0 || newsType >= kFeedKeys)
        return false;
    const QString retired = QStringLiteral("https://feeds.tidemark.invalid/quarry/tallybook/index.php?t=") +
                            QLatin1String(kKeys[newsType].query);
    return address == retired && address != defaultFeedAddress(newsType);
}

QString nextWeekFeedAddress(int newsType)
{
    if (newsType < 0 || newsType >= kFeedKeys)
        return {};
    const QString address = OurSettings(settingsFilePath()).text(*keys::NextWeekFeeds[newsType]).trimmed();
    return address == u"-" ? QString() : address;
}

QString defaultSettingValue(const QString &key)
{
    for (int i = 0; i < kFeedKeys; ++i) {
        if (key.compare(QLatin1String(kKeys[i].name), Qt::CaseInsensitive) == 0)
            return defaultFeedAddress(i);
    }
    if (key.compare(QLatin1String("GMT"), Qt::CaseInsensitive) == 0)
        return QString::number(kDefaultZoneRow);
    return {};
}

QString feedAddressFor(const AppSettings &settings, int newsType)
{
    if (newsType < 0 || newsType >= kFeedKeys)
        return {};
    return settings.*(kKeys[newsType].field);
}

void loadAppSettings()
{
    AppSettings &settings = appSettings();
    settings.IniPath = settingsFilePath();
    // A file that holds no zone yet, as at a first start, shows the
    // computer's own clock; "GMT" still gets its default for older builds.
    const OurSettings ours(settings.IniPath);
    const bool zoneChosen =
        !readIniValue(settingsSection(), QStringLiteral("GMT"), settings.IniPath).isEmpty() ||
        ours.contains(keys::Zone);
    // A file that is there but could not be read is left alone for the whole
    // run, which goes on with the defaults.
    const bool unreadable = !inifile::readProblem(settings.IniPath).isEmpty();
    for (int i = 0; i < int(std::size(kKeys)); ++i) {
        const KeyInfo &k = kKeys[i];
        const QString key = QLatin1String(k.name);
        QString value = readIniValue(settingsSection(), key, settings.IniPath);
        if (unreadable) {
            value = defaultSettingValue(key);
        } else if (value.isEmpty() || isRetiredDefaultAddress(i, value)) {
            // Keep what the file yields, never the default itself: a file that
            // cannot be written leaves the setting empty.
            writeIniValue(settingsSection(), key, defaultSettingValue(key), settings.IniPath);
            value = readIniValue(settingsSection(), key, settings.IniPath);
        }
        settings.*(k.field) = value;
    }
    if (!zoneChosen && !unreadable)
        ours.set(keys::Zone, QLatin1String(keys::ZoneLocal));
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

} // namespace tidemark
