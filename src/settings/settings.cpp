#include "settings/settings.h"

#include "platform/inifile.h"
#include "platform/programpaths.h"

#include <QFileInfo>
#include <QPointer>
#include <memory>

namespace tidemark {

QString settingsFilePath()
{
    return ProgramPaths::settingsPath();
}

std::unique_ptr<Settings> loadStartSettings()
{
    auto settings = std::make_unique<Settings>(settingsFilePath());
    settings->completeAtStart();
    return settings;
}

namespace {

QPointer<Settings> &programInstance()
{
    static QPointer<Settings> instance;
    return instance;
}

QString AppSettings::*const kAddressFields[kNewsTypes] = {&AppSettings::FFXML, &AppSettings::EEXML,
                                                          &AppSettings::MMXML, &AppSettings::CCXML};

void mirror(const Settings &settings)
{
    AppSettings &copy = appSettings();
    copy.IniPath = settings.file();
    for (int i = 0; i < kNewsTypes; ++i)
        copy.*kAddressFields[i] = settings.feedAddress(i);
    copy.GMT = settings.gmt();
}

// The program's Settings and the keys' rows, where this write can go through it.
Settings *routed(const QString &file, const QString &section, const QList<QPair<QString, QString>> &values,
                 QList<QPair<Settings::Key, QString>> *rows)
{
    Settings *settings = programSettingsFor(file);
    if (!settings)
        return nullptr;
    for (const auto &[name, value] : values) {
        Settings::Key key;
        if (!Settings::keyNamed(section, name, &key))
            return nullptr;
        rows->append({key, value});
    }
    return settings;
}

} // namespace

void setProgramSettings(Settings *settings)
{
    programInstance() = settings;
    if (!settings)
        return;
    mirror(*settings);
    QObject::connect(settings, &Settings::changed, settings, [settings] {
        if (programInstance() == settings)
            mirror(*settings);
    });
}

Settings *programSettings()
{
    return programInstance();
}

Settings *programSettingsFor(const QString &file)
{
    Settings *settings = programInstance();
    if (!settings || QFileInfo(file).absoluteFilePath() != QFileInfo(settings->file()).absoluteFilePath())
        return nullptr;
    return settings;
}

Settings &loadAppSettings()
{
    static std::unique_ptr<Settings> owned;
    owned = std::make_unique<Settings>(settingsFilePath());
    owned->completeAtStart();
    setProgramSettings(owned.get());
    return *owned;
}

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
    return writeIniValues(section, {{key, value}}, file, error);
}

bool writeIniValues(const QString &section, const QList<QPair<QString, QString>> &values, const QString &file,
                    QString *error)
{
    QList<QPair<Settings::Key, QString>> rows;
    if (Settings *settings = routed(file, section, values, &rows)) {
        const FileWriteResult written = settings->set(rows);
        if (!written && error)
            *error = written.reason;
        return written.ok;
    }
    return inifile::writeValues(file, section, values, error);
}

QString settingsFileProblem()
{
    return inifile::readProblem(settingsFilePath());
}

QList<QString> settingsKeys()
{
    QList<QString> keys;
    for (int i = 0; i <= int(Settings::Key::Gmt); ++i)
        keys.append(Settings::nameOf(Settings::Key(i)));
    return keys;
}

QString defaultSettingValue(const QString &key)
{
    Settings::Key row;
    if (!Settings::keyNamed(settingsSection(), key, &row))
        return {};
    return Settings::defaultOf(row);
}

QString feedAddressFor(const AppSettings &settings, int newsType)
{
    if (newsType < 0 || newsType >= kNewsTypes)
        return {};
    return settings.*kAddressFields[newsType];
}

void setFeedAddressFor(AppSettings &settings, int newsType, const QString &address)
{
    if (newsType >= 0 && newsType < kNewsTypes)
        settings.*kAddressFields[newsType] = address;
}

QString nextWeekFeedAddress(int newsType)
{
    if (Settings *settings = programSettingsFor(settingsFilePath()))
        return settings->nextWeekFeedAddress(newsType);
    return Settings(settingsFilePath()).nextWeekFeedAddress(newsType);
}

} // namespace tidemark
